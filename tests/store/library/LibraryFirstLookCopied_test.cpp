// A library copied while the app was closed gives every file a new identity and date: the look
// after the first paint takes each folder's many changed notes in a step that publishes the
// cards a fixed number of times, however many notes the folder holds.
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

std::unique_ptr<VelmStore> openCopiedTestStore(const test::TempStorage& storage, bool leavesLookToTheWindow)
{
    return std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), true,
        [leavesLookToTheWindow](VelmStore& store) { store.library().leavesFirstLookToTheWindow = leavesLookToTheWindow; },
        std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
}

// The publications of the card list the look made while it looked at one folder of n notes,
// all copied over (new identity, new date) while the app was closed.
struct CopiedLook
{
    int publicationsInFolderStep = 0;
    qsizetype cardsBefore = 0;
    qsizetype cardsAfter = 0;
    qsizetype distinctPaths = 0;
};

CopiedLook lookAtCopiedFolder(int n)
{
    test::TempStorage storage;
    const QString folder = QDir::cleanPath(QDir(storage.libraryRoot()).filePath(QStringLiteral("Notes")));
    for (int i = 0; i < n; ++i)
        test::put(folder + QStringLiteral("/Note %1.md").arg(i), QStringLiteral("Note %1\n").arg(i).toUtf8());
    {
        auto first = openCopiedTestStore(storage, false);
        first->flushPersistence();
    }
    // Copied over: each file is written anew under its name, so it gets another identity and date.
    for (int i = 0; i < n; ++i) {
        const QString path = folder + QStringLiteral("/Note %1.md").arg(i);
        const QString copy = path + QStringLiteral(".copy");
        EXPECT_TRUE(QFile::copy(path, copy));
        EXPECT_TRUE(QFile::remove(path));
        EXPECT_TRUE(QFile::rename(copy, path));
    }

    auto store = openCopiedTestStore(storage, true);
    CopiedLook look;
    look.cardsBefore = store->cards().size();
    bool inFolderStep = false;
    int revisionAtStepStart = store->cardsRevision();
    QObject::connect(&store->library().folderScan(), &VelmStore_FolderScan::foldersScanned, store.get(),
                     [&](const QStringList& folders) {
                         if (folders.contains(folder) && store->library().isCatchingUpWithFolders()) {
                             look.publicationsInFolderStep = store->cardsRevision() - revisionAtStepStart;
                             inFolderStep = true;
                         }
                         revisionAtStepStart = store->cardsRevision();
                     });
    store->library().lookAtTheLibrary();
    EXPECT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }, 60000));
    EXPECT_TRUE(inFolderStep);
    look.cardsAfter = store->cards().size();
    QHash<QString, int> paths;
    for (const VelmCard& card : store->cards()) {
        if (card.filePath && QDir::cleanPath(*card.filePath).startsWith(folder + u'/'))
            ++paths[QDir::cleanPath(*card.filePath)];
    }
    look.distinctPaths = paths.size();
    return look;
}

TEST(LibraryFirstLookCopied, AFolderStepPublishesTheCardsAFixedNumberOfTimes)
{
    const CopiedLook small = lookAtCopiedFolder(3);
    constexpr int kLarge = 60;
    const CopiedLook large = lookAtCopiedFolder(kLarge);
    for (const auto& [look, n] : {std::pair{small, 3}, std::pair{large, kLarge}}) {
        // Each note keeps its one card.
        EXPECT_EQ(look.cardsAfter, look.cardsBefore) << n;
        EXPECT_EQ(look.distinctPaths, n) << n;
        EXPECT_GE(look.publicationsInFolderStep, 1) << n;
    }
    EXPECT_EQ(large.publicationsInFolderStep, small.publicationsInFolderStep);
}

}  // namespace
}  // namespace tivorel
