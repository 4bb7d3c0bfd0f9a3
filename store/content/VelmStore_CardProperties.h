#pragma once

#include "relations/CardProperties.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;

// The status, times and pinned flag in the property header of a note. Every write goes
// through the central text write, with the block ids of the unchanged lines kept on their
// lines, so checklist items, projections and relations stay attached when header lines
// come or go.
class VelmStore_CardProperties final
{
public:
    explicit VelmStore_CardProperties(CardContentHost& store);

    // Status: none keeps it, an empty text removes it. Times: none keeps them, an empty map
    // removes them. One undo step (actionName, by default "改状态"). True when the body changed.
    bool setCardProperties(const QUuid& id, const std::optional<QString>& status,
                           const std::optional<CardProperties::Times>& times,
                           const std::optional<QString>& actionName = std::nullopt);
    CardProperties::Times cardTimes(const QUuid& id) const;
    // No undo step; true when the body changed.
    bool setCardPinned(const QUuid& id, bool pinned);
    // Fixes the relative times the text mentions to dates, keeping times pinned before; one
    // undo step "记下日期". True when the body changed.
    bool pinRelativeTimes(const QUuid& id, double now);

    // The block ids for `newBody`: the ids of the lines before and after the changed part
    // stay with their lines, the changed lines get fresh ones.
    static QList<QUuid> keptBlockIDs(const QString& oldBody, const QList<QUuid>& oldIDs, const QString& newBody);

private:
    // Writes the body with its ids as one undo step whose undo and redo alternate through here.
    void writeUndoably(const QUuid& id, const QString& body, const QList<QUuid>& ids, const QString& actionName);

    CardContentHost& m_store;
};

}  // namespace tivorel
