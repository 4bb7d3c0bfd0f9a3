#include "canvas/host/NativeCanvasController.h"
#include "canvas/host/NativeCanvasGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace tivorel {
namespace {

// A view without a window: a visible origin in scene points and a magnification.
class FakeView final : public NativeCanvasViewInterface
{
public:
    QPointF origin{50000, 50000};
    double m = 1;
    QRectF card{50100, 50100, 200, 100};
    std::optional<QRectF> marquee;
    int published = 0;

    QSizeF viewSize() const override { return {800, 600}; }
    double magnification() const override { return m; }
    void setMagnification(double target, QPointF viewPoint) override
    {
        const QPointF anchor = mapToScene(viewPoint);
        m = target;
        origin = anchor - viewPoint / m;
    }
    void panBy(QPointF d) override { origin -= d / m; }
    QPointF mapToScene(QPointF p) const override { return origin + p / m; }
    bool hasCardAt(QPointF p) const override { return card.contains(p); }
    void showMarquee(std::optional<QRectF> r) override { marquee = r; }
    void publishViewport() override { ++published; }
};

QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers mods = {})
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, at, at, Qt::LeftButton, buttons, mods);
}

QWheelEvent wheel(QPoint angle, QPointF at = {400, 300}, Qt::KeyboardModifiers mods = {})
{
    return QWheelEvent(at, at, QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
}

TEST(NativeCanvasController, WheelPansAndCtrlWheelZoomsAroundThePointer)
{
    FakeView view;
    NativeCanvasController controller(view);
    double zoomed = 0;
    controller.onZoom = [&](double m) { zoomed = m; };

    auto down = wheel({0, -120});
    controller.wheel(&down);
    EXPECT_GT(view.origin.y(), 50000) << "scrolling down shows what lies below";
    EXPECT_DOUBLE_EQ(view.m, 1) << "the plain wheel never zooms";
    EXPECT_EQ(view.published, 1);

    const QPointF pointer(200, 100);
    const QPointF under = view.mapToScene(pointer);
    auto zoomIn = wheel({0, 120}, pointer, Qt::ControlModifier);
    controller.wheel(&zoomIn);
    EXPECT_NEAR(view.m, 1.1, 1e-9);
    EXPECT_NEAR(zoomed, 1.1, 1e-9);
    EXPECT_NEAR(view.mapToScene(pointer).x(), under.x(), 1e-9);
    EXPECT_NEAR(view.mapToScene(pointer).y(), under.y(), 1e-9);
}

TEST(NativeCanvasController, PinchesStopAtTheZoomLimits)
{
    FakeView view;
    NativeCanvasController controller(view);
    double reported = 0;
    controller.onZoom = [&](double m) { reported = m; };
    for (int i = 0; i < 40; ++i)
        controller.zoomBy(1.5, {400, 300});
    EXPECT_DOUBLE_EQ(view.m, NativeCanvasGeometry::maximumMagnification);
    EXPECT_DOUBLE_EQ(reported, 2.5);
    for (int i = 0; i < 40; ++i)
        controller.zoomBy(0.5, {400, 300});
    EXPECT_DOUBLE_EQ(view.m, NativeCanvasGeometry::minimumMagnification);
}

TEST(NativeCanvasController, APinchOnAFilledCardLeavesTheCanvasAlone)
{
    FakeView view;
    NativeCanvasController controller(view);
    double given = 0;
    controller.filledCardPinch = [&](double d) {
        given = d;
        return true;
    };
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(400, 300),
                              QPointF(400, 300), QPointF(400, 300), 0.1, QPointF(), 0);
    EXPECT_TRUE(controller.nativeGesture(&pinch));
    EXPECT_DOUBLE_EQ(given, 0.1);
    EXPECT_DOUBLE_EQ(view.m, 1);
    EXPECT_EQ(view.published, 0);
}

