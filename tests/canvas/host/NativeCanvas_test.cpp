#include "canvas/decorations/CanvasMinimapView.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/host/NativeCanvasViewport.h"
#include "tests/canvas/model/NativeCanvasFakeModel.h"
#include "tests/support/WaitUntil.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::makeCard;
using test::NativeCanvasFakeModel;
using test::waitUntil;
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
        EXPECT_TRUE(test::waitUntil([&] { return !canvas.document()->buildingIsScheduled(); }, 5000));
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

TEST(NativeCanvas, AFocusRequestFlashesTheCardOrLightsTheDotOfACardLeftOpen)
{
    struct Case
    {
        bool toLeftOpen;
        bool restoresTheView;  // the request comes with a view restore, as revealing a card does
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        VelmCard target = makeCard(3000, 2000);
        Host host({makeCard(0, 0), target});
        host.model.leftOpen = {CanvasLeftOpenCard{target.id, false}};
        host.model.changeAndNotify();
        host.settle();
        if (c.restoresTheView)
            host.model.restoreToken = 1;
        host.model.focus = CanvasFocusRequest{target.id, 1, c.toLeftOpen, false};
        host.model.changeAndNotify();
        host.settle();
        NativeCardView* view = host.canvas.document()->cardViews().value(target.id);
        ASSERT_TRUE(view);
        EXPECT_EQ(host.canvas.document()->isFlashing(target.id), !c.toLeftOpen);
        EXPECT_EQ(view->isGlowing(), c.toLeftOpen) << "the left-open dot glows instead of a flash";
        // The card left open stands a little above the middle, so its dot is easy to find.
        const QPointF centre = geo::documentRect(target).center();
        const double shift = c.toLeftOpen ? 0.1 * host.canvas.scrollView()->unobscuredDocumentRect().height() : 0;
        EXPECT_TRUE(waitUntil([&] { return std::abs(host.middle().y() - (centre.y() + shift)) < 2; }))
            << host.middle().y() << " for " << centre.y() + shift;
    }
}

TEST(NativeCanvas, SwitchingCanvasesCrossfadesTheCanvasPicture)
{
    const QUuid other = QUuid::createUuid();
    Host host({makeCard(0, 0), makeCard(0, 0, 200, 120, other)});
    host.model.board = other;
    host.model.changeAndNotify();
    QTest::qWait(5);
    EXPECT_TRUE(test::waitUntil([&] { return host.canvas.scrollView()->viewport()->findChild<QWidget*>(QStringLiteral("boardCrossfade")); }, 1000));
    // The picture goes once it has faded; the new canvas is left as it is.
    EXPECT_TRUE(test::waitUntil([&] { return !host.canvas.scrollView()->viewport()->findChild<QWidget*>(QStringLiteral("boardCrossfade")); }, 2000));
    EXPECT_EQ(host.canvas.document()->cardViews().size(), 1);
}

TEST(NativeCanvas, TheMinimapShowsEveryCardAndTheViewAndCentresWhereItIsPressed)
{
    VelmCard link = makeCard(2000, 1500);
    link.kind = CardKind::link;
    Host host({makeCard(0, 0), link});
    NativeCanvasScrollView* scroll = host.canvas.scrollView();
    EXPECT_FALSE(scroll->minimap()) << "made only when first shown";

    host.model.minimap = true;
    host.model.changeAndNotify();
    host.settle();
    CanvasMinimapView* map = scroll->minimap();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->isVisible());
    ASSERT_EQ(map->entries().size(), 2);
    EXPECT_EQ(map->entries()[1].rect, geo::documentRect(link));
    EXPECT_EQ(map->entries()[1].colour, NativeCanvasScrollView::minimapColour(CardKind::link));
    EXPECT_EQ(map->viewport(), scroll->unobscuredDocumentRect());
    // Above the zoom bar in the lower right corner.
    EXPECT_EQ(map->geometry().right() + 1, scroll->width() - 12);
    EXPECT_EQ(map->geometry().bottom() + 1, scroll->height() - 48);

    // Pressing on the map centres the canvas there; the map's outline follows.
    const QPointF target = geo::documentRect(link).center();
    map->onCentre(target);
    EXPECT_NEAR(host.middle().x(), target.x(), 1);
    EXPECT_NEAR(host.middle().y(), target.y(), 1);
    EXPECT_EQ(map->viewport(), scroll->unobscuredDocumentRect());
    const QPointF onMap = map->toMap(target);
    EXPECT_NEAR(map->toDocument(onMap).x(), target.x(), 0.5);

    // Hidden, it keeps its entries as they were.
    host.model.minimap = false;
    host.model.cards.append(makeCard(400, 0));
    host.model.changeAndNotify();
    host.settle();
    EXPECT_EQ(scroll->minimap(), map);
    EXPECT_FALSE(map->isVisible());
    EXPECT_EQ(map->entries().size(), 2);
}

