#pragma once

#include "store/records/VelmCard.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

// The choices behind building card views lazily. Building a card view is the costly step of
// showing a canvas, so a canvas is filled in timed slices nearest the viewport first, and a
// large canvas keeps only the views around the viewport live. Every rectangle here is in
// document coordinates; every time is seconds of a monotonic clock.
namespace NativeCanvasLazyBuilding {

// At or below this many live and waiting cards every card is built wherever it lies.
inline constexpr int smallCanvasLimit = 150;
// On a large canvas passes never raise the live views above this, and releasing returns to it.
inline constexpr int liveViewCap = 120;
// Released views kept for reuse; the oldest goes first.
inline constexpr int farParkedCap = 160;
// How far beyond the viewport a waiting card still counts as in view.
inline constexpr double buildAheadMargin = 200;
// Built at once when a canvas opens, whatever the time.
inline constexpr int firstBuild = 3;
inline constexpr double openingAnyBudget = 0.016;
inline constexpr double openingInViewBudget = 0.03;
inline constexpr double passDelay = 1.0 / 60.0;
inline constexpr double passBudget = 0.012;
inline constexpr double inViewBudget = 0.012;
inline constexpr double movingInViewBudget = 0.004;
// The canvas counts as moving while its viewport changed less than this long ago.
inline constexpr double movingWindow = 0.2;

bool isLargeCanvas(int liveAndWaiting);

// Passes on a large canvas build only waiting cards that meet this area.
QRectF selectionArea(const QRectF& viewport);
// Live views that meet this area are never released.
QRectF keepArea(const QRectF& viewport);
QRectF buildAheadArea(const QRectF& viewport);

// Nearest first by the distance from each card's stored top-left corner to a canvas point;
// stable, so cards at equal distance keep their order.
QList<VelmCard> nearestFirst(QList<VelmCard> cards, QPointF canvasPoint);
QPointF canvasCentre(const QRectF& documentViewport);

// The first fill of a canvas: the nearest three at once, then anything for 16 ms and cards in
// view for 30 ms; the rest wait. `elapsed` reads the time since opening began.
void openWithWhatFits(const QList<VelmCard>& cards, const QRectF& viewport, const std::function<double()>& elapsed,
                      const std::function<void(const VelmCard&)>& build,
                      const std::function<void(const VelmCard&)>& wait);

// Runs `step` over the cards until the budget is spent. With `firstIsFree` the first card is
// always processed (the check runs from the second card on); otherwise the check comes first.
void runWithinBudget(const QList<VelmCard>& cards, double budget, bool firstIsFree,
                     const std::function<double()>& elapsed, const std::function<void(const VelmCard&)>& step);

// What a build pass should build now for `viewport`. On a large canvas, `releaseFarCards` is
// asked to make room for the waiting cards near the viewport first and answers the number of
// live views afterwards.
QList<VelmCard> cardsToBuildNow(const QList<VelmCard>& waiting, int liveViews, const QRectF& viewport,
                                const std::function<int(int count)>& releaseFarCards);
// The same over waiting cards that are visited in order rather than copied: only the chosen
// cards are copied out.
using WaitingVisitor = std::function<void(const std::function<void(const VelmCard&)>&)>;
QList<VelmCard> cardsToBuildNow(const WaitingVisitor& waiting, int waitingCount, int liveViews,
                                const QRectF& viewport, const std::function<int(int count)>& releaseFarCards);

// What the release needs to know of one live view.
struct LiveView
{
    QUuid id;
    QRectF frame;
    // The selected card, a card with an open working window, or the view holding the keyboard.
    bool isProtected = false;
};

// The views to release so that `count` more can be live: farthest first from the viewport's
// centre, never one meeting the keep area or a protected one.
QList<QUuid> viewsToRelease(const QList<LiveView>& live, int count, const QRectF& viewport);

}  // namespace NativeCanvasLazyBuilding

}  // namespace tivorel
