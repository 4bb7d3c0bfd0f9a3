#include "tests/store/library/LibraryTestHost.h"

#include "app/Localization.h"
#include "store/library/TrashStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::writeFile;

using test::LibraryTestHost;
using test::TempStorage;

// A library on a temporary folder whose trash is a folder of its own, so nothing reaches the
// person's real trash.
struct Bin
{
    TempStorage storage;
    LibraryTestHost host{storage.filePath(QStringLiteral("Data"))};
    QString root = storage.libraryRoot();
    QString systemTrash = storage.filePath(QStringLiteral("SystemTrash"));
    QStringList recycled;

    Bin()
    {
        host.library.useExplicitRoot(root);
        host.library.canvasFolders().materializeAllBoardFoldersAndMigrate();
        QDir().mkpath(systemTrash);
        host.library.puttingBack().recycle = [this](const QString& path) {
            recycled << path;
            return QFile::rename(path, systemTrash + u'/' + QFileInfo(path).fileName());
        };
    }
    QString defaultFolder() const { return *host.library.canvasFolders().boardFolderURL(std::nullopt); }
    VelmCard addFileCard(const QString& name, CardKind kind = CardKind::text)
    {
        const QString path = defaultFolder() + u'/' + name;
        writeFile(path, "words");
        VelmCard card;
        card.kind = kind;
        card.width = 320;
        card.height = 190;
        card.filePath = path;
        QList<VelmCard> cards = host.cards();
        cards << card;
        host.setCards(cards);
        return card;
    }
    VelmStore_Deleting& deleting() { return host.library.deleting(); }
    VelmStore_PuttingBack& puttingBack() { return host.library.puttingBack(); }
    VelmStore_RecentlyDeleted& bin() { return host.library.recentlyDeleted(); }
    QString binFolder() { return *bin().recentlyDeletedBoard()->folderPath; }
};

TEST(RecentlyDeleted, DeletingMovesCardAndFileAndPuttingBackRestoresBoth)
{
    Bin lib;
    const VelmCard card = lib.addFileCard(QStringLiteral("note.md"));
    // Another file of the same name already waits in Recently Deleted.
    lib.deleting().deleteCard(lib.addFileCard(QStringLiteral("x.md")).id);
    writeFile(lib.binFolder() + QStringLiteral("/note.md"), "older");

    lib.deleting().deleteCard(card.id);
    const VelmCard* deleted = lib.host.card(card.id);
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->boardID, lib.bin().recentlyDeletedBoard()->id);
    EXPECT_EQ(*deleted->filePath, lib.binFolder() + QStringLiteral("/note 2.md"));
    EXPECT_FALSE(QFileInfo::exists(*card.filePath));
    const auto entry = lib.bin().trash().entry(card.id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->originFileName, QStringLiteral("note.md"));
    EXPECT_EQ(entry->originFolderPath, lib.defaultFolder());
    EXPECT_EQ(lib.host.movedCount, 2);

    lib.puttingBack().restoreFromTrash(card.id);
    EXPECT_EQ(lib.host.card(card.id)->boardID, std::nullopt);
    EXPECT_EQ(*lib.host.card(card.id)->filePath, *card.filePath);
    EXPECT_TRUE(QFileInfo::exists(*card.filePath));
    EXPECT_FALSE(lib.bin().trash().entry(card.id));
    EXPECT_EQ(lib.host.selected, card.id);

    // Undoing the put-back sends it again, file and all.
    lib.host.undo();
    EXPECT_EQ(lib.host.card(card.id)->boardID, lib.bin().recentlyDeletedBoard()->id);
    EXPECT_FALSE(QFileInfo::exists(*card.filePath));
}

TEST(RecentlyDeleted, ArrivingCardsTakeTheFirstFreeGridCell)
{
    Bin lib;
    QList<QUuid> ids;
    for (int i = 0; i < 3; ++i)
        ids << lib.addFileCard(QStringLiteral("n%1.md").arg(i)).id;
    for (const QUuid& id : ids)
        lib.deleting().deleteCard(id);
    // 320 wide cards: the cell at x 300 would overlap the first card by 20 points.
    const QList<QPointF> expected{{0, 0}, {600, 0}, {0, 240}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QPointF(lib.host.card(ids[i])->x, lib.host.card(ids[i])->y), expected[i]) << i;
}

