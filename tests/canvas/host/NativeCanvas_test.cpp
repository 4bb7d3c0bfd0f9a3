#include "canvas/decorations/CanvasGlanceLabel.h"
#include "canvas/decorations/CanvasMinimapView.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/PlainTextPageEditor.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/host/NativeCanvasViewport.h"
#include "tests/canvas/model/NativeCanvasFakeModel.h"
#include "tests/support/WaitUntil.h"

#include <QImage>
#include <QNativeGestureEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QLineF>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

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
    // Lets the update run and any building, zoom, fit or flight it started come to rest.
    void settle()
    {
        QTest::qWait(50);
        EXPECT_TRUE(test::waitUntil(
            [&] { return !canvas.document()->buildingIsScheduled() && !canvas.isMovingTheView(); }, 5000));
    }
    QPointF middle() const { return canvas.scrollView()->unobscuredDocumentRect().center(); }
};

// A double click as the window system delivers it: a click, then the second press as a double
// click, then its release.
void doubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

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
        bool flies;
        bool restoresTheView;  // the request comes with a view restore, as revealing a card does
    };
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                          {false, false, true},  {true, false, true},  {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left open " << c.toLeftOpen << ", flies " << c.flies << ", restores "
                                        << c.restoresTheView);
        VelmCard target = makeCard(3000, 2000);
        Host host({makeCard(0, 0), target});
        host.model.leftOpen = {CanvasLeftOpenCard{target.id, false}};
        host.model.changeAndNotify();
        host.settle();
        if (c.restoresTheView)
            host.model.restoreToken = 1;
        host.model.focus = CanvasFocusRequest{target.id, 1, c.toLeftOpen, c.flies};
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

// Zoom steps, fitting every card and flights to a card glide while the canvas is on screen,
// and happen at once when the desktop asks for less motion; either way they end where asked.
TEST(NativeCanvas, ZoomsFitsAndFlightsGlideUnlessMotionIsReduced)
{
    enum class Move { zoom, fit, flight };
    for (Move move : {Move::zoom, Move::fit, Move::flight}) {
        for (bool reduced : {false, true}) {
            SCOPED_TRACE(testing::Message() << "move " << int(move) << ", less motion " << reduced);
            const VelmCard far = makeCard(4000, 3000);
            Host host({makeCard(0, 0), far});
            switch (move) {
            case Move::zoom:
                host.canvas.setZoomCommand(CanvasZoomCommand{2.0, false, 1});
                break;
            case Move::fit:
                host.canvas.setZoomCommand(CanvasZoomCommand{1, true, 1});
                break;
            case Move::flight:
                host.model.focus = CanvasFocusRequest{far.id, 1, false, true};
                break;
            }
            NativeCardView::reducesMotion = reduced;
            host.canvas.updateCanvas();
            const bool glided = host.canvas.isMovingTheView();
            NativeCardView::reducesMotion = false;
            EXPECT_EQ(glided, !reduced);
            host.settle();

            const QRectF u = host.canvas.scrollView()->unobscuredDocumentRect();
            switch (move) {
            case Move::zoom:
                EXPECT_DOUBLE_EQ(host.canvas.scrollView()->magnification(), 2.0);
                break;
            case Move::fit:
                for (const VelmCard& c : host.model.cards)
                    EXPECT_TRUE(u.contains(geo::documentRect(c)));
                break;
            case Move::flight:
                EXPECT_NEAR(u.center().x(), geo::documentRect(far).center().x(), 1);
                EXPECT_NEAR(u.center().y(), geo::documentRect(far).center().y(), 1);
                // A flash is motion too: with less motion the card arrives without one.
                EXPECT_EQ(host.canvas.document()->isFlashing(far.id), !reduced) << "the card flashes on arrival";
                break;
            }
        }
    }
}

