#include "canvas/cardview/logic/CardChrome.h"

#include "app/Localization.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

constexpr double kButton = 24;
constexpr double kButtonStep = 28;
constexpr double kPadFade = 16;
constexpr double kMarkInset = 7;
constexpr double kMarkStep = 23;

double roundHalfAway(double value)
{
    return std::round(value);  // std::round rounds halves away from zero
}

}  // namespace

CardHeaderRow placeHeaderRow(double W, double headerHeight, bool photoChrome, double labelHeight)
{
    CardHeaderRow row;
    row.top = photoChrome ? 7 : (headerHeight < 48 ? 7 : 14);
    const double t = row.top;
    row.moreButton = QRectF(W - 56, t, kButton, kButton);
    const double expandX = row.moreButton.left() - kButtonStep;
    row.expandButton = QRectF(expandX, t, kButton, kButton);
    row.colorSwatch = QRectF(expandX - kButtonStep, t, kButton, kButton);
    const double left = std::max(0.0, std::min({expandX, row.moreButton.left(), row.colorSwatch.left()}) - kPadFade);
    row.chromePad = QRectF(left, 0, std::max(0.0, W - left), kButton + t + 10);

    const double right = expandX;
    const double x = photoChrome ? 14 : 24;
    const double y = roundHalfAway(t + (kButton - labelHeight) / 2);
    row.typeLabel = QRectF(x, y, std::max(right - 40, 40.0), labelHeight);
    return row;
}

CardBottomRow placeBottomRow(double W, double H, bool dateHidden, double dateTextWidth)
{
    CardBottomRow row;
    double d = 0;
    if (!dateHidden)
        d = std::max(0.0, std::min(W * 0.5 - 28, std::ceil(dateTextWidth) + 2));
    const double dateX = W - 28 - d;
    row.tagLabel = QRectF(16, H - 31, std::max(10.0, dateX - 24), 18);
    row.sourceButton = QRectF(12, H - 34, std::max(40.0, W * 0.5 - 20), 22);
    row.dateLabel = QRectF(dateX, H - 31, d, 18);
    return row;
}

QRectF placeSyncLabel(double W, double H, double dateTextWidth, double syncTextWidth)
{
    const double a = std::ceil(dateTextWidth);
    const double b = std::ceil(syncTextWidth) + 2;
    return QRectF(std::max(W - 16 - a - 10 - b, 16.0), H - 31, b, 18);
}

double selectionOutline(double scale)
{
    return 2.0 / std::max(scale, 0.1);
}

CircleMarks layoutCircleMarks(const CircleMarksInput& in)
{
    CircleMarks marks;
    if (in.isPortal)
        return marks;

    marks.fill.role = in.restoring ? CircleMarkRole::unfill : CircleMarkRole::fill;
    marks.fill.shown = !in.isBlankLink && !(in.kind == CardKind::file && !in.fileHasReadableFace);
    marks.more.role = CircleMarkRole::more;
    marks.more.shown = !in.restoring;

    std::optional<CircleMarkRole> third;
    if (!in.restoring) {
        if (in.kind == CardKind::link && in.hasAWindow)
            third = CircleMarkRole::panel;
        else if (in.kind == CardKind::text && in.offersColor)
            third = CircleMarkRole::colour;
    }
    marks.third.shown = third.has_value();
    marks.third.role = third.value_or(CircleMarkRole::colour);

    int i = 0;
    for (CircleMarkState* mark : {&marks.more, &marks.fill, &marks.third}) {
        if (!mark->shown)
            continue;
        mark->frame = QRectF(in.width - kMarkInset - 9 - kMarkStep * i - 12, 4, 24, 24);
        ++i;
    }
    return marks;
}

bool nextGlancing(bool mayGlance, bool isGlancing, double scale)
{
    if (!mayGlance)
        return false;
    if (!isGlancing)
        return scale <= 0.1001;
    return scale < 0.12;
}

ExpandButtonLook expandButtonLook(CardKind kind, bool restoring, bool hasAWindow, bool isPortal,
                                  bool fileHasReadableFace)
{
    ExpandButtonLook look;
    if (restoring) {
        look.symbol = QStringLiteral("arrow.down.right.and.arrow.up.left");
        look.toolTip = L(QStringLiteral("恢复卡片大小"));
    } else if (kind == CardKind::text) {
        look.symbol = QStringLiteral("macwindow");
        look.toolTip = L(QStringLiteral("在窗口中写作"));
    } else if (hasAWindow) {
        look.symbol = QStringLiteral("macwindow");
        look.toolTip = L(QStringLiteral("在窗口中打开"));
    } else {
        look.symbol = QStringLiteral("arrow.up.left.and.arrow.down.right");
        look.toolTip = L(QStringLiteral("铺满画布"));
    }
    look.hidden = isPortal || (kind == CardKind::file && !fileHasReadableFace);
    return look;
}

double pixelGridFactor(double devicePixelRatio, double scale)
{
    return std::max(std::max(devicePixelRatio, 1.0) * scale, 1.0);
}

double roundToPixelGrid(double coordinate, double k)
{
    return std::round(coordinate * k) / k;
}

QRectF resizedFrame(const QRectF& base, CardResizeCorner corner, QSizeF delta, double canvasScale,
                    QSizeF minimum)
{
    const double scale = std::max(canvasScale, 0.1);
    const double dx = delta.width() / scale;
    const double dy = delta.height() / scale;
    const bool left = corner == CardResizeCorner::topLeft || corner == CardResizeCorner::bottomLeft;
    const bool top = corner == CardResizeCorner::topLeft || corner == CardResizeCorner::topRight;

    double width = left ? base.width() - dx : base.width() + dx;
    double height = top ? base.height() - dy : base.height() + dy;
    if (std::isnan(width) || width < minimum.width())
        width = minimum.width();
    if (std::isnan(height) || height < minimum.height())
        height = minimum.height();

    const double x = left ? base.right() - width : base.left();
    const double y = top ? base.bottom() - height : base.top();
    return QRectF(x, y, width, height);
}

QSizeF minimumCardSize(CardKind kind)
{
    return kind == CardKind::image ? QSizeF(96, 96) : QSizeF(180, 112);
}

}  // namespace tivorel
