#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "tests/canvas/CanvasTestCards.h"

#include <QCursor>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::O;
namespace geo = NativeCanvasGeometry;

// A scroll view of 800 x 600 over an empty canvas, its top left at canvas point (0, 0).
struct ScrollFixture
{
    QGraphicsScene scene;
    NativeCanvasScrollView scroll{&scene};
    QList<QPointF> drops;
    int reports = 0;

    ScrollFixture()
    {
        scroll.resize(800, 600);
        scroll.setVisibleOrigin(QPointF(O, O));
        scroll.onViewport = [this](const QRectF&) { ++reports; };
    }
    void takeDrops()
    {
        scroll.onDrop = [this](const QMimeData*, QPointF at) {
            drops.append(at);
            return true;
        };
        scroll.canTakeDrop = [](const QMimeData*) { return true; };
    }
};

// The view takes a drag only where there is a place to drop it and the canvas says it can
// make a card of what is carried; what the canvas can take is the store's to decide.
TEST(NativeCanvasScrollView, DropsAreTakenOnlyWhereTheCanvasCanMakeACardOfThem)
{
    struct Case
    {
        const char* name;
        bool takesDrops;
        std::optional<bool> canvasTakes;  // none: nobody answers
        bool accepted;
    };
    const Case cases[] = {
        {"nowhere to drop it", false, true, false},
        {"nobody to ask", true, std::nullopt, false},
        {"the canvas cannot take it", true, false, false},
        {"the canvas takes it", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollFixture f;
        if (c.takesDrops)
            f.takeDrops();
        f.scroll.canTakeDrop = {};
        QList<QStringList> asked;
        if (c.canvasTakes)
            f.scroll.canTakeDrop = [&](const QMimeData* mime) {
                asked.append(mime->formats());
                return *c.canvasTakes;
            };
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.pdf"))});
        EXPECT_EQ(f.scroll.acceptsDrop(&mime), c.accepted);
        if (c.takesDrops && c.canvasTakes)
            EXPECT_EQ(asked.size(), 1) << "the canvas is asked about what is carried";
    }
}

// A drop lands on the canvas point under it, whatever the zoom.
TEST(NativeCanvasScrollView, ADropLandsOnTheCanvasPointUnderIt)
{
    ScrollFixture f;
    f.takeDrops();
    f.scroll.setMagnificationCentred(0.5, QPointF(O + 800, O + 600));
    const QPointF topLeft = geo::toCanvas(f.scroll.visibleOrigin());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.pdf"))});
    // As the window system delivers a drag: it enters, then drops.
    QDragEnterEvent enter(QPoint(100, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.scroll.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.scroll.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(f.drops.size(), 1);
    EXPECT_NEAR(f.drops[0].x(), topLeft.x() + 200, 1e-6);
    EXPECT_NEAR(f.drops[0].y(), topLeft.y() + 100, 1e-6);
}

// The window's chrome moving by less than half a point on every side changes nothing and
// reports nothing; half a point on one side is applied, reported, and leaves the canvas where
// it is.
TEST(NativeCanvasScrollView, ChromeInsetsMoveOnlyByHalfAPointOrMore)
{
    const QMarginsF start(200, 50, 0, 10);
    struct Case
    {
        const char* name;
        QMarginsF insets;
        bool applied;
    };
    const Case cases[] = {
        {"0.4 on every side", start + QMarginsF(0.4, 0.4, 0.4, 0.4), false},
        {"0.4 less on every side", start - QMarginsF(0.4, 0.4, 0.4, 0.4), false},
        {"0.5 on the left", start + QMarginsF(0.5, 0, 0, 0), true},
        {"0.5 less at the bottom", start - QMarginsF(0, 0, 0, 0.5), true},
        {"the sidebar closes", QMarginsF(0, 50, 0, 10), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollFixture f;
        f.scroll.setChromeInsets(start);
        const QPointF origin = f.scroll.visibleOrigin();
        const QRectF before = f.scroll.unobscuredDocumentRect();
        f.reports = 0;
        f.scroll.setChromeInsets(c.insets);
        EXPECT_EQ(f.scroll.chromeInsets(), c.applied ? c.insets : start);
        EXPECT_EQ(f.reports, c.applied ? 1 : 0);
        EXPECT_EQ(f.scroll.unobscuredDocumentRect() != before, c.applied);
        EXPECT_EQ(f.scroll.visibleOrigin(), origin) << "the canvas does not move";
    }
}

// Pasted cards land under the pointer: the canvas point there, but only while the window is
// the active one and the pointer is over the part of the canvas the chrome leaves uncovered.
TEST(NativeCanvasScrollView, ThePointUnderThePointerIsOnlyTheUncoveredCanvasOfTheActiveWindow)
{
    ScrollFixture f;
    f.scroll.setChromeInsets(QMarginsF(0, 50, 0, 0));
    f.scroll.show();
    const auto pointerAt = [&](QPoint inView) { QCursor::setPos(f.scroll.viewport()->mapToGlobal(inView)); };

    pointerAt(QPoint(400, 300));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(f.scroll.canvasPointUnderPointer()) << "another window is active";

    f.scroll.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.scroll));
    const std::optional<QPointF> point = f.scroll.canvasPointUnderPointer();
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x(), 400, 1e-6);
    EXPECT_NEAR(point->y(), 300, 1e-6);

    pointerAt(QPoint(400, 20));
    EXPECT_FALSE(f.scroll.canvasPointUnderPointer()) << "over the top bar";
    pointerAt(QPoint(900, 300));
    EXPECT_FALSE(f.scroll.canvasPointUnderPointer()) << "beside the canvas";
}

}  // namespace
}  // namespace tivorel
