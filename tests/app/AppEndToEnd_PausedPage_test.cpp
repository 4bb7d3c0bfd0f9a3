// The app as it ships: a link card's page left for the canvas keeps showing what it showed, as a
// picture under a light shade, until the card is clicked and the page is live again.
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "tests/app/ShippedAppTest.h"
#include "tests/support/LocalPageServer.h"
#include "web/views/BrowserSessionManager.h"
#include "web/views/CanvasWebView.h"

#include <QImage>
#include <QPixmap>

namespace tivorel {
namespace {

using PausedPageApp = test::ShippedAppTest;

bool isRed(QColor c)
{
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

TEST_F(PausedPageApp, ALeftPageShowsItsPictureUnderTheShadeUntilItIsLiveAgain)
{
    test::LocalPageServer server;
    ASSERT_TRUE(server.isListening());
    server.pages.insert(QStringLiteral("/red"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Red</title></head>"
                                       "<body style='margin:0;background:rgb(210,30,30)'><p>red</p></body></html>"));
    const VelmCard link{.kind = CardKind::link, .title = QStringLiteral("Red"),
                        .body = server.address(QStringLiteral("/red")), .x = 900, .y = 500, .width = 420,
                        .height = 320};
    NativeCardView* view = addCardAndWaitForItsView(link);
    ASSERT_TRUE(view);
    scroll()->showCanvas(view->sceneBoundingRect().center());

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, QPointF(view->frame().width() / 2, 60)));
    CanvasWebView* page = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (page = qobject_cast<CanvasWebView*>(view->liveWidget())) != nullptr; }));
    // The page has drawn itself.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const QImage shown = page->grab().toImage();
            return !shown.isNull() && isRed(shown.pixelColor(shown.rect().center()));
        },
        30000));

    // Left, the card shows the page's picture, dimmed a little by the shade.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, QPointF(view->frame().width() + 200, -40)));
    ASSERT_TRUE(test::waitUntil([&] { return view->liveWidget() == nullptr; }));
    EXPECT_EQ(view->face(), CardFace::frozenPicture);
    ASSERT_FALSE(view->pausedPicture().isNull());
    EXPECT_TRUE(isRed(view->pausedPicture().pixelColor(view->pausedPicture().rect().center())));
    const QPoint middle = scroll()->mapFromScene(view->liveContentSceneRect().center());
    QColor drawn;
    ASSERT_TRUE(test::waitUntil([&] {
        drawn = viewport()->grab().toImage().pixelColor(middle);
        return isRed(drawn);
    }));
    EXPECT_LT(drawn.red(), 210) << "the shade lies over the picture";

    // Clicked again, the page is live and the picture is let go.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, QPointF(view->frame().width() / 2, 60)));
    ASSERT_TRUE(test::waitUntil([&] { return view->liveWidget() == page; }));
    EXPECT_EQ(view->face(), CardFace::livePage);
    EXPECT_TRUE(view->pausedPicture().isNull());
}

}  // namespace
}  // namespace tivorel
