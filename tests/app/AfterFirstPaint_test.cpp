#include "app/AfterFirstPaint.h"

#include "tests/support/WaitUntil.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

// Notes whether the watched widget has been painted yet.
class PaintSeen final : public QObject
{
public:
    explicit PaintSeen(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
    bool painted = false;
};

// A window holding a stand-in for the canvas's viewport.
struct PaintedWindow {
    PaintedWindow()
    {
        window.resize(300, 200);
        viewport = new QWidget(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(viewport);
    }
    QWidget window;
    QWidget* viewport = nullptr;
};

TEST(AfterFirstPaint, WaitsForTheFirstPaintOfAShownWindowAndRunsOnce)
{
    PaintedWindow shown;
    PaintSeen seen(*shown.viewport);
    int runs = 0;
    bool paintedBeforeRunning = false;
    runAfterFirstPaint(shown.window, *shown.viewport, [&] {
        ++runs;
        paintedBeforeRunning = seen.painted;
    });
    shown.window.show();
    ASSERT_TRUE(test::waitUntil([&] { return runs > 0; }));
    EXPECT_TRUE(paintedBeforeRunning);

    shown.viewport->repaint();
    shown.window.resize(320, 220);
    ASSERT_TRUE(test::waitUntil([&] { return seen.painted; }));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWindowNotOnScreenDoesNotHoldTheWorkBack)
{
    PaintedWindow hidden;
    PaintSeen seen(*hidden.viewport);
    int runs = 0;
    runAfterFirstPaint(hidden.window, *hidden.viewport, [&] { ++runs; });
    ASSERT_TRUE(test::waitUntil([&] { return runs > 0; }));
    EXPECT_FALSE(seen.painted);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, NothingRunsOnceTheViewportIsGone)
{
    auto shown = std::make_unique<PaintedWindow>();
    int runs = 0;
    runAfterFirstPaint(shown->window, *shown->viewport, [&] { ++runs; });
    shown.reset();
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace tivorel
