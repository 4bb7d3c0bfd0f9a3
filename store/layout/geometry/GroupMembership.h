#pragma once

#include "store/layout/geometry/GroupRules.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/CanvasViewState.h"
#include "store/records/VelmCard.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace tivorel::GroupMembership {

// A card's frame holds a point on its left and top edges but not on its right and bottom ones.
bool frameContains(const QRectF& frame, QPointF point);

// The inner zone of a card that takes a dropped card: same centre, max(min(width, 60),
// width / 2) wide and max(min(height, 60), height / 2) high, its right and bottom edges outside.
bool innerZoneTakes(const QRectF& frame, QPointF point);

// A group's box holds a point on all four edges.
bool boxContains(const CanvasViewport& box, QPointF point);

// The card that would take the dragged card if it were dropped with the pointer at `hand`:
// a canvas card under the pointer (for a card that is not one itself), else, for a card in
// no group, the topmost ungrouped card whose inner zone takes the pointer. `groups` are those
// of the dragged card's canvas.
std::optional<QUuid> absorbingCard(const QList<VelmCard>& cards, const QUuid& dragged, QPointF hand,
                                   const QList<AISuggestedCluster>& groups);

// The index of the first group whose box holds `centre`. A group holding the moved card is
// measured by the box frozen when the drag began, when there is one; every other group by its
// box without the moved card.
std::optional<qsizetype> targetGroup(const QList<AISuggestedCluster>& groups, const QUuid& moved,
                                     QPointF centre, const QHash<QUuid, CanvasViewport>& frozenFrames,
                                     const GroupRules::CardFrameLookup& frameOf);

// The groups after the moved card left every group and, when given, joined the first group
// with `targetID` at the end; the small-group rule applied.
QList<AISuggestedCluster> regrouped(const QList<AISuggestedCluster>& groups, const QUuid& moved,
                                    const std::optional<QUuid>& targetID);

}  // namespace tivorel::GroupMembership