TEST(RecentlyDeleted, FilesThatAreNotTheCardsOwnStayWhereTheyAre)
{
    Bin lib;
    // A card that only refers to an outside file.
    const QString outside = lib.storage.filePath(QStringLiteral("Elsewhere/report.pdf"));
    writeFile(outside, "pdf");
    VelmCard reference = lib.addFileCard(QStringLiteral("unused.md"), CardKind::file);
    QList<VelmCard> cards = lib.host.cards();
    cards.last().filePath = outside;
    cards.last().isExternalFileReference = true;
    lib.host.setCards(cards);
    // An original and its visual duplicate share one file.
    const VelmCard original = lib.addFileCard(QStringLiteral("picture.png"), CardKind::image);
    cards = lib.host.cards();
    VelmCard duplicate = original;
    duplicate.id = QUuid::createUuid();
    duplicate.isVisualDuplicate = true;
    cards << duplicate;
    lib.host.setCards(cards);

    lib.deleting().deleteCard(reference.id);
    lib.deleting().deleteCard(original.id);
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(*lib.host.card(reference.id)->filePath, outside);
    EXPECT_FALSE(lib.bin().trash().entry(reference.id)->originFileName);
    EXPECT_TRUE(QFileInfo::exists(*original.filePath)) << "the duplicate still shows this file";

    lib.puttingBack().emptyTrash(std::nullopt);
    EXPECT_EQ(lib.host.card(reference.id), nullptr);
    EXPECT_EQ(lib.host.card(original.id), nullptr);
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(*original.filePath));
    EXPECT_TRUE(lib.recycled.isEmpty());

    // Deleting the duplicate removes only the card, with an undo step, and hides no path.
    lib.deleting().deleteCard(duplicate.id);
    EXPECT_EQ(lib.host.card(duplicate.id), nullptr);
    EXPECT_TRUE(QFileInfo::exists(*original.filePath));
    lib.host.undo();
    EXPECT_NE(lib.host.card(duplicate.id), nullptr);
}

TEST(RecentlyDeleted, EmptyingRecyclesOwnFilesAndReportsRefusals)
{
    Bin lib;
    const VelmCard a = lib.addFileCard(QStringLiteral("a.md"));
    const VelmCard b = lib.addFileCard(QStringLiteral("b.md"));
    lib.deleting().deleteCard(a.id);
    lib.deleting().deleteCard(b.id);
    const QString aPath = *lib.host.card(a.id)->filePath;

    // A second deletion on Recently Deleted asks; declining changes nothing.
    lib.host.answerTrashQuestion = false;
    lib.deleting().deleteCard(a.id);
    EXPECT_EQ(lib.host.askedToTrash, QList<int>{1});
    EXPECT_NE(lib.host.card(a.id), nullptr);
    EXPECT_TRUE(QFileInfo::exists(aPath));

    lib.host.answerTrashQuestion = true;
    lib.deleting().deleteCard(a.id);
    EXPECT_EQ(lib.host.card(a.id), nullptr);
    EXPECT_FALSE(lib.bin().trash().entry(a.id));
    EXPECT_TRUE(QFileInfo::exists(lib.systemTrash + QStringLiteral("/a.md")));

    // The trash refuses: the card is gone all the same and the person is told.
    lib.puttingBack().recycle = [](const QString&) { return false; };
    lib.puttingBack().emptyTrash(std::nullopt);
    EXPECT_EQ(lib.host.card(b.id), nullptr);
    ASSERT_FALSE(lib.host.notices.isEmpty());
    EXPECT_EQ(lib.host.notices.last(), L(QStringLiteral("有几个文件没能放进废纸篓，可以在访达里手动删。")));
}

TEST(RecentlyDeleted, PuttingBackIntoAVanishedFolderUsesTheCanvasFolder)
{
    Bin lib;
    QList<VelmBoard> boards = lib.host.boards();
    VelmBoard board = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Trip"));
    board.folderPath = *lib.host.library.canvasFolders().createFolder(board, false);
    boards << board;
    lib.host.setBoards(boards);
    const QString oldFolder = *board.folderPath;
    const QString path = oldFolder + QStringLiteral("/plan.md");
    writeFile(path, "plan");
    VelmCard card;
    card.boardID = board.id;
    card.filePath = path;
    lib.host.setCards({card});
    lib.deleting().deleteCard(card.id);

    // The canvas's folder moved away in the meantime.
    const QString newFolder = lib.root + QStringLiteral("/Trip moved");
    ASSERT_TRUE(QDir().rename(oldFolder, newFolder));
    boards = lib.host.boards();
    for (VelmBoard& b : boards) {
        if (b.id == board.id)
            b.folderPath = newFolder;
    }
    lib.host.setBoards(boards);

    lib.puttingBack().restoreFromTrash(card.id);
    EXPECT_EQ(*lib.host.card(card.id)->filePath, newFolder + QStringLiteral("/plan.md"));
    EXPECT_TRUE(lib.host.notices.last().contains(QStringLiteral("Trip")));
    EXPECT_EQ(lib.host.activeBoard, board.id);
}

