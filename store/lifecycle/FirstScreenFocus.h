#pragma once

#include "store/records/AISuggestedCluster.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QUuid>

#include <optional>

namespace tivorel::FirstScreenFocus {

// The visible canvas size to plan with before the app has recorded one.
inline constexpr QSizeF assumedCanvasSize{1040, 700};
// A group box reaches this far around its cards, plus its title strip above them.
inline constexpr double groupMargin = 20;
inline constexpr double groupTitleHeight = 34;

// The part of a newly brought-in canvas its first screen should show: its guide cards and the
// first group without guides that has cards here, each grouped card widened to its group's
// box. None without guides or without any such card.
std::optional<QRectF> firstScreenFocus(const QList<VelmCard>& cards, const QList<AISuggestedCluster>& groups,
                                       const QSet<QUuid>& guides);

}  // namespace tivorel::FirstScreenFocus
