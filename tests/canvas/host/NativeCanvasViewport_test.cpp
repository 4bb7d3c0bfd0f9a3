#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasViewport.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/canvas/model/NativeCanvasFakeModel.h"
#include "tests/support/WaitUntil.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::makeCard;
using test::NativeCanvasFakeModel;
using test::O;

TEST(NativeCanvasViewport, ABurstOfReportsWritesOnceWithTheLastViewport)
{
    NativeCanvasFakeModel model;
    NativeCanvasViewport viewport(&model);
    for (int i = 0; i < 20; ++i)
        viewport.recordViewport(QRectF(O + i, O + 2 * i, 800, 600), 1.0);
    EXPECT_TRUE(model.viewStateWrites.isEmpty());
    EXPECT_TRUE(test::waitUntil([&] { return model.viewStateWrites.size() == 1; }, 1000));
    QTest::qWait(200);
    ASSERT_EQ(model.viewStateWrites.size(), 1);
    EXPECT_EQ(model.viewStateWrites[0].viewport, (CanvasViewport{19, 38, 800, 600}));
    ASSERT_EQ(model.liveViewports.size(), 1);
}

TEST(NativeCanvasViewport, SmallMovesUpdateTheLiveViewportButNotTheStoredView)
{
    struct Case
    {
        const char* name;
        double dx;
        double zoom;
        bool written;
    };
    const Case cases[] = {
        {"scroll by 0.005", 0.005, 1.0, false},
        {"scroll by 0.02", 0.02, 1.0, true},
        {"zoom by 0.00005", 0, 1.00005, false},
        {"zoom by 0.0002", 0, 1.0002, true},
    };
    for (const Case& c : cases) {
        NativeCanvasFakeModel model;
        NativeCanvasViewport viewport(&model);
        viewport.recordViewport(QRectF(O + 100, O, 800, 600), 1.0);
        viewport.writeViewportToTheStore();
        viewport.recordViewport(QRectF(O + 100 + c.dx, O, 800, 600), c.zoom);
        viewport.writeViewportToTheStore();
        EXPECT_EQ(model.viewStateWrites.size(), c.written ? 2 : 1) << c.name;
        EXPECT_EQ(model.liveViewports.size(), 2) << c.name;
    }
}

TEST(NativeCanvasViewport, ReportsWhileRestoringAreDropped)
{
    NativeCanvasFakeModel model;
    NativeCanvasViewport viewport(&model);
    viewport.isRestoringViewport = true;
    viewport.recordViewport(QRectF(O, O, 800, 600), 1.0);
    viewport.writeViewportToTheStore();
    EXPECT_TRUE(model.viewStateWrites.isEmpty());
    EXPECT_TRUE(model.liveViewports.isEmpty());
}

TEST(NativeCanvasViewport, LeavingACanvasWritesItsViewUnderItsOwnIdAndLeavesTheLiveViewport)
{
    NativeCanvasFakeModel model;
    const QUuid left = QUuid::createUuid();
    model.board = left;
    NativeCanvasViewport viewport(&model);
    viewport.recordViewport(QRectF(O + 5, O + 6, 800, 600), 0.5);
    model.board = QUuid::createUuid();  // the incoming canvas is already active
    viewport.writeViewportToTheStore();
    ASSERT_EQ(model.viewStateWrites.size(), 1);
    EXPECT_EQ(model.viewStateWrites[0].board, left);
    EXPECT_DOUBLE_EQ(model.viewStateWrites[0].zoom, 0.5);
    EXPECT_TRUE(model.liveViewports.isEmpty());
}

TEST(NativeCanvasViewport, ZoomBurstsArePublishedOnceWithTheLastValue)
{
    NativeCanvasViewport viewport(nullptr);
    QSignalSpy spy(&viewport, &NativeCanvasViewport::zoomPublished);
    viewport.publishZoom(0.5);
    viewport.publishZoom(0.7);
    viewport.publishZoom(0.9);
    EXPECT_TRUE(test::waitUntil([&] { return spy.size() == 1; }, 1000));
    QTest::qWait(200);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_DOUBLE_EQ(spy[0][0].toDouble(), 0.9);
}

TEST(NativeCanvasViewport, AFocusRequestIsTakenOnceAndAGoneCardYieldsNothing)
{
    NativeCanvasFakeModel model;
    VelmCard card = makeCard(10, 10);
    model.cards = {card};
    NativeCanvasViewport viewport(&model);
    model.focus = CanvasFocusRequest{card.id, 1, true, false};
    auto first = viewport.takePendingFocus();
    ASSERT_TRUE(first.card);
    EXPECT_TRUE(first.toLeftOpen);
    EXPECT_FALSE(viewport.takePendingFocus().card) << "the same token is acted on once";

    model.focus = CanvasFocusRequest{QUuid::createUuid(), 2, false, true};
    auto gone = viewport.takePendingFocus();
    EXPECT_FALSE(gone.card);
    EXPECT_TRUE(gone.flies);
}

TEST(NativeCanvasViewport, OffscreenAnchorIgnoresCardsThatOnlyTouchTheView)
{
    const CanvasViewport view{0, 0, 800, 600};
    const VelmCard touching = makeCard(-200, 0, 200, 100);  // right edge on the view's left edge
    const VelmCard far = makeCard(5000, 5000);
    const VelmCard inside = makeCard(10, 10);
    EXPECT_EQ(NativeCanvasViewport::offscreenAnchor({touching, far}, view)->id, touching.id);
    EXPECT_FALSE(NativeCanvasViewport::offscreenAnchor({far, inside}, view));
    EXPECT_FALSE(NativeCanvasViewport::offscreenAnchor({}, view));
}

}  // namespace
}  // namespace tivorel
