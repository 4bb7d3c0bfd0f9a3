#pragma once

#include <QColor>
#include <QGradientStops>
#include <QRectF>

class QPainter;

namespace tivorel::CardShades {

// The dark shade over the top of a picture that keeps the white header chrome readable on any
// picture: densest at the top edge, easing out to clear at `imageShadeDepth` points down.
constexpr double imageShadeDepth = 56;
constexpr double imageShadePeak = 0.55;
// Thirteen stops, i/12 down the shade, at alpha peak × (1 − i/12)^1.6.
QGradientStops imageShadeStops(const QColor& tint = Qt::black, double peakAlpha = imageShadePeak);
void paintImageShade(QPainter& p, double width, const QColor& tint = Qt::black, double peakAlpha = imageShadePeak);

// The soft pad in the card's own colour behind the circle marks of an ordinary card, so the
// marks stand clear of the words under them: it fades in over its first `padFade` points from
// the left, is nearly opaque after, and fades out over its lower 30%. Its top-right corner
// follows the card's rounded corner.
constexpr double padFade = 16;
constexpr double padAlpha = 0.96;
void paintChromePad(QPainter& p, const QRectF& pad, const QColor& tint, double cardCornerRadius);
// Where the pad starts to be whole, as a fraction of its width; a pad narrower than the fade
// fades in across all of it.
double padFadeEnd(double width);

}  // namespace tivorel::CardShades
