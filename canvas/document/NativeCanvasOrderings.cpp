#include "canvas/document/NativeCanvasOrderings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace tivorel {

namespace NativeCanvasOrderings {

namespace {

template <typename Key, typename Before>
QList<qsizetype> stableOrder(const QList<Key>& keys, Before before)
{
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        keyed.emplace_back(keys[i], i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&before](const auto& a, const auto& b) { return before(a.first, b.first); });
    QList<qsizetype> order;
    order.reserve(keys.size());
    for (const auto& entry : keyed)
        order.append(entry.second);
    return order;
}

QList<double> distances(const QList<QPointF>& points, QPointF centre)
{
    QList<double> out;
    out.reserve(points.size());
    for (const QPointF& p : points)
        out.append(std::hypot(p.x() - centre.x(), p.y() - centre.y()));
    return out;
}

}  // namespace

QList<qsizetype> nearestFirst(const QList<QPointF>& points, QPointF centre)
{
    return stableOrder(distances(points, centre), [](double a, double b) { return a < b; });
}

QList<qsizetype> farthestFirst(const QList<QPointF>& points, QPointF centre)
{
    return stableOrder(distances(points, centre), [](double a, double b) { return a > b; });
}

QList<qsizetype> backToFront(const QList<std::optional<double>>& stackingPositions)
{
    QList<double> keys;
    keys.reserve(stackingPositions.size());
    for (const std::optional<double>& p : stackingPositions)
        keys.append(p.value_or(std::numeric_limits<double>::infinity()));
    return stableOrder(keys, [](double a, double b) { return a < b; });
}

QList<QRectF> occluderFrames(const QList<Occluder>& views, bool nothingIsCovered)
{
    QList<QRectF> frames;
    if (nothingIsCovered)
        return frames;
    for (const Occluder& v : views) {
        if (v.isOnCanvas && !v.isHidden && v.opacity > 0.05)
            frames.append(v.frame);
    }
    return frames;
}

}  // namespace NativeCanvasOrderings

}  // namespace tivorel
