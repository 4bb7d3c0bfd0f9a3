// The app as it ships: a long note typed into its card scrolls without a standing scroll bar,
// fades where it is cut off and shows a thin indicator only while the person scrolls it; a
// link card whose live page fills the canvas gets an address bar with back, forward and reload
// that act on the page, and Ctrl+L puts the caret in its address field.
#include "canvas/cardview/CardTextScrollView.h"
#include "canvas/cardview/LinkAddressView.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "tests/app/ShippedAppTest.h"
#include "tests/support/LocalPageServer.h"
#include "web/views/CanvasWebView.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWheelEvent>

namespace tivorel {
namespace {

using CardTextAndAddressBarApp = test::ShippedAppTest;

TEST_F(CardTextAndAddressBarApp, ALongNoteFadesAtTheBottomAndShowsItsIndicatorOnlyWhenScrolled)
{
    // A new note, begun with a double click on an empty place of the canvas, typed long.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(150, 450));
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (NativeCardView* each : document().cardViews())
            if (each->isEditingInPlace())
                view = each;
        return view != nullptr;
    }));
    auto* editor = static_cast<NativeCardViewTextEdit*>(view->inPlaceEditor());
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    for (int i = 0; i < 30; ++i) {
        QTest::keyClicks(keys, QStringLiteral("line %1").arg(i));
        QTest::keyClick(keys, Qt::Key_Return);
    }
    CardTextScrollView* scrolling = editor->scrollView();
    ASSERT_GT(editor->verticalScrollBar()->maximum(), 0) << "the note is longer than its card";
    EXPECT_FALSE(editor->verticalScrollBar()->isVisible());
    // Typing kept the caret in sight at the end: nothing is cut off below, and the program's
    // scrolling brought no indicator.
    EXPECT_FALSE(scrolling->fadeShown());
    EXPECT_FALSE(scrolling->indicatorShown());

    // The person's wheel over the note scrolls the note, not the canvas.
    ASSERT_TRUE(test::waitUntil([&] { return view->opacity() == 1 && view->QGraphicsItem::scale() == 1; }));
    const QPoint overText = onScreen(view, QPointF(view->frame().width() / 2, view->frame().height() / 2));
    ASSERT_EQ(document().cardUnder(scroll()->mapToScene(overText)), view);
    const int before = editor->verticalScrollBar()->value();
    QWheelEvent wheel(overText, viewport()->mapToGlobal(overText), QPoint(), QPoint(0, 360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &wheel);
    EXPECT_LT(editor->verticalScrollBar()->value(), before);
    EXPECT_TRUE(scrolling->indicatorShown());
    EXPECT_TRUE(scrolling->fadeShown()) << "the end of the note is now cut off";
    EXPECT_TRUE(test::waitUntil([&] { return !scrolling->indicatorShown(); }, 10000));
}

TEST_F(CardTextAndAddressBarApp, TheLivePagesAddressBarGoesBackAndForwardAndCtrlLTypesAnAddress)
{
    test::LocalPageServer server;
    ASSERT_TRUE(server.isListening());
    server.pages.insert(QStringLiteral("/first"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>First</title></head><body>one</body></html>"));
    server.pages.insert(QStringLiteral("/second"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Second</title></head><body>two</body></html>"));
    const VelmCard link{.kind = CardKind::link, .title = QStringLiteral("Pages"),
                        .body = server.address(QStringLiteral("/first")), .x = 900, .y = 500, .width = 420,
                        .height = 320};
    NativeCardView* view = addCardAndWaitForItsView(link);
    ASSERT_TRUE(view);
    scroll()->showCanvas(view->sceneBoundingRect().center());
    EXPECT_EQ(view->addressView(), nullptr) << "a resting card draws its address";

    // Clicked, the card goes live; its page fills the card, without a bar.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, QPointF(view->frame().width() / 2, 120)));
    CanvasWebView* page = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (page = qobject_cast<CanvasWebView*>(view->liveWidget())) != nullptr; }));
    EXPECT_EQ(view->addressView(), nullptr);
    // Grown to fill the canvas (its expand mark), the page gets its toolbar above it.
    view->toggleExpanded();
    ASSERT_TRUE(test::waitUntil([&] { return view->isExpanded() && !view->isGliding(); }));
    LinkAddressView* bar = view->addressView();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return page->title() == QStringLiteral("First"); }, 30000));
    ASSERT_TRUE(test::waitUntil([&] { return !bar->isLoading(); }, 10000));
    EXPECT_FALSE(bar->backButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());

    // Ctrl+L, with the focus on the canvas: the address is there to be typed over.
    scroll()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(bar->isEditingAddress());
    ASSERT_TRUE(test::waitUntil([&] { return bar->editor()->hasFocus(); }));
    bar->editor()->setText(server.address(QStringLiteral("/second")));
    QTest::keyClick(bar->editor(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return page->title() == QStringLiteral("Second"); }, 30000));
    ASSERT_TRUE(test::waitUntil([&] { return bar->backButton()->isEnabled(); }, 10000));
    EXPECT_FALSE(bar->forwardButton()->isEnabled());

    // Back, then forward again, through the bar's buttons.
    bar->backButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->title() == QStringLiteral("First"); }, 30000));
    ASSERT_TRUE(test::waitUntil([&] { return bar->forwardButton()->isEnabled(); }, 10000));
    bar->forwardButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->title() == QStringLiteral("Second"); }, 30000));
    EXPECT_TRUE(test::waitUntil([&] { return bar->address().endsWith(QStringLiteral("/second")); }, 10000));

    // Back in its place, the page fills the card again and the bar goes.
    view->toggleExpanded();
    ASSERT_TRUE(test::waitUntil([&] { return !view->isExpanded() && !view->isGliding(); }));
    EXPECT_EQ(view->addressView(), nullptr);
}

}  // namespace
}  // namespace tivorel
