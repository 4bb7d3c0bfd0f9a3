#include "canvas/NativeCanvasLazyBuilding.h"

#include "canvas/NativeCanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace NativeCanvasLazyBuilding {

namespace geo = NativeCanvasGeometry;

bool isLargeCanvas(int liveAndWaiting) { return liveAndWaiting > smallCanvasLimit; }

QRectF selectionArea(const QRectF& v) { return geo::grown(v, v.width() / 2, v.height() / 2); }
QRectF keepArea(const QRectF& v) { return geo::grown(v, v.width(), v.height()); }
QRectF buildAheadArea(const QRectF& v) { return geo::grown(v, buildAheadMargin, buildAheadMargin); }

QPointF canvasCentre(const QRectF& documentViewport) { return geo::toCanvas(documentViewport.center()); }

QList<VelmCard> nearestFirst(QList<VelmCard> cards, QPointF p)
{
    auto distance = [p](const VelmCard& c) { return std::hypot(c.x - p.x(), c.y - p.y()); };
    std::stable_sort(cards.begin(), cards.end(),
                     [&](const VelmCard& a, const VelmCard& b) { return distance(a) < distance(b); });
    return cards;
}

void openWithWhatFits(const QList<VelmCard>& cards, const QRectF& viewport, const std::function<double()>& elapsed,
                      const std::function<void(const VelmCard&)>& build,
                      const std::function<void(const VelmCard&)>& wait)
{
    const QRectF ahead = buildAheadArea(viewport);
    int built = 0;
    for (const VelmCard& card : nearestFirst(cards, canvasCentre(viewport))) {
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
    if (!isLargeCanvas(liveViews + int(waiting.size())))
        return waiting;

    const QRectF ahead = buildAheadArea(viewport);
    const auto nearCount = std::count_if(waiting.begin(), waiting.end(), [&](const VelmCard& c) {
        return geo::meets(geo::documentRect(c), ahead);
    });
    if (nearCount > 0 && releaseFarCards)
        liveViews = releaseFarCards(int(nearCount));
    if (liveViews >= liveViewCap)
        return {};

    const int room = liveViewCap - liveViews;
    const QRectF area = selectionArea(viewport);
    QList<VelmCard> chosen;
    for (const VelmCard& c : waiting) {
        if (geo::meets(geo::documentRect(c), area))
            chosen.append(c);
    }
    if (chosen.size() <= room)
        return chosen;
    chosen = nearestFirst(chosen, canvasCentre(viewport));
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

void NativeCanvasWaitingCards::put(const VelmCard& card)
{
    if (!m_cards.contains(card.id))
        m_order.append(card.id);
    m_cards.insert(card.id, card);
}

void NativeCanvasWaitingCards::remove(const QUuid& id)
{
    if (m_cards.remove(id) > 0)
        m_order.removeOne(id);
}

void NativeCanvasWaitingCards::clear()
{
    m_order.clear();
    m_cards.clear();
}

std::optional<VelmCard> NativeCanvasWaitingCards::value(const QUuid& id) const
{
    const auto it = m_cards.constFind(id);
    if (it == m_cards.constEnd())
        return std::nullopt;
    return *it;
}

QList<VelmCard> NativeCanvasWaitingCards::cards() const
{
    QList<VelmCard> out;
    out.reserve(m_order.size());
    for (const QUuid& id : m_order)
        out.append(m_cards.value(id));
    return out;
}

void NativeCanvasWaitingCards::retainIf(const std::function<bool(const QUuid&)>& keep)
{
    QList<QUuid> kept;
    for (const QUuid& id : std::as_const(m_order)) {
        if (keep(id))
            kept.append(id);
        else
            m_cards.remove(id);
    }
    m_order = kept;
}

}  // namespace tivorel
