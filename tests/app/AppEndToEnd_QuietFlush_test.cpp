#include "app/AppComposition.h"
#include "app/TivorelAppDelegate.h"
#include "store/content/CardContentHost.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_Snapshots.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tivorel {
namespace {


// Leaving the window for another app flushes everything; with nothing changed since, it
// writes nothing.
TEST(AppEndToEndQuietFlush, LeavingTheAppWithNothingChangedWritesNothing)
{
    test::TempStorage storage;
    const QString folder = QDir(storage.path()).absolutePath();
    {
        AppComposition app(folder);
        app.showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
        CardContentHost& host = app.store();
        host.appendTextCard(QStringLiteral("a note"), QPointF(20, 20), std::nullopt, std::nullopt);
        app.delegate().applicationDidResignActive();
    }
    AppComposition app(folder);
    app.showAndRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    // The look at the folders after the first frame may still change what is written.
    ASSERT_TRUE(test::waitUntil([&] { return !app.store().library().isCatchingUpWithFolders(); }, 20000));
    app.store().library().snapshots().waitForCopies();
    // What showing the window changed (its view, say) is written by the first flush.
    app.delegate().applicationDidResignActive();
    app.store().waitForPendingWrites();
    const auto before = test::fileStamps(folder);
    app.delegate().applicationDidResignActive();
    app.delegate().applicationDidResignActive();
    EXPECT_EQ(test::fileStamps(folder), before);
}

}  // namespace
}  // namespace tivorel
