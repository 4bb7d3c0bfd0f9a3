#include "app/TivorelAppDelegate.h"
#include "store/core/Preferences.h"
#include "tests/support/TestEnvironment.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

void hideAllWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->hide();
}

TEST(TivorelAppDelegate, ClosingTheMainWindowIsRememberedForTheTips)
{
    test::TempStorage storage;
    const QString settingsFile = storage.filePath(QStringLiteral("settings.ini"));
    {
        Preferences preferences(settingsFile);
        TivorelAppDelegate delegate;
        delegate.rememberWindowClosedOnce = [&preferences] { preferences.setWindowClosedOnce(true); };

        delegate.windowWillClose(QStringLiteral("Settings"));
        delegate.windowWillClose(QStringLiteral("Tivorel Help"));
        EXPECT_FALSE(preferences.windowClosedOnce());
        delegate.windowWillClose(QStringLiteral("Tivorel"));
        EXPECT_TRUE(preferences.windowClosedOnce());
    }
    EXPECT_TRUE(Preferences(settingsFile).windowClosedOnce());

    // The main window named after the canvas on screen is still the main window.
    Preferences again(storage.filePath(QStringLiteral("again.ini")));
    TivorelAppDelegate delegate;
    delegate.rememberWindowClosedOnce = [&again] { again.setWindowClosedOnce(true); };
    delegate.windowWillClose(QStringLiteral("随手放 — Tivorel"));
    EXPECT_TRUE(again.windowClosedOnce());
}

TEST(TivorelAppDelegate, TheWindowReportDescribesTheFirstVisibleWindow)
{
    hideAllWindows();
    EXPECT_EQ(TivorelAppDelegate::windowChromeReport(), QStringList{QStringLiteral("WINDOW-DEBUG no visible window")});

    MainWindow window;
    window.show();
    const QStringList report = TivorelAppDelegate::windowChromeReport();
    ASSERT_EQ(report.size(), 9) << qPrintable(report.join(QLatin1Char('\n')));
    EXPECT_TRUE(report[0].startsWith(QStringLiteral("WINDOW-DEBUG frame=")));
    EXPECT_TRUE(report[1].contains(QStringLiteral(" titlebarHeight=")));
    EXPECT_TRUE(report[2].contains(QStringLiteral("delegate=tivorel::MainWindow")));
    EXPECT_TRUE(report[3].startsWith(QStringLiteral("WINDOW-DEBUG contentView=QWidget")));
    for (int i = 4; i < 9; ++i)
        EXPECT_TRUE(report[i].startsWith(QStringLiteral("WINDOW-DEBUG probe x="))) << qPrintable(report[i]);
}

TEST(TivorelAppDelegate, QuittingPublishesEditsFlushesOnceAndThenEndsTheLoop)
{
    // The shipped app has no web sessions to wind down, so the quit goes straight through.
    TivorelAppDelegate delegate;
    QStringList steps;
    QObject::connect(&delegate, &TivorelAppDelegate::panelSaveBeforeQuit, [&] { steps << QStringLiteral("edits"); });
    delegate.flushPersistence = [&] { steps << QStringLiteral("flush"); };

    // Only a guard against hanging the run if the quit never arrives; 99 fails the check below.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    delegate.requestQuit();
    EXPECT_TRUE(delegate.isWaitingToTerminate());
    // Closing the last window while quitting, or a second signal, asks again.
    delegate.requestQuit();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("edits"), QStringLiteral("flush")}));

    // The app's own loop, as the quit ends it.
    const int status = QCoreApplication::exec();
    steps << QStringLiteral("exit");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("edits"), QStringLiteral("flush"), QStringLiteral("exit")}));
}

}  // namespace
}  // namespace tivorel