// Renders the canvas off screen and checks that each card sits where its frame says.
TEST(NativeCanvasScreenshot, CardsAppearWhereTheirFramesSayAtTwoZoomLevels)
{
    VelmCard a = makeCard(0, 0, 240, 160);
    VelmCard b = makeCard(400, 260, 200, 140);
    a.body.clear();
    b.body.clear();
    // Coloured cards stand apart from the pale ground.
    a.colorIndex = 1;
    b.colorIndex = 1;
    for (double zoom : {1.0, 0.5}) {
        Host host({a, b}, CanvasViewState{300, 200, zoom, true});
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
            EXPECT_GT(inside.hsvSaturation(), 40) << "zoom " << zoom << ": card face at its frame";
            const QColor justOutside = pixelAt(QPointF(c.x - 12, c.y + c.height / 2));
            EXPECT_LT(justOutside.hsvSaturation(), 20) << "zoom " << zoom << ": ground beside the card";
        }
        EXPECT_LT(pixelAt(QPointF(300, 200)).hsvSaturation(), 20) << "zoom " << zoom << ": ground between cards";
    }
}

// The look switches everything the canvas paints: the ground, the soft edges over it, the
// minimap and a card whose face was already drawn (and cached) in the other look.
TEST(NativeCanvasScreenshot, TheDarkLookReachesTheGroundTheEdgesTheMinimapAndDrawnFaces)
{
    VelmCard card = makeCard(0, 0, 240, 160);
    card.body.clear();
    Host host({card}, CanvasViewState{300, 200, 1, true});
    host.model.minimap = true;
    host.model.changeAndNotify();
    host.settle();
    NativeCanvasScrollView* view = host.canvas.scrollView();
    ASSERT_TRUE(view->minimap());

    auto shoot = [&] {
        QImage shot(view->size(), QImage::Format_ARGB32);
        shot.fill(Qt::magenta);
        view->QWidget::render(&shot);  // the view with its soft edges and minimap
        return shot;
    };
    auto atCanvas = [&](const QImage& shot, QPointF canvasPoint) {
        return shot.pixelColor(((geo::toDocument(canvasPoint) - view->visibleOrigin()) * view->magnification()).toPoint());
    };
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12;
    };
    const QPoint topEdge(view->width() / 2, 0);
    const QPoint leftEdge(0, view->height() / 2);
    const QRect map = view->minimap()->geometry();
    const QPoint plate(map.left() + 4, map.center().y());

    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        host.canvas.setDark(dark);
        EXPECT_EQ(host.canvas.isDark(), dark);
        const QImage shot = shoot();
        const QColor ground = host.canvas.document()->surface().groundColor();
        const QColor face = atCanvas(shot, QPointF(card.x + card.width / 2, card.y + card.height / 2));
        const QColor beside = atCanvas(shot, QPointF(card.x - 12, card.y + card.height / 2));
        if (dark) {
            EXPECT_LT(ground.lightness(), 40);
            EXPECT_LT(face.lightness(), 60) << "the face drawn before is drawn again, dark";
            EXPECT_LT(shot.pixelColor(plate).lightness(), 80) << "minimap";
        } else {
            EXPECT_GT(ground.lightness(), 200);
            EXPECT_GT(face.lightness(), 200) << "the face drawn before is drawn again, light";
            EXPECT_GT(shot.pixelColor(plate).lightness(), 200) << "minimap";
        }
        EXPECT_NE(face, ground) << "the card stands apart from the ground";
        EXPECT_TRUE(near(beside, ground)) << beside.name().toStdString();
        EXPECT_TRUE(near(shot.pixelColor(topEdge), ground)) << "top edge " << shot.pixelColor(topEdge).name().toStdString();
        EXPECT_TRUE(near(shot.pixelColor(leftEdge), ground)) << "left edge " << shot.pixelColor(leftEdge).name().toStdString();
    }
}

}  // namespace
}  // namespace tivorel
