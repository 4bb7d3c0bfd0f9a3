#include "window/shell/TivorelMark.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace tivorel {

QPainterPath TivorelMark::path(const QRectF& rect)
{
    const qreal s = std::min(rect.width() / artBox.width(), rect.height() / artBox.height());
    const QPointF centre = artBox.center();
    const qreal dx = rect.center().x() - centre.x() * s;
    const qreal dy = rect.center().y() - centre.y() * s;
    const auto at = [&](qreal x, qreal y) { return QPointF(dx + x * s, dy + y * s); };
    // A cubic segment as the design lists it: the end point, then its two control points.
    QPainterPath p;
    const auto curve = [&](qreal x, qreal y, qreal c1x, qreal c1y, qreal c2x, qreal c2y) {
        p.cubicTo(at(c1x, c1y), at(c2x, c2y), at(x, y));
    };

    // The leaning sheet, left open: its foot disappears into the folder.
    p.moveTo(at(186.48, 202.88));
    p.lineTo(at(197.743, 160.627));
    curve(232.01, 140.783, 201.726, 145.684, 217.068, 136.8);
    p.lineTo(at(332.501, 167.57));
    curve(352.345, 201.837, 347.443, 171.552, 356.328, 186.894);
    p.lineTo(at(343.745, 234.1));

    // The folder.
    p.moveTo(at(167.965, 200));
    curve(181.198, 200.824, 174.7, 200, 178.068, 200);
    curve(188.965, 204.38, 183.972, 201.555, 186.599, 202.758);
    curve(198.239, 213.855, 191.635, 206.21, 193.837, 208.758);
    p.lineTo(at(209.924, 227.386));
    curve(225.1, 234.314, 213.732, 231.796, 219.274, 234.325);
    p.lineTo(at(338.715, 234.092));
    curve(369.416, 237.269, 355.089, 234.06, 363.276, 234.044);
    curve(381.732, 250.14, 374.813, 240.104, 379.137, 244.623);
    curve(383.556, 280.949, 384.684, 256.415, 384.308, 264.593);
    p.lineTo(at(380.307, 351.637));
    curve(374.334, 391.994, 379.32, 373.103, 378.827, 383.837);
    curve(356.963, 408.586, 370.381, 399.174, 364.317, 404.966);
    curve(316.375, 412.698, 348.609, 412.699, 337.864, 412.698);
    p.lineTo(at(167.501, 412.698));
    curve(128.09, 408.77, 146.692, 412.698, 136.287, 412.698);
    curve(110.826, 392.853, 120.873, 405.312, 114.859, 399.767);
    curve(103.713, 353.891, 106.246, 385.002, 105.402, 374.632);
    p.lineTo(at(94.0356, 235));
    p.lineTo(at(93.9995, 235));
    curve(95.2231, 217.274, 93.9995, 225.694, 93.9996, 221.04);
    curve(111.275, 201.224, 97.6961, 209.663, 103.664, 203.696);
    curve(129, 200, 115.041, 200, 119.694, 200);
    p.lineTo(at(167.965, 200));
    p.closeSubpath();

    // The dot.
    p.addEllipse(QRectF(at(339, 85), QSizeF(65 * s, 65 * s)));
    return p;
}

QIcon TivorelMark::applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile = QRectF(pixmap.rect()).adjusted(size / 32.0, size / 32.0, -size / 32.0, -size / 32.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TivorelInboxMark::purple());
        painter.drawRoundedRect(tile, size * 0.22, size * 0.22);
        QPen pen(Qt::white, std::max(1.0, size / 20.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal inset = size * 0.18;
        painter.drawPath(path(tile.adjusted(inset, inset, -inset, -inset)));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QColor TivorelInboxMark::purple()
{
    return QColor::fromRgbF(0.5568627450980392f, 0.5254901960784314f, 0.9529411764705882f, 1.0f);
}

void TivorelInboxMark::paint(QPainter& painter, const QRectF& frame)
{
    const QRectF square(frame.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
    QPen pen(purple(), 1.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    pen.setCosmetic(false);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(TivorelMark::path(square));
    painter.restore();
}

QPixmap TivorelInboxMark::pixmap(qreal devicePixelRatio)
{
    const qreal ratio = std::max(1.0, devicePixelRatio);
    QPixmap picture(int(std::ceil(side * ratio)), int(std::ceil(side * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, QRectF(0, 0, side, side));
    return picture;
}

TivorelInboxMark::TivorelInboxMark(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inboxMark"));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TivorelInboxMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()));
}

}  // namespace tivorel