TEST(RecentlyDeleted, WithoutALibraryDeletingRemovesTheCardAndHidesItsFile)
{
    TempStorage storage;
    LibraryTestHost host(storage.filePath(QStringLiteral("Data")));
    VelmCard card;
    card.filePath = storage.filePath(QStringLiteral("loose.md"));
    host.setCards({card});
    host.library.deleting().deleteCard(card.id);
    EXPECT_TRUE(host.cards().isEmpty());
    EXPECT_FALSE(host.library.recentlyDeleted().recentlyDeletedBoard());
    EXPECT_TRUE(host.library.folderWatching().hiddenFilePaths().contains(*card.filePath));
    host.undo();
    EXPECT_EQ(host.cards().size(), 1);
    EXPECT_FALSE(host.library.folderWatching().hiddenFilePaths().contains(*card.filePath));
}

TEST(RecentlyDeleted, TidyingLaysPiledCardsOutOldestFirst)
{
    Bin lib;
    const VelmCard older = lib.addFileCard(QStringLiteral("a.md"));
    const VelmCard newer = lib.addFileCard(QStringLiteral("b.md"));
    lib.deleting().deleteCard(older.id);
    lib.deleting().deleteCard(newer.id);
    const int token = lib.host.layoutAnimationToken;
    lib.bin().tidyRecentlyDeletedIfPiled();
    EXPECT_EQ(lib.host.layoutAnimationToken, token) << "cards that do not overlap stay";

    QList<VelmCard> cards = lib.host.cards();
    for (VelmCard& card : cards) {
        card.x = 10;
        card.y = 10;
        card.width = 280;
    }
    lib.host.setCards(cards);
    lib.bin().tidyRecentlyDeletedIfPiled();
    EXPECT_EQ(QPointF(lib.host.card(older.id)->x, lib.host.card(older.id)->y), QPointF(0, 0));
    EXPECT_EQ(QPointF(lib.host.card(newer.id)->x, lib.host.card(newer.id)->y), QPointF(300, 0));
    EXPECT_EQ(lib.host.layoutAnimationToken, token + 1);
}

TEST(RecentlyDeleted, RepairFoldsACanvasSharingTheFolderIntoIt)
{
    Bin lib;
    const VelmCard kept = lib.addFileCard(QStringLiteral("same.md"));
    lib.deleting().deleteCard(kept.id);
    const VelmBoard bin = *lib.bin().recentlyDeletedBoard();
    // A second canvas reaches the same folder through a link; one of its cards shows the same
    // file without a trash entry, another its own file; a child canvas hangs below it.
    const QString link = lib.root + QStringLiteral("/Link");
    ASSERT_TRUE(QFile::link(*bin.folderPath, link));
    VelmBoard sharing = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Sharing"), std::nullopt, link);
    VelmBoard child = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Child"), sharing.id);
    QList<VelmBoard> boards = lib.host.boards();
    lib.host.setBoards(boards << sharing << child);
    VelmCard loser;
    loser.boardID = sharing.id;
    loser.filePath = lib.host.card(kept.id)->filePath;
    VelmCard moved;
    moved.boardID = sharing.id;
    moved.filePath = *bin.folderPath + QStringLiteral("/other.md");
    QList<VelmCard> cards = lib.host.cards();
    lib.host.setCards(cards << loser << moved);
    lib.host.activeBoard = sharing.id;
    // An entry whose card is long gone.
    TrashStore::Entry orphan;
    orphan.cardID = QUuid::createUuid();
    lib.bin().trash().add(orphan);
    writeFile(lib.host.cardsFilePath(), "[]");

    lib.bin().repairRecentlyDeletedSharingItsFolder();
    EXPECT_NE(lib.host.card(kept.id), nullptr);
    EXPECT_EQ(lib.host.card(loser.id), nullptr);
    EXPECT_EQ(lib.host.card(moved.id)->boardID, bin.id);
    EXPECT_EQ(lib.host.board(sharing.id), nullptr);
    EXPECT_EQ(lib.host.board(child.id)->parentID, std::nullopt);
    EXPECT_EQ(lib.host.activeBoard, bin.id);
    EXPECT_FALSE(lib.bin().trash().entry(orphan.cardID));
    EXPECT_EQ(LibrarySnapshots::entries(lib.host.dataFolder() + QStringLiteral("/Snapshots")).size(), 1);
    EXPECT_EQ(QDir(lib.host.dataFolder()).entryList({QStringLiteral("trash.before-repair-*.json")}).size(), 1);
}

}  // namespace
}  // namespace tivorel
