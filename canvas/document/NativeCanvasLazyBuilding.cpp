#include "canvas/document/NativeCanvasLazyBuilding.h"

#include "canvas/host/NativeCanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
// touched once, in that order.
std::vector<qsizetype> nearestOrder(const QList<VelmCard>& cards, QPointF p)
{
    std::vector<std::pair<double, qsizetype>> keyed;
    keyed.reserve(size_t(cards.size()));
    for (qsizetype i = 0; i < cards.size(); ++i)
        keyed.emplace_back(std::hypot(cards[i].x - p.x(), cards[i].y - p.y()), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<qsizetype> order;
    order.reserve(keyed.size());
    for (const auto& [distance, i] : keyed)
        order.push_back(i);
    return order;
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
    auto distance = [c](const LiveView& v) {
        const QPointF d = v.frame.center() - c;
        return std::hypot(d.x(), d.y());
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const LiveView& a, const LiveView& b) { return distance(a) > distance(b); });
    QList<QUuid> ids;
    for (qsizetype i = 0; i < std::min<qsizetype>(excess, candidates.size()); ++i)
        ids.append(candidates[i].id);
    return ids;
}

}  // namespace NativeCanvasLazyBuilding

}  // namespace tivorel