// Fitting every card leaves 60 view points around them at the zoom it arrives at, whatever
// zoom it starts from, inside the part the chrome leaves uncovered; it never zooms in past 100 %.
TEST(NativeCanvas, FitEverythingLeavesRoomAroundTheCardsAndStopsAtActualSize)
{
    struct Case
    {
        const char* name;
        QList<VelmCard> cards;
        double startZoom;
        double sidebar;
    };
    const Case cases[] = {
        {"wide layout from far in", {makeCard(-2000, 0), makeCard(2000, 1000)}, 2.5, 0},
        {"wide layout from far out", {makeCard(-2000, 0), makeCard(2000, 1000)}, 0.1, 0},
        {"wide layout beside a sidebar", {makeCard(-2000, 0), makeCard(2000, 1000)}, 1, 200},
        {"one small card", {makeCard(300, 200)}, 0.3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host(c.cards, CanvasViewState{0, 0, c.startZoom, true});
        host.canvas.setChromeInsets(QMarginsF(c.sidebar, 0, 0, 0));
        host.canvas.setZoomCommand(CanvasZoomCommand{1, true, 1});
        host.settle();
        NativeCanvasScrollView* scroll = host.canvas.scrollView();
        const double m = scroll->magnification();
        QRectF all;
        for (const VelmCard& card : c.cards)
            all = all.isNull() ? geo::documentRect(card) : all.united(geo::documentRect(card));
        if (c.cards.size() == 1) {
            EXPECT_DOUBLE_EQ(m, 1.0);
            EXPECT_NEAR(host.middle().x(), all.center().x(), 1);
            continue;
        }
        // The cards' room on screen, measured from the edges of the uncovered part.
        const QRectF onScreen((all.topLeft() - scroll->visibleOrigin()) * m, all.size() * m);
        const QSizeF view = scroll->viewport()->size();
        const double left = onScreen.left() - c.sidebar, right = view.width() - onScreen.right();
        const double top = onScreen.top(), bottom = view.height() - onScreen.bottom();
        EXPECT_NEAR(std::min(left, right), 60, 1.5) << "the wide layout fills the width but for the margin";
        EXPECT_NEAR(left, right, 2);
        EXPECT_GE(std::min(top, bottom), 59);
    }
}

// The window's zoom commands: a tenth in or out from the zoom shown, back to 100 %, and every
// card in view; the zoom bar is told where each one ended.
TEST(NativeCanvas, TheWindowsZoomCommandsStepShowActualSizeAndFitEverything)
{
    Host host({makeCard(-2000, 0), makeCard(2000, 1000)}, CanvasViewState{0, 0, 0.5, true});
    QSignalSpy published(&host.canvas, &NativeCanvas::zoomChanged);
    struct Step
    {
        const char* name;
        void (NativeCanvas::*command)();
        double zoom;  // none: every card in view
    };
    const Step steps[] = {
        {"in", &NativeCanvas::zoomIn, 0.6},
        {"in again", &NativeCanvas::zoomIn, 0.7},
        {"out", &NativeCanvas::zoomOut, 0.6},
        {"actual size", &NativeCanvas::zoomToActualSize, 1.0},
        {"every card", &NativeCanvas::fitAllCards, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (host.canvas.*step.command)();
        host.settle();
        const double m = host.canvas.scrollView()->magnification();
        if (step.zoom > 0) {
            EXPECT_NEAR(m, step.zoom, 1e-9);
        } else {
            for (const VelmCard& c : host.model.cards)
                EXPECT_TRUE(host.canvas.scrollView()->unobscuredDocumentRect().contains(geo::documentRect(c)));
        }
        EXPECT_TRUE(waitUntil([&] { return !published.isEmpty() && published.last().at(0).toDouble() == m; }));
    }
    host.canvas.setZoomCommand(CanvasZoomCommand{2.5, false, host.canvas.zoomCommand()->token + 1});
    host.settle();
    host.canvas.zoomIn();
    host.settle();
    EXPECT_DOUBLE_EQ(host.canvas.scrollView()->magnification(), 2.5) << "no further in than the canvas goes";
}

// A pinch over a card that fills the canvas with its page changes how large the page reads,
// kept as the card's reading zoom; the canvas's own zoom stays. Without a filling card the
// same pinch zooms the canvas.
TEST(NativeCanvas, APinchOverACardFillingTheCanvasZoomsItsPageNotTheCanvas)
{
    const VelmCard note = makeCard(0, 0, 300, 200);
    Host host({note});
    NativeCanvasScrollView* scroll = host.canvas.scrollView();
    const auto pinch = [&](double delta) {
        const QPointF at(400, 300);
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  scroll->viewport()->mapToGlobal(at), delta, QPointF(), 0);
        QCoreApplication::sendEvent(scroll->viewport(), &event);
    };
    const QPoint onCard = scroll->mapFromScene(geo::documentRect(note).center());
    doubleClick(scroll->viewport(), onCard);
    NativeCardView* view = host.canvas.document()->cardViews().value(note.id);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->textPageIsInCard()) << "a double click opens the note's page in the card";
    ASSERT_EQ(host.canvas.document()->cardFillingCanvas(), view);
    auto* page = dynamic_cast<PlainTextPageEditor*>(view->textPageEditor());
    ASSERT_TRUE(page);
    const auto fontSize = [&] {
        const QFont font = page->textEdit()->font();
        return font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
    };
    const double usualSize = fontSize();

    pinch(0.1);
    EXPECT_DOUBLE_EQ(host.model.readingZoom(note.id), 1.1);
    EXPECT_NEAR(fontSize(), usualSize * 1.1, 0.6) << "the page reads larger";
    EXPECT_DOUBLE_EQ(scroll->magnification(), 1.0);

    QTest::keyClick(scroll, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !view->textPageEditor(); }));
    pinch(0.1);
    EXPECT_NEAR(scroll->magnification(), 1.1, 1e-9);
    EXPECT_DOUBLE_EQ(host.model.readingZoom(note.id), 1.1);
}

