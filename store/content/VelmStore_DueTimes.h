#pragma once

#include "relations/TimeRecognizer.h"
#include "store/records/VelmCard.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>

class QSettings;

namespace tivorel {

class CardContentHost;

// When a card's time has come. Every card has at most one due time: for a note, the latest of
// the times its words name (read from the day the note was made) up to the end of today; for
// a link, picture or file, only a time set by hand. The store remembers, per card, the last
// due occurrence the person dealt with, so a card is due again only when a later time comes.
// Main thread only.
class VelmStore_DueTimes final : public QObject
{
    Q_OBJECT

public:
    // One row of a canvas's due list.
    struct DueCard
    {
        QUuid id;
        QString title;
        QDateTime date;
        bool hasClock = false;
        QString key;
        bool operator==(const DueCard&) const = default;
    };

    // `isDone` answers whether a note's tasks are all done; such a note is never listed.
    VelmStore_DueTimes(CardContentHost& store, QSettings& defaults, std::function<bool(const VelmCard&)> isDone,
                       QObject* parent = nullptr);

    std::optional<TimeRecognizer::RecognizedTime> dueTime(const VelmCard& card, const QDateTime& now,
                                                          const QTimeZone& zone) const;
    // The due cards of a canvas (none: the cards of no canvas) that were not dealt with yet,
    // latest first; equal dates keep the store's order.
    QList<DueCard> dueCards(const std::optional<QUuid>& canvas, const QDateTime& now, const QTimeZone& zone) const;
    // Opening cards deals with their due times that have come; a clock time later today stays.
    void noteDueOpened(const QList<QUuid>& ids, const QDateTime& now);
    // Deals with the card's current due time; a time set by hand goes with it.
    void dismissDue(const QUuid& id, const QDateTime& now);
    // Sets (a "yyyy-mm-dd" or "yyyy-mm-dd hh:mm" text) or clears a card's time set by hand.
    // A note keeps it in its own properties, as one undo step "改日期".
    void setTimeByHand(const QUuid& id, const std::optional<QString>& time);
    std::optional<QString> handTime(const VelmCard& card) const;

    // "yyyy-mm-dd", with " hh:mm" when the time has a clock: the same form as recorded times.
    static QString dueKey(const TimeRecognizer::RecognizedTime& time, const QTimeZone& zone);

    // The person's dealt-with keys, by card; kept only for cards that still exist.
    QHash<QUuid, QString> handledKeys() const;

signals:
    void dueChanged();

private:
    QHash<QUuid, QString> readGroup(const char* group) const;
    void writeGroup(const char* group, const QHash<QUuid, QString>& entries);
    // Stores one handled key; false when it was already there.
    bool markHandled(const QUuid& id, const QString& key);

    CardContentHost& m_store;
    QSettings& m_defaults;
    std::function<bool(const VelmCard&)> m_isDone;
};

}  // namespace tivorel
