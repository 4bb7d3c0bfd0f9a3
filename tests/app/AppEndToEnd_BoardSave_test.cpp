#include "app/AppComposition.h"
#include "app/TivorelAppDelegate.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/persistence/BoardsFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "window/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace tivorel {
namespace {

// The canvas list is written in the background; a quit the moment after a canvas is made
// still finds it on disk, before anything else lets the write finish.
TEST(AppEndToEndBoardSave, AQuitRightAfterMakingACanvasLeavesItInTheList)
{
    test::TempStorage storage;
    AppComposition app(QDir(storage.path()).absolutePath());
    app.showAndRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    VelmStore& store = app.store();
    const QList<VelmBoard> before = store.boards();
    store.boardOps().creation().addBoard(std::nullopt);
    const auto isNew = [&](const VelmBoard& board) {
        return std::none_of(before.begin(), before.end(), [&](const VelmBoard& b) { return b.id == board.id; });
    };
    const auto made = std::find_if(store.boards().begin(), store.boards().end(), isNew);
    ASSERT_NE(made, store.boards().end());
    const QUuid madeID = made->id;

    // Only a guard against hanging the run if the quit never arrives; 99 fails the check below.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    app.delegate().requestQuit();
    EXPECT_EQ(QCoreApplication::exec(), 0);

    const auto onDisk = BoardsFile::decode(test::contents(store.boardsURL()));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_TRUE(std::any_of(onDisk->begin(), onDisk->end(), [&](const VelmBoard& b) { return b.id == madeID; }));
}

}  // namespace
}  // namespace tivorel
