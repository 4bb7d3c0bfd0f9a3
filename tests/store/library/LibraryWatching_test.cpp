// Watching the library while the app runs: a real store started the way the app starts it,
// with its folder watcher on, and the library changed by other programs.
#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/SavedCards.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace tivorel {
namespace {

using test::contents;
using test::TempStorage;
using test::writeFile;

constexpr int kWatchWaitMs = 8000;

// The store the app makes on a temporary storage folder, watcher on.
struct WatchedLibrary
{
    TempStorage storage;
    std::unique_ptr<VelmStore> store;

    WatchedLibrary() { start(); }
    void start()
    {
        store = std::make_unique<VelmStore>(
            storage.path(), storage.libraryRoot(), true,
            std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    }
    QString root() const { return QDir::cleanPath(storage.libraryRoot()); }
    QString defaultFolder() const { return *store->library().canvasFolders().boardFolderURL(std::nullopt); }
    bool hasCardFor(const QString& path) const
    {
        for (const VelmCard& card : store->cards()) {
            if (card.filePath && QDir::cleanPath(*card.filePath) == QDir::cleanPath(path))
                return true;
        }
        return false;
    }
    VelmCard addNote(const QString& body)
    {
        VelmCard card;
        card.body = body;
        store->library().textCardFiles().writeTextCardFile(card, std::nullopt, QStringLiteral("Note"));
        QList<VelmCard> cards = store->cards();
        cards << card;
        store->setCards(cards);
        return card;
    }
    bool noticeSays(const QString& text) const { return store->notice() && store->notice()->message == text; }
};

QString emptiedNotice()
{
    return L("文件库的文件夹空了或不见了，卡片都还在，Tivorel 先不写任何东西。如果你刚关掉了 iCloud 的「桌面与文稿」，文件还在 iCloud 云盘里。");
}

int inotifyInstances()
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(name)).symLinkTarget().contains(QStringLiteral("inotify")))
            ++count;
    }
    return count;
}

// The person's limit on inotify instances is small and shared with every program; a library
// with many canvases is watched through one.
TEST(LibraryWatching, ManyCanvasesShareOneWatcher)
{
    TempStorage storage;
    constexpr int kCanvases = 40;
    for (int i = 0; i < kCanvases; ++i)
        ASSERT_TRUE(QDir().mkpath(QDir(storage.libraryRoot()).filePath(QStringLiteral("Canvas %1").arg(i))));
    const int before = inotifyInstances();
    auto store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), true,
        std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    ASSERT_GE(store->boards().size(), qsizetype(kCanvases));
    EXPECT_EQ(inotifyInstances() - before, 1);

    // The one watcher still sees every canvas folder.
    const QString dropped = QDir(storage.libraryRoot()).filePath(QStringLiteral("Canvas %1/Dropped.md").arg(kCanvases - 1));
    ASSERT_TRUE(writeFile(dropped, "Arrived\n"));
    EXPECT_TRUE(test::waitUntil(
        [&] {
            for (const VelmCard& card : store->cards()) {
                if (card.filePath && QDir::cleanPath(*card.filePath) == QDir::cleanPath(dropped))
                    return true;
            }
            return false;
        },
        kWatchWaitMs));
}

// A library folder deleted and made again (a restore from a backup, a sync tool): the person
// is told while it is gone, and afterwards it is watched again and notes are written again.
TEST(LibraryWatching, ALibraryFolderThatComesBackIsWatchedAndWrittenAgain)
{
    WatchedLibrary lib;
    VelmCard note = lib.addNote(QStringLiteral("Before"));
    ASSERT_TRUE(note.filePath);
    const QString notePath = *note.filePath;
    const QString folder = lib.defaultFolder();

    ASSERT_TRUE(QDir(lib.root()).removeRecursively());
    ASSERT_TRUE(test::waitUntil([&] { return lib.store->libraryLooksEmptied(); }, kWatchWaitMs));
    EXPECT_TRUE(lib.noticeSays(emptiedNotice()));

    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(notePath, "Before"));
    ASSERT_TRUE(test::waitUntil([&] { return !lib.store->libraryLooksEmptied(); }, kWatchWaitMs));

    const QString dropped = folder + QStringLiteral("/Dropped in.md");
    ASSERT_TRUE(writeFile(dropped, "Arrived\n"));
    EXPECT_TRUE(test::waitUntil([&] { return lib.hasCardFor(dropped); }, kWatchWaitMs));

    lib.store->updateTextDocument(note.id, QStringLiteral("After"));
    lib.store->library().textCardFiles().flushAllPendingWrites();
    EXPECT_EQ(contents(notePath), QByteArray("After"));
}

