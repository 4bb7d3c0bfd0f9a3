#pragma once

#include "store/records/CardKind.h"

#include <QRectF>
#include <QString>

#include <array>
#include <optional>

namespace tivorel {

// Where the header buttons, the colour swatch, the chrome pad and the header labels go.
struct CardHeaderRow
{
    double top = 14;
    QRectF moreButton;
    QRectF expandButton;
    QRectF colorSwatch;
    QRectF chromePad;
    QRectF typeLabel;  // the provenance label shares it
};

CardHeaderRow placeHeaderRow(double width, double headerHeight, bool photoChrome, double labelHeight);

// The bottom row: tags on the left, the date on the right, never more than half the width.
struct CardBottomRow
{
    QRectF tagLabel;
    QRectF sourceButton;
    QRectF dateLabel;
};

CardBottomRow placeBottomRow(double width, double height, bool dateHidden, double dateTextWidth);

// The phone-sync label sits left of where the face draws its date, never closer than 16 to
// the left edge.
QRectF placeSyncLabel(double width, double height, double dateTextWidth, double syncTextWidth);

// The selection ring keeps a 2-point width on screen.
double selectionOutline(double scale);

// The circle marks in the card's top-right corner.
enum class CircleMarkRole { more, fill, unfill, window, colour, panel };

struct CircleMarkState
{
    bool shown = false;
    CircleMarkRole role = CircleMarkRole::more;
    QRectF frame;
};

struct CircleMarksInput
{
    CardKind kind = CardKind::text;
    bool isPortal = false;
    bool restoring = false;        // expanded, or a writing page open inside the card
    bool isBlankLink = false;
    bool fileHasReadableFace = true;  // a file card with a file that is a PDF or has text
    bool hasAWindow = false;          // link cards: whether the card can open in a window
    bool offersColor = false;
    double width = 0;
};

struct CircleMarks
{
    CircleMarkState more;
    CircleMarkState fill;
    CircleMarkState third;
};

CircleMarks layoutCircleMarks(const CircleMarksInput& input);

// Far-zoom glance with a band between 0.1001 (on) and 0.12 (off), so a canvas resting near
// the threshold does not flicker between faces. Answers the new glancing state.
bool nextGlancing(bool mayGlance, bool isGlancing, double scale);

// The expand button's symbol, tooltip and visibility.
struct ExpandButtonLook
{
    QString symbol;
    QString toolTip;
    bool hidden = false;
};

ExpandButtonLook expandButtonLook(CardKind kind, bool restoring, bool hasAWindow, bool isPortal,
                                  bool fileHasReadableFace);

// round(c × k) / k with halves away from zero, k = max(max(devicePixelRatio, 1) × scale, 1):
// a moved card lands on the device pixel grid of the canvas.
double pixelGridFactor(double devicePixelRatio, double scale);
double roundToPixelGrid(double coordinate, double k);

enum class CardResizeCorner { topLeft, topRight, bottomLeft, bottomRight };

// The frame rule of resizing: the corner opposite the dragged one stays; width and height
// never go below the minimum; delta is in screen points and divided by the magnification.
QRectF resizedFrame(const QRectF& base, CardResizeCorner corner, QSizeF delta, double canvasScale,
                    QSizeF minimum);

// 96 × 96 for pictures, 180 × 112 for every other kind.
QSizeF minimumCardSize(CardKind kind);

}  // namespace tivorel
