#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

namespace tivorel::ImageCardGeometry {

// Width over height of the picture in the file, turned when the picture is stored a quarter
// turned; nothing when it cannot be read or has no size.
std::optional<double> aspectRatio(const QString& path);
// The card size of that ratio covering 51,456 square points, each side held within 140 to
// 520 points and rounded to whole points. A ratio that is not a positive number gives a square.
QSizeF cardSize(double aspectRatio);

}  // namespace tivorel::ImageCardGeometry