// An expanded card keeps to the visible canvas even while it is still growing: a zoom during
// the glide lands it on the canvas as it is now. With less motion asked for it jumps there.
TEST(NativeCanvas, AGrowingCardLandsOnTheCanvasAsItIsNowAndJumpsWithLessMotion)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        NativeCardView::reducesMotion = reduced;
        VelmCard picture = makeCard(100, 100, 200, 150);
        picture.kind = CardKind::image;
        picture.body = QStringLiteral("/nowhere/sunset.jpg");
        Host host({picture}, CanvasViewState{0, 0, 1, true});
        NativeCanvasScrollView* scroll = host.canvas.scrollView();
        NativeCardView* view = host.canvas.document()->cardViews().value(picture.id);
        ASSERT_TRUE(view);
        const auto filled = [&] {
            const double margin = NativeCardView::expandedMargin / scroll->magnification();
            return scroll->unobscuredDocumentRect().adjusted(margin, margin, -margin, -margin);
        };

        doubleClick(scroll->viewport(), scroll->mapFromScene(view->frame().center()));
        ASSERT_TRUE(view->isExpanded());
        EXPECT_EQ(view->isGliding(), !reduced);
        if (reduced)
            EXPECT_EQ(view->frame(), filled()) << "at once";
        // As a Ctrl+wheel zoom does: the view zooms, then reports the new visible canvas.
        scroll->setMagnificationCentred(0.5, scroll->unobscuredDocumentRect().center());
        scroll->publishViewport();
        EXPECT_TRUE(waitUntil([&] { return !view->isGliding() && view->frame() == filled(); }))
            << "lands on the canvas as it is after the zoom";
        NativeCardView::reducesMotion = false;
    }
}

// A double click on a picture lets it fill the canvas over a dimmed backdrop. Escape, a click
// beside it, or a press on another card ends that, and the press still does its work.
TEST(NativeCanvas, APictureFillingTheCanvasEndsOnEscapeOrAPressBesideIt)
{
    enum class End { escape, clickOnEmptyCanvas, dragAnotherCard };
    for (End end : {End::escape, End::clickOnEmptyCanvas, End::dragAnotherCard}) {
        SCOPED_TRACE(int(end));
        VelmCard picture = makeCard(100, 100, 200, 150);
        picture.kind = CardKind::image;
        picture.body = QStringLiteral("/nowhere/sunset.jpg");
        const VelmCard other = makeCard(-420, -320, 200, 120);
        Host host({picture, other}, CanvasViewState{0, 0, 1, true});
        NativeCanvasScrollView* scroll = host.canvas.scrollView();
        NativeCanvasDocument* doc = host.canvas.document();
        NativeCardView* view = doc->cardViews().value(picture.id);
        ASSERT_TRUE(view);
        const QRectF before = view->frame();

        doubleClick(scroll->viewport(), scroll->mapFromScene(before.center()));
        ASSERT_TRUE(view->isExpanded());
        EXPECT_TRUE(doc->showsFocusBackdrop());
        EXPECT_EQ(host.model.filled, picture.id);
        // The picture grows out of its place rather than jumping.
        EXPECT_TRUE(view->isGliding());
        EXPECT_TRUE(waitUntil([&] { return !view->isGliding(); }));
        const double margin = NativeCardView::expandedMargin;
        EXPECT_EQ(view->frame(), scroll->unobscuredDocumentRect().adjusted(margin, margin, -margin, -margin))
            << "the picture fills the visible canvas";

        // The other card peeks out in the margin at the top left.
        const QPoint onOther(12, 12);
        ASSERT_EQ(doc->cardUnder(scroll->mapToScene(onOther)), doc->cardViews().value(other.id));
        switch (end) {
        case End::escape:
            QTest::keyClick(scroll, Qt::Key_Escape);
            break;
        case End::clickOnEmptyCanvas:
            ASSERT_FALSE(doc->cardUnder(scroll->mapToScene(QPoint(scroll->viewport()->width() - 8, 8))));
            QTest::mouseClick(scroll->viewport(), Qt::LeftButton, {}, QPoint(scroll->viewport()->width() - 8, 8));
            break;
        case End::dragAnotherCard:
            QTest::mousePress(scroll->viewport(), Qt::LeftButton, {}, onOther);
            QTest::mouseMove(scroll->viewport(), onOther + QPoint(40, 30));
            QTest::mouseRelease(scroll->viewport(), Qt::LeftButton, {}, onOther + QPoint(40, 30));
            break;
        }
        EXPECT_FALSE(view->isExpanded());
        EXPECT_FALSE(doc->showsFocusBackdrop());
        EXPECT_FALSE(host.model.filled);
        EXPECT_TRUE(waitUntil([&] { return !view->isGliding(); }));
        EXPECT_EQ(view->frame(), before) << "and glides back to its place";
        if (end == End::dragAnotherCard) {
            ASSERT_EQ(host.model.moves.size(), 1) << "the press that ended it moved the other card";
            EXPECT_EQ(host.model.moves[0].first, other.id);
        }
    }
}