// A canvas folder the person empties on purpose stops the writing as any emptied library
// does, but not in silence.
TEST(LibraryWatching, AnEmptiedFolderTellsThePerson)
{
    WatchedLibrary lib;
    for (const char* body : {"One", "Two", "Three"})
        lib.addNote(QString::fromUtf8(body));
    lib.store->library().textCardFiles().flushAllPendingWrites();
    // Every card file goes, the welcome note included.
    for (const VelmCard& card : lib.store->cards()) {
        if (card.filePath) {
            ASSERT_TRUE(QFile::remove(*card.filePath));
        }
    }
    ASSERT_TRUE(test::waitUntil([&] { return lib.store->libraryLooksEmptied(); }, kWatchWaitMs));
    EXPECT_TRUE(lib.noticeSays(emptiedNotice()));
}

// Words typed while the library looked emptied are neither written into it nor dropped: they
// reach the note's file and the cards file once the folder is back, with no flush or quit.
TEST(LibraryWatching, ChangesMadeWhileTheFolderWasGoneAreWrittenWhenItComesBack)
{
    WatchedLibrary lib;
    VelmCard note = lib.addNote(QStringLiteral("Before"));
    ASSERT_TRUE(note.filePath);
    const QString notePath = *note.filePath;
    const QString folder = lib.defaultFolder();
    lib.store->saveCardsNow();

    ASSERT_TRUE(QDir(lib.root()).removeRecursively());
    ASSERT_TRUE(test::waitUntil([&] { return lib.store->libraryLooksEmptied(); }, kWatchWaitMs));
    lib.store->updateTextDocument(note.id, QStringLiteral("Typed while it was gone"));
    EXPECT_FALSE(QFileInfo::exists(notePath)) << "nothing is written while the library looks emptied";

    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(notePath, "Before"));
    ASSERT_TRUE(test::waitUntil([&] { return !lib.store->libraryLooksEmptied(); }, kWatchWaitMs));
    EXPECT_TRUE(test::waitUntil([&] { return contents(notePath) == QByteArray("Typed while it was gone"); },
                                kWatchWaitMs));
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const QList<VelmCard> saved = test::savedCards(lib.storage.path());
            return std::any_of(saved.cbegin(), saved.cend(), [](const VelmCard& card) {
                return card.body.contains(QStringLiteral("Typed while it was gone"));
            });
        },
        kWatchWaitMs));
}

// A program that keeps adding files (a sync client, a log kept in a canvas folder) does not
// hold back the cards of the files already there.
TEST(LibraryWatching, FilesKeepArrivingAndCardsStillAppear)
{
    WatchedLibrary lib;
    const QString folder = lib.defaultFolder();
    int written = 0;
    QTimer writer;
    writer.setInterval(100);
    writer.callOnTimeout([&] {
        test::put(folder + QStringLiteral("/Trickle %1.md").arg(written, 3, 10, QLatin1Char('0')), "line\n");
        if (++written == 150)
            writer.stop();
    });
    writer.start();
    const QString first = folder + QStringLiteral("/Trickle 000.md");
    ASSERT_TRUE(test::waitUntil([&] { return lib.hasCardFor(first); }, kWatchWaitMs));
    EXPECT_TRUE(writer.isActive()) << "the card came only after the files stopped";
    writer.stop();
}

}  // namespace
}  // namespace tivorel
