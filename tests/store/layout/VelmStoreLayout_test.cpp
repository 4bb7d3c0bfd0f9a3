// The canvas layout on the real store: groups, moves, tidy and undo with the store's own files,
// and what the store's setters and flush do for the layout features.
#include "store/core/VelmStore.h"

#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/layout/LayoutStatesFile.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/layout/VelmStore_GroupingMoves.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutSaves.h"
#include "store/layout/VelmStore_LayoutTidy.h"
#include "store/layout/VelmStore_Selection.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::contents;

const QString kDefaultCanvas = QStringLiteral("default");

QUuid cardID(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

VelmCard card(int n, double x, double y, std::optional<QUuid> board = std::nullopt)
{
    VelmCard c;
    c.id = cardID(n);
    c.x = x;
    c.y = y;
    c.width = 100;
    c.height = 50;
    c.boardID = board;
    c.createdAt = 100 + n;
    return c;
}

// A data folder with its own settings file; stores start on it headless, as the app starts.
struct LayoutStoreFixture
{
    LayoutStoreFixture() { Localized::setLanguage(ResolvedLanguage::chinese); }

    test::TempStorage storage;
    QString settingsPath = storage.filePath(QStringLiteral("settings.ini"));

    std::unique_ptr<VelmStore> start()
    {
        auto store = std::make_unique<VelmStore>(storage.path(), storage.libraryRoot(), false,
                                                 std::make_unique<Preferences>(settingsPath));
        // One registration, one undo step.
        store->undoManager().setGroupsByEvent(false);
        return store;
    }
    LayoutStates layoutStatesOnDisk() const
    {
        return LayoutStatesFile::decode(contents(storage.filePath(QStringLiteral("layout-states.json"))))
            .value_or(LayoutStates{});
    }
};

QPointF at(const VelmStore& store, int n)
{
    const std::optional<VelmCard> c = store.card(cardID(n));
    return c ? QPointF(c->x, c->y) : QPointF(-1, -1);
}

QHash<int, QPointF> positions(const VelmStore& store, int count)
{
    QHash<int, QPointF> result;
    for (int n = 1; n <= count; ++n)
        result.insert(n, at(store, n));
    return result;
}

TEST(VelmStoreLayout, GroupMoveTidyAndUndoAreWrittenAndReadBack)
{
    LayoutStoreFixture f;
    auto store = f.start();
    store->setCards({card(1, 0, 0), card(2, 400, 300), card(3, 900, 60)});

    // Grouping the picked cards publishes the group on the canvas on screen.
    store->setMultiSelection({cardID(1), cardID(2)});
    store->grouping().groupSelectedCards();
    ASSERT_EQ(store->aiClusters().size(), 1);
    const AISuggestedCluster group = store->aiClusters().first();
    EXPECT_EQ(group.cardIDs, (QList<QUuid>{cardID(1), cardID(2)}));
    EXPECT_EQ(store->aiClusterStates().value(kDefaultCanvas), store->aiClusters());
    EXPECT_TRUE(store->multiSelection().isEmpty());

    // Moving the group moves its cards and only them.
    const QHash<int, QPointF> grouped = positions(*store, 3);
    store->groupingMoves().moveCluster(group.id, 50, 20);
    EXPECT_EQ(at(*store, 1), grouped.value(1) + QPointF(50, 20));
    EXPECT_EQ(at(*store, 2), grouped.value(2) + QPointF(50, 20));
    EXPECT_EQ(at(*store, 3), grouped.value(3));
    const QHash<int, QPointF> moved = positions(*store, 3);

    // Tidying writes the layout state at once, remembering where the cards stood.
    store->layoutTidy().tidy();
    EXPECT_TRUE(store->isTidied());
    EXPECT_NE(positions(*store, 3), moved);
    LayoutStates onDisk = f.layoutStatesOnDisk();
    EXPECT_EQ(onDisk, store->layoutStates());
    ASSERT_TRUE(onDisk.value(kDefaultCanvas).isTidied);
    const StoredCardPosition before = onDisk.value(kDefaultCanvas).loosePositions.value(cardID(3).toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(QPointF(before.x, before.y), moved.value(3));
    const QHash<int, QPointF> tidied = positions(*store, 3);

    // Undo puts the cards and the file back; the move below it undoes too.
    store->undoManager().undo();
    EXPECT_FALSE(store->isTidied());
    EXPECT_EQ(positions(*store, 3), moved);
    EXPECT_FALSE(f.layoutStatesOnDisk().value(kDefaultCanvas).isTidied);
    store->undoManager().undo();
    EXPECT_EQ(positions(*store, 3), grouped);

    // Tidied again and flushed, the next start finds everything as it was left.
    store->layoutTidy().tidy();
    EXPECT_EQ(positions(*store, 3), tidied) << "tidying the same units packs them the same way";
    const LayoutStates states = store->layoutStates();
    store->flushPersistence();
    store.reset();

    auto reloaded = f.start();
    EXPECT_EQ(reloaded->layoutStates(), states);
    EXPECT_TRUE(reloaded->isTidied());
    EXPECT_EQ(positions(*reloaded, 3), tidied);
    ASSERT_EQ(reloaded->aiClusters().size(), 1);
    EXPECT_EQ(reloaded->aiClusters().first().cardIDs, group.cardIDs);

    // Scattering on the new start puts the cards back where they were put by hand.
    reloaded->layoutTidy().scatter();
    EXPECT_FALSE(reloaded->isTidied());
    EXPECT_EQ(positions(*reloaded, 3), grouped);
}

TEST(VelmStoreLayout, AHandMoveIsSavedLaterUnlessTheFlushWritesItFirst)
{
    LayoutStoreFixture f;
    auto store = f.start();
    store->setCards({card(1, 0, 0), card(2, 400, 300)});

    store->layout().moveSelection(cardID(2), QPointF(700, 10));
    EXPECT_EQ(at(*store, 2), QPointF(700, 10));
    EXPECT_TRUE(store->layoutSaves().isLayoutStateSavePending());
    EXPECT_FALSE(QFileInfo::exists(f.storage.filePath(QStringLiteral("layout-states.json"))));

    store->flushPersistence();
    EXPECT_FALSE(store->layoutSaves().isLayoutStateSavePending());
    const StoredCardPosition put =
        f.layoutStatesOnDisk().value(kDefaultCanvas).loosePositions.value(cardID(2).toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(QPointF(put.x, put.y), QPointF(700, 10));
}

TEST(VelmStoreLayout, SelectionChangesEndInPlaceEditingOfAnotherCard)
{
    struct Case
    {
        const char* name;
        std::optional<QUuid> selectedBefore;
        std::optional<QUuid> selectedNow;
        bool keepsEditing;
    };
    // Card 1 is being edited in place in every case.
    const std::vector<Case> cases = {
        {"selecting the edited card keeps editing", std::nullopt, cardID(1), true},
        {"selecting another card ends it", cardID(1), cardID(2), false},
        {"clearing the selection ends it", cardID(1), std::nullopt, false},
        {"assigning the same other card again still ends it", cardID(2), cardID(2), false},
    };
    LayoutStoreFixture f;
    auto store = f.start();
    store->setCards({card(1, 0, 0), card(2, 400, 300)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->setEditingInPlaceCardID(std::nullopt);
        store->setSelectedID(c.selectedBefore);
        store->setEditingInPlaceCardID(cardID(1));
        store->setSelectedID(c.selectedNow);
        EXPECT_EQ(store->editingInPlaceCardID().has_value(), c.keepsEditing);
    }
}

TEST(VelmStoreLayout, RelationChangesAreWrittenAtOnceAndReadAtStart)
{
    LayoutStoreFixture f;
    const QString path = f.storage.filePath(QStringLiteral("relations.json"));
    CardRelation relation;
    relation.source.cardID = cardID(1);
    relation.target.cardID = cardID(2);
    relation.createdAt = 5;
    {
        auto store = f.start();
        store->setRelations({relation});
        EXPECT_EQ(VelmStore_LayoutSaves::decodeRelations(contents(path)), QList<CardRelation>{relation});
    }
    auto reloaded = f.start();
    EXPECT_EQ(reloaded->relations(), QList<CardRelation>{relation});
}

TEST(VelmStoreLayout, AnUnreadableLayoutFileIsKeptAsideAndStartsUntidied)
{
    LayoutStoreFixture f;
    const QString path = f.storage.filePath(QStringLiteral("layout-states.json"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"default":{"isTidied":true}})");
    }
    auto store = f.start();
    EXPECT_TRUE(store->layoutStates().isEmpty());
    EXPECT_FALSE(store->isTidied());

    store->setCards({card(1, 0, 0), card(2, 400, 300)});
    store->layoutTidy().tidy();
    EXPECT_TRUE(f.layoutStatesOnDisk().value(kDefaultCanvas).isTidied);
    const QStringList keptAside =
        QDir(f.storage.path()).entryList({QStringLiteral("layout-states-corrupt-*.json")}, QDir::Files);
    ASSERT_EQ(keptAside.size(), 1) << "the unusable file is kept beside the new one";
    EXPECT_EQ(contents(QDir(f.storage.path()).filePath(keptAside.first())), R"({"default":{"isTidied":true}})");
}

TEST(VelmStoreLayout, TheStoreAnswersTheLayoutsQuestions)
{
    LayoutStoreFixture f;
    auto store = f.start();
    store->library().useExplicitRoot(f.storage.libraryRoot());
    VelmBoard board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("读书");
    store->setBoards({board});
    CanvasLayoutHost& host = *store;

    EXPECT_EQ(host.nameOfBoard(std::nullopt), store->defaultBoardName());
    EXPECT_EQ(host.nameOfBoard(board.id), QStringLiteral("读书"));

    // A canvas without a folder gets one in the library, recorded on the canvas.
    const std::optional<QString> folder = host.folderToFileInto(board.id);
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(QFileInfo(*folder).isDir());
    EXPECT_TRUE(folder->startsWith(f.storage.libraryRoot()));
    EXPECT_EQ(store->boards().first().folderPath, folder);
    EXPECT_EQ(host.folderToFileInto(board.id), folder) << "the second time the same folder";
    EXPECT_FALSE(host.folderToFileInto(QUuid::createUuid()).has_value()) << "an unknown canvas";

    // The write of a changed card (what undoing a kept tidied text uses) stores it.
    store->setCards({card(1, 0, 0)});
    VelmCard changed = *store->card(cardID(1));
    changed.body = QStringLiteral("早先的文字");
    host.update(changed);
    EXPECT_EQ(store->card(cardID(1))->body, QStringLiteral("早先的文字"));
}

}  // namespace
}  // namespace tivorel
