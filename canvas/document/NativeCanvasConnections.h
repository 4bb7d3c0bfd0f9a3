#pragma once

#include "canvas/decorations/CardConnectionLayer.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

// Which links between cards the canvas draws at a moment, and where. Lines are shown
// sparingly: the links of the cards in focus (active, multi-selected, under the pointer), or,
// on a canvas that always shows its lines, every relation with the unfocused ones receded.
namespace NativeCanvasConnections {

struct Inputs
{
    QSet<QUuid> focus;
    bool linesAlwaysShown = false;
    // A card fills the canvas, or the Recently Deleted canvas is shown: no lines at all.
    bool nothingIsDrawn = false;
    // Confirmed relations of the canvas, then the agents' proposals.
    QList<CardRelation> relations;
    QList<ProvenanceLink> provenance;
    // A card's frame in document coordinates while its view is shown on the canvas.
    std::function<std::optional<QRectF>(const QUuid&)> shownFrame;
    double magnification = 1;
};

// Each line ends 4 screen points away from its cards.
inline constexpr double screenGap = 4;

QList<CardConnectionLine> lines(const Inputs& inputs);

// The provenance links among these cards that touch a card of `touching`: cited cards and the
// source of a linked excerpt. None for an empty set.
QList<ProvenanceLink> provenanceLinks(const QList<VelmCard>& cards, const QSet<QUuid>& touching);
// The same over cards held elsewhere (by their views), so a selection change copies none.
QList<ProvenanceLink> provenanceLinks(const QList<const VelmCard*>& cards, const QSet<QUuid>& touching);

}  // namespace NativeCanvasConnections
}  // namespace tivorel
