#pragma once

#include "relations/CardRelation.h"
#include "store/records/StoreRecords.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore;

// What the window does when cards left by outside agents for review arrive or are answered:
// it announces a fresh batch of them in a toast, and keeps the review tour to the cards still
// waiting.
class VelmStore_AgentTour final
{
public:
    explicit VelmStore_AgentTour(VelmStore& store);

    // What a batch announcement says: who left the cards, how many, and how many proposed
    // connections touch them.
    struct BatchNotice
    {
        QString author;
        int cards = 0;
        int connections = 0;
        bool operator==(const BatchNotice&) const = default;
    };
    // The first batch of six or more cards whose newest card has just arrived; none when no
    // batch qualifies. An author the card does not name is "AI".
    static std::optional<BatchNotice> batchNotice(const QSet<QUuid>& added, const QList<QList<QUuid>>& batches,
                                                  const std::function<std::optional<QString>(const QUuid& card)>& authorOf,
                                                  const QList<CardRelation>& relations);

    // Cards that have just become pending: announces the first qualifying batch of the canvas
    // on screen in a toast whose action opens the Later list.
    void announceAgentBatch(const QSet<QUuid>& added);
    // Keeps the tour to its cards still pending; the current card stays current when it can,
    // else the one at its place is brought into view. A tour with none left ends.
    void agentTourAnswered();

private:
    VelmStore& m_store;
};

}  // namespace tivorel
