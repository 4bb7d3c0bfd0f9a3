#include "window/MainWindow.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The app hands the store over, applies the appearance and asks for an update check each time
// the main window comes on screen, so a window closed and brought back runs it all again.
TEST(AppScenes, TheMainWindowSaysEachTimeItComesOnScreen)
{
    MainWindow window;
    QSignalSpy shown(&window, &MainWindow::shown);
    QSignalSpy closing(&window, &MainWindow::closing);
    window.show();
    EXPECT_EQ(shown.count(), 1);
    window.show();  // already on screen: nothing new
    EXPECT_EQ(shown.count(), 1);

    window.close();
    EXPECT_EQ(closing.count(), 1);
    window.show();
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tivorel"));
}

}  // namespace
}  // namespace tivorel
