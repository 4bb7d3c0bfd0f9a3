#pragma once

#include "store/records/VelmCard.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;

// Cards that show an unbroken run of blocks of another note and follow it: edits of the
// source rewrite them, and edits inside them are written back into the source's run.
class VelmStore_Projections final
{
public:
    explicit VelmStore_Projections(CardContentHost& store);

    // Rewrites every card following `sourceID` from its current text, or marks them missing
    // when it is no longer a text card. No undo step, no file write.
    void syncLinkedProjections(const QUuid& sourceID);
    // Start-up: brings every projection in step with its source once, so one whose source went
    // while the app was closed shows as missing.
    void synchronizeAllBlockProjections();
    // Writes the lines of the projection at `index` into its source in place of the followed
    // run, then rewrites every projection of that source. When the edit cannot go back (the
    // source is gone or the run is broken) and the body was changed, the card keeps the edit
    // and is cut loose, so no later sync from the source overwrites what was typed.
    void applyProjectionToSource(qsizetype index, bool bodyChanged = true);

    // Sends a run of a note's blocks to the canvas as a card that follows them (or, with
    // independent, an ordinary copy) and selects it.
    void projectTextBlocks(const QUuid& sourceCardID, const QList<QUuid>& blockIDs, QPointF at, bool independent);
    // Turns a projection into an ordinary note with its own file, as one undo step.
    void detachLinkedCard(const QUuid& id);

    // The height of a projection of n lines.
    static double projectionHeight(qsizetype lineCount);

private:
    void markMissing(qsizetype index, bool sourceGone);
    // Clears the following fields and gives the card its own file when it has none; answers
    // the path of the file written.
    std::optional<QString> cutLoose(VelmCard& card);

    CardContentHost& m_store;
};

}  // namespace tivorel
