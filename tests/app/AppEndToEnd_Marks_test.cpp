// The inbox's sign where a person sees it in the app as it ships: on the default canvas's row
// in the sidebar and in the quick capture panel that files into it.
#include "app/AppComposition.h"
#include "app/QuickCapture.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(MarksApp, TheInboxSignShowsOnTheDefaultCanvasAndInQuickCapture)
{
    test::TempStorage storage;
    AppComposition app(QDir(storage.path()).absolutePath());
    app.window().resize(1200, 800);
    app.showAndRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));

    ASSERT_TRUE(test::waitUntil([&] {
        const QWidget* row = app.window().findChild<QWidget*>(QStringLiteral("sidebarRow:default"));
        const QLabel* mark = row ? row->findChild<QLabel*>(QStringLiteral("rowMark")) : nullptr;
        return mark && mark->isVisible() && !mark->pixmap().isNull();
    }));

    QAction* quickCapture = app.window().findChild<QAction*>(QStringLiteral("quickCapture"));
    ASSERT_NE(quickCapture, nullptr);
    quickCapture->trigger();
    QuickCapturePanel& panel = app.quickCapture();
    ASSERT_TRUE(test::waitUntil([&] { return panel.isVisible(); }));
    const QWidget* sign = panel.findChild<QWidget*>(QStringLiteral("inboxMark"));
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isVisible());
    EXPECT_EQ(sign->size(), QSize(14, 14));
    panel.cancel();
    app.store().flushPersistence();
}

}  // namespace
}  // namespace tivorel
