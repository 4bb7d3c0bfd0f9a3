// The app as it ships, started on a library that holds a folder linked in from elsewhere, a
// FIFO and a canvas whose stored folder climbs out of the library: it starts, and nothing beside
// the data folder changes.
#include "app/AppComposition.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tivorel {
namespace {


TEST(AppEndToEndConfinement, ALibraryWithLinksAFifoAndAStrayFolderStartsAndTouchesNothingOutside)
{
    test::TempStorage storage;
    QTemporaryDir decoy;
    ASSERT_TRUE(test::writeFile(decoy.filePath(QStringLiteral("secret.md")), "outside secret"));
    ASSERT_TRUE(test::writeFile(decoy.filePath(QStringLiteral("inner/deep.md")), "outside secret, deeper"));
    const QString library = storage.libraryRoot();
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Real")));
    ASSERT_TRUE(QFile::link(decoy.path(), library + QStringLiteral("/Linked")));
    ASSERT_TRUE(QFile::link(decoy.path(), library + QStringLiteral("/Real/OutsideSub")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(library + QStringLiteral("/Real/pipe.md")).constData(), 0600), 0);
    const QByteArray boards = "[{\"id\":\"BBBBBBBB-0000-0000-0000-000000000001\",\"name\":\"Old\",\"folderPath\":\""
                              + (library + QStringLiteral("/..")).toUtf8()
                              + "\",\"role\":\"canvas\",\"isPinned\":false}]";
    for (const char* name : {"boards.json", "boards.backup.json"})
        ASSERT_TRUE(test::writeFile(storage.filePath(QString::fromLatin1(name)), boards));
    const auto before = test::listingWithChecksums(decoy.path());

    auto app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
    app->showAndRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
    const VelmStore& store = app->store();
    ASSERT_TRUE(test::waitUntil([&] {
        return std::any_of(store.boards().cbegin(), store.boards().cend(),
                           [](const VelmBoard& b) { return b.name == QStringLiteral("Real"); });
    }));

    EXPECT_EQ(test::listingWithChecksums(decoy.path()), before);
    EXPECT_FALSE(QFileInfo::exists(storage.filePath(VelmStore_CanvasFolders::markerFileName)));
    const QString realLibrary = QFileInfo(library).canonicalFilePath();
    for (const VelmBoard& board : store.boards()) {
        if (board.folderPath) {
            EXPECT_TRUE(QFileInfo(*board.folderPath).canonicalFilePath().startsWith(realLibrary + u'/'))
                << board.name.toStdString();
        }
    }
    for (const VelmCard& card : store.cards()) {
        EXPECT_FALSE(card.body.contains(QStringLiteral("outside secret")));
        if (card.filePath) {
            EXPECT_NE(QFileInfo(*card.filePath).absolutePath(), QDir::cleanPath(storage.path()));
        }
    }

    app->store().flushPersistence();
    app.reset();
    EXPECT_EQ(test::listingWithChecksums(decoy.path()), before);
}

}  // namespace
}  // namespace tivorel
