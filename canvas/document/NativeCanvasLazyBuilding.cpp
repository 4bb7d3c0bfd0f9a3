#include "canvas/document/NativeCanvasLazyBuilding.h"

#include "canvas/document/NativeCanvasOrderings.h"
#include "canvas/host/NativeCanvasGeometry.h"

#include <algorithm>

namespace tivorel {

namespace NativeCanvasLazyBuilding {

namespace geo = NativeCanvasGeometry;

bool isLargeCanvas(int liveAndWaiting) { return liveAndWaiting > smallCanvasLimit; }

QRectF selectionArea(const QRectF& v) { return geo::grown(v, v.width() / 2, v.height() / 2); }
QRectF keepArea(const QRectF& v) { return geo::grown(v, v.width(), v.height()); }
QRectF buildAheadArea(const QRectF& v) { return geo::grown(v, buildAheadMargin, buildAheadMargin); }

QPointF canvasCentre(const QRectF& documentViewport) { return geo::toCanvas(documentViewport.center()); }

namespace {
// Card records are large, so the order is worked out on their places and the cards are
// touched once, in that order. A card is measured from its stored top-left corner.
QList<qsizetype> nearestOrder(const QList<VelmCard>& cards, QPointF p)
{
    QList<QPointF> corners;
    corners.reserve(cards.size());
    for (const VelmCard& card : cards)
        corners.append(QPointF(card.x, card.y));
    return NativeCanvasOrderings::nearestFirst(corners, p);
}
}  // namespace

QList<VelmCard> nearestFirst(QList<VelmCard> cards, QPointF p)
{
    QList<VelmCard> out;
    out.reserve(cards.size());
    for (const qsizetype i : nearestOrder(cards, p))
        out.append(std::as_const(cards)[i]);
    return out;
}

void openWithWhatFits(const QList<VelmCard>& cards, const QRectF& viewport, const std::function<double()>& elapsed,
                      const std::function<void(const VelmCard&)>& build,
                      const std::function<void(const VelmCard&)>& wait)
{
    const QRectF ahead = buildAheadArea(viewport);
    int built = 0;
    for (const qsizetype i : nearestOrder(cards, canvasCentre(viewport))) {
        const VelmCard& card = cards[i];
        const double t = elapsed();
        const bool buildIt = built < firstBuild || t < openingAnyBudget
            || (t < openingInViewBudget && geo::meets(geo::documentRect(card), ahead));
        if (buildIt) {
            build(card);
            ++built;
        } else {
            wait(card);
        }
    }
}

void runWithinBudget(const QList<VelmCard>& cards, double budget, bool firstIsFree,
                     const std::function<double()>& elapsed, const std::function<void(const VelmCard&)>& step)
{
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if ((i > 0 || !firstIsFree) && elapsed() >= budget)
            return;
        step(cards[i]);
    }
}

QList<VelmCard> cardsToBuildNow(const QList<VelmCard>& waiting, int liveViews, const QRectF& viewport,
                                const std::function<int(int)>& releaseFarCards)
{
    const WaitingVisitor visit = [&waiting](const std::function<void(const VelmCard&)>& f) {
        for (const VelmCard& c : waiting)
            f(c);
    };
    return cardsToBuildNow(visit, int(waiting.size()), liveViews, viewport, releaseFarCards);
}

QList<VelmCard> cardsToBuildNow(const WaitingVisitor& waiting, int waitingCount, int liveViews,
                                const QRectF& viewport, const std::function<int(int)>& releaseFarCards)
{
    if (!isLargeCanvas(liveViews + waitingCount)) {
        QList<VelmCard> all;
        all.reserve(waitingCount);
        waiting([&all](const VelmCard& c) { all.append(c); });
        return all;
    }

    const QRectF ahead = buildAheadArea(viewport);
    int nearCount = 0;
    waiting([&](const VelmCard& c) {
        if (geo::meets(geo::documentRect(c), ahead))
            ++nearCount;
    });
    if (nearCount > 0 && releaseFarCards)
        liveViews = releaseFarCards(nearCount);
    if (liveViews >= liveViewCap)
        return {};

    const int room = liveViewCap - liveViews;
    const QRectF area = selectionArea(viewport);
    QList<VelmCard> chosen;
    waiting([&](const VelmCard& c) {
        if (geo::meets(geo::documentRect(c), area))
            chosen.append(c);
    });
    if (chosen.size() <= room)
        return chosen;
    chosen = nearestFirst(std::move(chosen), canvasCentre(viewport));
    chosen.resize(room);
    return chosen;
}

QList<QUuid> viewsToRelease(const QList<LiveView>& live, int count, const QRectF& viewport)
{
    const int excess = count + int(live.size()) - liveViewCap;
    if (excess <= 0)
        return {};
    const QRectF keep = keepArea(viewport);
    const QPointF c = viewport.center();
    QList<LiveView> candidates;
    for (const LiveView& v : live) {
        if (!v.isProtected && !geo::meets(v.frame, keep))
            candidates.append(v);
    }
    QList<QPointF> centres;
    centres.reserve(candidates.size());
    for (const LiveView& v : std::as_const(candidates))
        centres.append(v.frame.center());
    const QList<qsizetype> order = NativeCanvasOrderings::farthestFirst(centres, c);
    QList<QUuid> ids;
    for (qsizetype i = 0; i < std::min<qsizetype>(excess, order.size()); ++i)
        ids.append(candidates[order[i]].id);
    return ids;
}

}  // namespace NativeCanvasLazyBuilding

}  // namespace tivorel