// The glance label's zoom button brings its card to a readable zoom in the middle of the view
// and reports the new view as any zoom is reported: the zoom bar and the stored view follow,
// and the cards now in view are built and drawn readable.
TEST(NativeCanvas, TheGlanceLabelsZoomButtonShowsTheCardReadableAndReportsTheView)
{
    // A canvas too large to build whole: far out, only the views nearest the middle are live.
    QList<VelmCard> cards;
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 30; ++col)
            cards.append(makeCard(col * 400 - 6000, row * 400 - 6000));
    }
    Host host(cards, CanvasViewState{0, 0, 0.1, true});
    NativeCanvasDocument* doc = host.canvas.document();
    NativeCanvasScrollView* scroll = host.canvas.scrollView();
    QSignalSpy published(&host.canvas, &NativeCanvas::zoomChanged);

    // The live card farthest from the middle, at the edge of what is built.
    NativeCardView* target = nullptr;
    for (NativeCardView* v : doc->cardViews()) {
        const auto distance = [&](NativeCardView* w) { return QLineF(w->frame().center(), host.middle()).length(); };
        if (!target || distance(v) > distance(target))
            target = v;
    }
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->isGlancing()) << "a card built far out shows its glance plate";
    const QUuid id = target->card().id;
    const QPointF centre = target->frame().center();
    const QSizeF readableView = QSizeF(scroll->viewport()->size()) / NativeCanvasDocument::readableZoom;
    const QRectF readable(centre - QPointF(readableView.width() / 2, readableView.height() / 2), readableView);
    const auto unbuiltInView = [&](const QRectF& view) {
        int unbuilt = 0;
        for (const VelmCard& c : host.model.cards)
            unbuilt += geo::meets(geo::documentRect(c), view) && !doc->cardViews().contains(c.id);
        return unbuilt;
    };
    ASSERT_GT(unbuiltInView(readable), 0) << "some cards around it are still waiting";

    target->callbacks.onGlanceHover(id, true);
    ASSERT_TRUE(doc->glanceLabel());
    auto* zoom = doc->glanceLabel()->findChild<QToolButton*>(QStringLiteral("glanceZoom"));
    ASSERT_TRUE(zoom);
    zoom->click();

    EXPECT_DOUBLE_EQ(scroll->magnification(), NativeCanvasDocument::readableZoom);
    EXPECT_NEAR(host.middle().x(), centre.x(), 2);
    EXPECT_NEAR(host.middle().y(), centre.y(), 2);
    EXPECT_TRUE(doc->isFlashing(id));
    host.settle();
    const QRectF inView = scroll->unobscuredDocumentRect();
    EXPECT_TRUE(waitUntil([&] { return unbuiltInView(inView) == 0; })) << "the cards in view are built";
    for (NativeCardView* v : doc->cardViews()) {
        if (geo::meets(v->frame(), inView))
            EXPECT_FALSE(v->isGlancing()) << "cards in view are drawn readable";
    }
    EXPECT_TRUE(waitUntil([&] { return !published.isEmpty(); }));
    EXPECT_DOUBLE_EQ(published.last().at(0).toDouble(), NativeCanvasDocument::readableZoom);
    EXPECT_TRUE(waitUntil([&] {
        return !host.model.viewStateWrites.isEmpty()
            && host.model.viewStateWrites.last().zoom == NativeCanvasDocument::readableZoom;
    })) << "the stored view follows";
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
