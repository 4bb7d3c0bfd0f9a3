#pragma once

#include "store/records/VelmCard.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class QTimer;

namespace tivorel {

class VelmStore_Library;

// Every text card has a Markdown file in its canvas's folder. The card's body is the truth;
// its file is rewritten 0.25 s after the last change, off the main thread, and each write is
// remembered with the file's new modification date so the watchers can tell the app's own
// writes from edits made outside.
class VelmStore_TextCardFiles final : public QObject
{
    Q_OBJECT

public:
    static constexpr int writeDelayMs = 250;
    static constexpr qint64 largestTextFile = 8'000'000;

    explicit VelmStore_TextCardFiles(VelmStore_Library& library);
    ~VelmStore_TextCardFiles() override;

    // The text of a card's file: the body, with the to-do marker line for a to-do card.
    static QString fileText(const VelmCard& card);

    // Gives a new text card its file, named after the stem, its first line or the fallback.
    // Never outside the library; without a canvas folder nothing happens.
    void writeTextCardFile(VelmCard& card, const std::optional<QUuid>& boardID, const QString& fallbackName,
                           const std::optional<QString>& stem = std::nullopt);

    // Schedules the write of a text card's file; a newer change replaces a pending one.
    // Nothing is written while the library looks emptied.
    void scheduleTextFileWrite(const VelmCard& card);
    // Performs a card's pending write now.
    void flushTextWrite(const VelmCard& card);
    // Before quitting: writes every pending file now, in card-list order.
    void flushAllPendingWrites();
    bool hasPendingWrite(const QUuid& cardID) const { return m_pending.contains(cardID); }

    // The own-write record: standardized path -> modification date right after the write.
    void rememberOwnTextWrite(const QString& path);
    const QHash<QString, QDateTime>& ownTextWrites() const { return m_ownTextWrites; }

    static bool isUntitledNoteFile(const QString& path);
    // Gives an untitled note's file the name of its first words.
    void nameUntitledFileAfterItsWords(const QUuid& cardID);
    // The name of a text card in messages: its first line (36 characters at most).
    static QString textCardDisplayName(const VelmCard& card);

private:
    struct PendingTextWrite
    {
        QUuid generation;
        QTimer* timer = nullptr;
        QByteArray data;
        QString path;
    };
    void startWrite(const QUuid& cardID);
    void finishWrite(const QUuid& cardID, const QUuid& generation, const QString& path,
                     const std::optional<QString>& message);
    bool writeNow(const VelmCard& card, QString* error);

    VelmStore_Library& m_library;
    QHash<QUuid, PendingTextWrite> m_pending;
    QHash<QString, QDateTime> m_ownTextWrites;
};

}  // namespace tivorel
