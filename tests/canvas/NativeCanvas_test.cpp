#include "canvas/NativeCanvas.h"
#include "canvas/NativeCanvasDocument.h"
#include "canvas/NativeCanvasGeometry.h"
#include "canvas/NativeCanvasScrollView.h"
#include "canvas/NativeCanvasViewport.h"
#include "canvas/NativeCardView.h"
#include "tests/canvas/NativeCanvasFakeModel.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::makeCard;
using test::NativeCanvasFakeModel;
namespace geo = NativeCanvasGeometry;

struct Host
{
    NativeCanvasFakeModel model;
    NativeCanvas canvas;

    Host(QList<VelmCard> cards, CanvasViewState state = {0, 0, 1, true})
    {
        model.cards = std::move(cards);
        model.states.insert(boardKey(std::nullopt), state);
        canvas.resize(800, 600);
        canvas.show();
        canvas.setModel(&model);
        settle();
    }
    void settle()
    {
        QTest::qWait(50);
        QTRY_VERIFY_WITH_TIMEOUT(!canvas.document()->buildingIsScheduled(), 5000);
    }
    QPointF middle() const { return canvas.scrollView()->unobscuredDocumentRect().center(); }
};

TEST(NativeCanvas, OpensOnTheStoredViewOfTheActiveCanvas)
{
    const CanvasViewState cases[] = {
        {300, 200, 0.5, true},          // a stored middle
        {300, 200, 2.0, std::nullopt},  // an older stored top-left corner
    };
    for (const CanvasViewState& state : cases) {
        Host host({makeCard(300, 200)}, state);
        EXPECT_DOUBLE_EQ(host.canvas.scrollView()->magnification(), state.zoom);
        const QRectF u = host.canvas.scrollView()->unobscuredDocumentRect();
        const QPointF expected = state.holdsTheMiddle ? u.center() : u.topLeft();
        EXPECT_NEAR(expected.x() - geo::origin, 300, 2);
        EXPECT_NEAR(expected.y() - geo::origin, 200, 2);
    }
}

TEST(NativeCanvas, SwitchingCanvasesRestoresEachStoredViewAndRemembersTheOneLeft)
{
    const QUuid other = QUuid::createUuid();
    Host host({makeCard(0, 0), makeCard(5000, 5000, 200, 120, other)});
    host.model.states.insert(boardKey(other), CanvasViewState{5100, 5060, 0.8, true});
    host.canvas.scrollView()->showCanvas(geo::toDocument(QPointF(40, 30)));
    host.canvas.scrollView()->publishViewport();

    host.model.board = other;
    host.model.changeAndNotify();
    host.settle();
    EXPECT_DOUBLE_EQ(host.canvas.scrollView()->magnification(), 0.8);
    EXPECT_NEAR(host.middle().x() - geo::origin, 5100, 2);
    ASSERT_FALSE(host.model.viewStateWrites.isEmpty());
    EXPECT_EQ(host.model.viewStateWrites.first().board, std::nullopt) << "the view left is written under its own canvas";
}

TEST(NativeCanvas, ARestoredViewWithNothingInSightShowsTheNewestCard)
{
    Host host({makeCard(9000, 9000)}, CanvasViewState{0, 0, 1, true});
    host.model.restoreToken = 1;
    host.model.changeAndNotify();
    host.settle();
    EXPECT_NEAR(host.middle().x() - geo::origin, 9100, 2);
    EXPECT_NEAR(host.middle().y() - geo::origin, 9060, 2);
}

TEST(NativeCanvas, ZoomCommandsActOncePerTokenAndStayWithinLimits)
{
    Host host({makeCard(0, 0)});
    host.canvas.setZoomCommand(CanvasZoomCommand{5.0, false, 1});
    host.settle();
    EXPECT_DOUBLE_EQ(host.canvas.scrollView()->magnification(), 2.5);
    host.canvas.setZoomCommand(CanvasZoomCommand{0.5, false, 1});
    host.settle();
    EXPECT_DOUBLE_EQ(host.canvas.scrollView()->magnification(), 2.5) << "same token, no action";
    host.canvas.setZoomCommand(CanvasZoomCommand{0.01, false, 2});
    host.settle();
    EXPECT_DOUBLE_EQ(host.canvas.scrollView()->magnification(), 0.1);
}

TEST(NativeCanvas, FitEverythingShowsAllCardsAndDoesNothingOnAnEmptyCanvas)
{
    Host empty({});
    empty.canvas.setZoomCommand(CanvasZoomCommand{1, true, 1});
    empty.settle();
    EXPECT_DOUBLE_EQ(empty.canvas.scrollView()->magnification(), 1.0);

    Host host({makeCard(-2000, 0), makeCard(2000, 1000)});
    host.canvas.setZoomCommand(CanvasZoomCommand{1, true, 1});
    host.settle();
    const QRectF u = host.canvas.scrollView()->unobscuredDocumentRect();
    for (const VelmCard& c : host.model.cards)
        EXPECT_TRUE(u.contains(geo::documentRect(c))) << "every card is in view";
}

// Renders the canvas off screen and checks that each card sits where its frame says.
TEST(NativeCanvasScreenshot, CardsAppearWhereTheirFramesSayAtTwoZoomLevels)
{
    VelmCard a = makeCard(0, 0, 240, 160);
    VelmCard b = makeCard(400, 260, 200, 140);
    a.body.clear();
    b.body.clear();
    for (double zoom : {1.0, 0.5}) {
        Host host({a, b}, CanvasViewState{300, 200, zoom, true});
        host.canvas.document()->surface().setDark(true);  // a dark ground sets the light cards apart
        NativeCanvasScrollView* view = host.canvas.scrollView();
        QImage shot(view->viewport()->size(), QImage::Format_ARGB32);
        shot.fill(Qt::black);
        view->viewport()->render(&shot);

        auto pixelAt = [&](QPointF canvasPoint) {
            const QPointF doc = geo::toDocument(canvasPoint);
            const QPointF v = (doc - view->visibleOrigin()) * zoom;
            return shot.pixelColor(v.toPoint());
        };
        for (const VelmCard& c : {a, b}) {
            const QColor inside = pixelAt(QPointF(c.x + c.width / 2, c.y + c.height / 2));
            EXPECT_GT(inside.lightness(), 200) << "zoom " << zoom << ": card face at its frame";
            const QColor justOutside = pixelAt(QPointF(c.x - 12, c.y + c.height / 2));
            EXPECT_LT(justOutside.lightness(), 80) << "zoom " << zoom << ": ground beside the card";
        }
        EXPECT_LT(pixelAt(QPointF(300, 200)).lightness(), 80) << "zoom " << zoom << ": ground between cards";
    }
}

}  // namespace
}  // namespace tivorel