TEST(NativeCanvasController, EmptyCanvasPressesClickSweepAndDoubleClick)
{
    FakeView view;
    NativeCanvasController controller(view);
    int pressed = 0, clicked = 0;
    std::optional<bool> clearedUnlessShift;
    QList<QPair<QRectF, bool>> sweeps;
    std::optional<QPointF> newText;
    controller.onEmptyPress = [&] { ++pressed; };
    controller.onEmptyPressSelection = [&](bool shift) { clearedUnlessShift = shift; };
    controller.onMarquee = [&](const QRectF& r, bool adding) { sweeps.append({r, adding}); };
    controller.onEmptyClickReleased = [&] { ++clicked; };
    controller.onEmptyDoubleClick = [&](QPointF p) { newText = p; };

    // A 3-point jitter is still a click: no marquee, and the release counts as a click.
    auto press = mouse(QEvent::MouseButtonPress, {10, 10});
    EXPECT_TRUE(controller.mousePress(&press));
    auto jitter = mouse(QEvent::MouseMove, {13, 12});
    controller.mouseMove(&jitter);
    auto release = mouse(QEvent::MouseButtonRelease, {13, 12});
    controller.mouseRelease(&release);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(sweeps.isEmpty());
    EXPECT_FALSE(view.marquee);

    // A Shift-drag sweeps a marquee that adds to the selection, and is no click.
    auto shiftPress = mouse(QEvent::MouseButtonPress, {10, 10}, Qt::ShiftModifier);
    controller.mousePress(&shiftPress);
    EXPECT_EQ(clearedUnlessShift, true);
    auto drag = mouse(QEvent::MouseMove, {60, 40}, Qt::ShiftModifier);
    controller.mouseMove(&drag);
    ASSERT_EQ(sweeps.size(), 1);
    EXPECT_EQ(sweeps[0].first, QRectF(50010, 50010, 50, 30));
    EXPECT_TRUE(sweeps[0].second);
    EXPECT_TRUE(view.marquee);
    auto up = mouse(QEvent::MouseButtonRelease, {60, 40});
    controller.mouseRelease(&up);
    EXPECT_EQ(clicked, 1);
    EXPECT_FALSE(view.marquee);

    // Double-clicking empty canvas at view (20, 300) names document point (50020, 50300).
    auto dbl = mouse(QEvent::MouseButtonDblClick, {20, 300});
    EXPECT_TRUE(controller.mouseDoubleClick(&dbl));
    EXPECT_EQ(newText, QPointF(50020, 50300));
}

TEST(NativeCanvasController, PressesOnCardsAreLeftToTheCards)
{
    FakeView view;
    NativeCanvasController controller(view);
    int pressed = 0;
    controller.onEmptyPress = [&] { ++pressed; };
    auto onCard = mouse(QEvent::MouseButtonPress, {150, 150});
    EXPECT_FALSE(controller.mousePress(&onCard));
    auto dblOnCard = mouse(QEvent::MouseButtonDblClick, {150, 150});
    EXPECT_FALSE(controller.mouseDoubleClick(&dblOnCard));
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(controller.isMarqueePressed());
}

// A context-menu request on empty canvas asks for the canvas's menu at the scene point under
// it; on a card it is the card's own.
TEST(NativeCanvasController, TheCanvasMenuIsAskedForOnEmptyCanvasOnly)
{
    FakeView view;
    view.m = 2;
    NativeCanvasController controller(view);
    std::optional<QPointF> askedAt;
    QPoint shownAt;
    controller.onEmptyContextMenu = [&](QPointF scene, QPoint screen) {
        askedAt = scene;
        shownAt = screen;
    };
    EXPECT_TRUE(controller.contextMenu({100, 60}, {1400, 900}));
    EXPECT_EQ(askedAt, std::optional<QPointF>(QPointF(50050, 50030)));
    EXPECT_EQ(shownAt, QPoint(1400, 900));

    askedAt.reset();
    EXPECT_FALSE(controller.contextMenu({300, 220}, {0, 0})) << "scene 50150, 50110 lies on the card";
    EXPECT_FALSE(askedAt);
}

