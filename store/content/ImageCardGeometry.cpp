#include "store/content/ImageCardGeometry.h"

#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace tivorel::ImageCardGeometry {

namespace {

constexpr double kArea = 51456;
constexpr double kMinimumSide = 140;
constexpr double kMaximumSide = 520;

}  // namespace

std::optional<double> aspectRatio(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    double ratio = double(size.width()) / double(size.height());
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        ratio = 1 / ratio;
    return ratio;
}

QSizeF cardSize(double aspectRatio)
{
    // A ratio that is no size at all (zero, negative, endless or not a number) gets a square
    // card rather than a card with a side of no number.
    if (!std::isfinite(aspectRatio) || aspectRatio <= 0)
        aspectRatio = 1;
    const auto side = [](double value) { return std::round(std::clamp(value, kMinimumSide, kMaximumSide)); };
    return {side(std::sqrt(aspectRatio * kArea)), side(std::sqrt(kArea / aspectRatio))};
}

}  // namespace tivorel::ImageCardGeometry
