// The application's mark and the inbox's sign drawn from it, and where the sign shows.
#include "window/shell/TivorelMark.h"
#include "window/sidebar/SidebarView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace tivorel {
namespace {

// The drawing's extremes in design coordinates: the folder's left side and foot, the dot's
// top and right side.
constexpr qreal kDrawingLeft = 93.9995;
constexpr qreal kDrawingRight = 404;
constexpr qreal kDrawingTop = 85;
constexpr qreal kDrawingBottom = 412.698;

TEST(TivorelMark, KeepsItsProportionsAndSitsInTheMiddleOfAnyRectangle)
{
    struct Case
    {
        std::string name;
        QRectF rect;
        qreal scale;
    };
    const Case cases[] = {
        {"the inbox sign's square: the height decides", {0, 0, 14, 14}, 14.0 / 336},
        {"a wide rectangle: the height decides", {0, 0, 100, 20}, 20.0 / 336},
        {"a tall rectangle: the width decides", {0, 0, 20, 100}, 20.0 / 326},
        {"its own size, away from the origin", {50, 30, 326, 336}, 1},
    };
    for (const Case& c : cases) {
        const QPointF middle = c.rect.center();
        const QRectF bounds = TivorelMark::path(c.rect).boundingRect();
        EXPECT_NEAR(bounds.left(), middle.x() + (kDrawingLeft - 249) * c.scale, 1e-3) << c.name;
        EXPECT_NEAR(bounds.right(), middle.x() + (kDrawingRight - 249) * c.scale, 1e-3) << c.name;
        EXPECT_NEAR(bounds.top(), middle.y() + (kDrawingTop - 249) * c.scale, 1e-3) << c.name;
        EXPECT_NEAR(bounds.bottom(), middle.y() + (kDrawingBottom - 249) * c.scale, 1e-3) << c.name;
        EXPECT_TRUE(c.rect.contains(bounds)) << c.name;
    }
    // The drawing's own box, fitted into the 14-point square, is 13.58 wide and centred.
    const qreal s = 14.0 / 336;
    EXPECT_NEAR(TivorelMark::artBox.width() * s, 13.58, 0.01);
    EXPECT_NEAR(7 + (TivorelMark::artBox.left() - 249) * s, 14 - (7 + (TivorelMark::artBox.right() - 249) * s), 1e-9);
}

TEST(TivorelMark, TheSheetIsAnOpenLine)
{
    // At twice the design size: design point (x, y) lands at (2x - 162, 2y - 162).
    QImage image(672, 672, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawPath(TivorelMark::path(QRectF(0, 0, 672, 672)));
    painter.end();
    const auto at = [](qreal x, qreal y) { return QPoint(int(2 * x - 162), int(2 * y - 162)); };
    // On the sheet's first edge, rising from inside the folder.
    EXPECT_GT(qAlpha(image.pixel(at((186.48 + 197.743) / 2, (202.88 + 160.627) / 2))), 0);
    // Halfway along the line that would close the sheet: nothing is drawn there.
    EXPECT_EQ(qAlpha(image.pixel(at((186.48 + 343.745) / 2, (202.88 + 234.1) / 2))), 0);
}

TEST(TivorelMark, TheInboxSignIsAPurpleOutline)
{
    const QPixmap sign = TivorelInboxMark::pixmap(4);
    EXPECT_EQ(sign.size(), QSize(56, 56));
    EXPECT_EQ(sign.deviceIndependentSize(), QSizeF(14, 14));
    const QImage image = sign.toImage().convertToFormat(QImage::Format_ARGB32);
    // On the folder's foot: the line's colour, fully covered.
    EXPECT_EQ(QColor(image.pixel(28, 54)), QColor(142, 134, 243));
    // Inside the folder: an outline, not a filled shape.
    EXPECT_EQ(qAlpha(image.pixel(28, 44)), 0);
}

TEST(TivorelMark, TheDefaultCanvasWithoutAnIconWearsTheInboxSign)
{
    struct Case
    {
        std::string name;
        QString defaultMark;
        bool sign;
        QString text;
    };
    const Case cases[] = {
        {"no icon of its own", {}, true, {}},
        {"an icon of its own", QStringLiteral("📥"), false, QStringLiteral("📥")},
    };
    const QUuid other = QUuid::createUuid();
    for (const Case& c : cases) {
        SidebarView sidebar{SidebarActions{}};
        SidebarContent content;
        content.defaultBoardName = QStringLiteral("Inbox");
        content.defaultMark = c.defaultMark;
        content.roots = {SidebarCanvas{other, QStringLiteral("Other"), {}, false, {}, false}};
        sidebar.setContent(content);
        // Rows made before the content came are let go later; finish that first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto* defaultMark =
            sidebar.findChild<QWidget*>(QStringLiteral("sidebarRow:default"))->findChild<QLabel*>(QStringLiteral("rowMark"));
        ASSERT_TRUE(defaultMark) << c.name;
        EXPECT_EQ(!defaultMark->pixmap().isNull(), c.sign) << c.name;
        EXPECT_EQ(defaultMark->text(), c.text) << c.name;
        // Other canvases keep their plain dot either way.
        const auto* otherMark = sidebar.findChild<QWidget*>(QStringLiteral("sidebarRow:") + sidebarRowKey(other))
                                    ->findChild<QLabel*>(QStringLiteral("rowMark"));
        ASSERT_TRUE(otherMark) << c.name;
        EXPECT_TRUE(otherMark->pixmap().isNull()) << c.name;
        EXPECT_EQ(otherMark->text(), QStringLiteral("•")) << c.name;
    }
}

}  // namespace
}  // namespace tivorel