// Which key closure a key press reaches, with its modifiers; a closure that declines leaves
// the key to the view.
TEST(NativeCanvasController, KeysReachTheirClosureOnlyWithTheirModifiers)
{
    struct Case
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        QString reached;  // empty: no closure was asked
    };
    const std::vector<Case> cases{
        {"Ctrl+C copies", Qt::Key_C, Qt::ControlModifier, false, QStringLiteral("copy")},
        {"Ctrl+Shift+C is another command", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, false, {}},
        {"Ctrl+Alt+C is another command", Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, false, {}},
        {"a plain C is typing", Qt::Key_C, Qt::NoModifier, false, {}},
        {"Ctrl+A selects all", Qt::Key_A, Qt::ControlModifier, false, QStringLiteral("select all")},
        {"Ctrl+Shift+A is another command", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, false, {}},
        {"Space opens", Qt::Key_Space, Qt::NoModifier, false, QStringLiteral("space")},
        {"Space with Shift still opens", Qt::Key_Space, Qt::ShiftModifier, false, QStringLiteral("space")},
        {"a held Space says it repeats", Qt::Key_Space, Qt::NoModifier, true, QStringLiteral("space repeat")},
        {"Ctrl+Down looks at the file", Qt::Key_Down, Qt::ControlModifier, false, QStringLiteral("quick look")},
        {"a plain Down is not the canvas's", Qt::Key_Down, Qt::NoModifier, false, {}},
        {"Return edits", Qt::Key_Return, Qt::NoModifier, false, QStringLiteral("return")},
        {"keypad Enter edits", Qt::Key_Enter, Qt::KeypadModifier, false, QStringLiteral("return")},
        {"Shift+Return is not the canvas's", Qt::Key_Return, Qt::ShiftModifier, false, {}},
        {"Delete deletes", Qt::Key_Delete, Qt::NoModifier, false, QStringLiteral("delete")},
        {"Backspace deletes", Qt::Key_Backspace, Qt::NoModifier, false, QStringLiteral("delete")},
        {"Ctrl+Delete is not the canvas's", Qt::Key_Delete, Qt::ControlModifier, false, {}},
        {"Left steps back", Qt::Key_Left, Qt::NoModifier, false, QStringLiteral("step -1")},
        {"keypad Right steps on", Qt::Key_Right, Qt::KeypadModifier, false, QStringLiteral("step 1")},
        {"Alt+Left is not the canvas's", Qt::Key_Left, Qt::AltModifier, false, {}},
        {"Escape steps out", Qt::Key_Escape, Qt::NoModifier, false, QStringLiteral("escape")},
        {"other keys are left alone", Qt::Key_A, Qt::NoModifier, false, {}},
    };
    for (const bool used : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (used ? "" : ", declined"));
            FakeView view;
            NativeCanvasController controller(view);
            QString reached;
            const auto note = [&](const QString& what) {
                reached = what;
                return used;
            };
            controller.onSelectAll = [&] { return note(QStringLiteral("select all")); };
            controller.onCopy = [&] { return note(QStringLiteral("copy")); };
            controller.onSpace = [&](bool repeat) {
                return note(repeat ? QStringLiteral("space repeat") : QStringLiteral("space"));
            };
            controller.onQuickLook = [&] { return note(QStringLiteral("quick look")); };
            controller.onReturn = [&] { return note(QStringLiteral("return")); };
            controller.onDelete = [&] { return note(QStringLiteral("delete")); };
            controller.onStep = [&](int step) { return note(QStringLiteral("step %1").arg(step)); };
            controller.onEscape = [&] { return note(QStringLiteral("escape")); };

            QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
            const bool taken = controller.keyPress(&press);
            EXPECT_EQ(reached, c.reached);
            EXPECT_EQ(taken, used && !c.reached.isEmpty());
        }
    }
    // Without closures every key goes on to the view.
    FakeView view;
    NativeCanvasController bare(view);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    EXPECT_FALSE(bare.keyPress(&space));
}

}  // namespace
}  // namespace tivorel
