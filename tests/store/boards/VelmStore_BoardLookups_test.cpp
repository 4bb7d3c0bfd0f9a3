#include "tests/store/boards/BoardTestStore.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardLook.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_SubCanvases.h"
#include "store/boards/VelmStore_TemplateGroups.h"
#include "store/layout/VelmStore_Grouping.h"

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

TEST(BoardLook, AppearanceIsChosenOnceAndTheDefaultCanvasStaysPaper)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    QList<VelmBoard> boards = t.store.boards();
    boards[0].appearance = BoardAppearance::mist;
    boards[0].appearanceIsAutomatic = true;
    t.store.setBoards(boards);

    t.boards.look().setAppearance(BoardAppearance::mist, a);
    EXPECT_EQ(t.board(a).appearance, BoardAppearance::mist);
    EXPECT_FALSE(t.board(a).appearanceIsAutomatic);
    t.boards.look().setAppearance(BoardAppearance::dusk, std::nullopt);
    EXPECT_EQ(t.boards.look().appearance(std::nullopt), BoardAppearance::paper);
    EXPECT_EQ(t.boards.look().appearance(QUuid::createUuid()), BoardAppearance::paper);
    EXPECT_FALSE(t.store.undoManager().canUndo());
}

TEST(BoardLook, IconChangesAreUndoableAndMarkTheFolder)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    QList<std::pair<QString, std::optional<BoardIcon>>> marked;
    t.boards.look().setFolderIcon = [&](const QString& folder, const std::optional<BoardIcon>& icon) {
        marked.append({folder, icon});
    };
    const BoardIcon star = BoardIcon::symbol(QStringLiteral("star"), BoardTint::red);

    t.boards.look().setIcon(star, a);
    EXPECT_EQ(t.board(a).icon, star);
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked[0].first, t.folder(a));
    t.boards.look().setIcon(star, a);  // the same icon: nothing
    EXPECT_EQ(marked.size(), 1);
    t.store.undoManager().undo();
    EXPECT_FALSE(t.board(a).icon);
    EXPECT_EQ(marked.last().second, std::nullopt);
    t.store.undoManager().redo();
    EXPECT_EQ(t.board(a).icon, star);

    // The default canvas keeps its icon in the preferences.
    const BoardIcon leaf = BoardIcon::emoji(QStringLiteral("🍃"));
    t.boards.look().setIcon(leaf, std::nullopt);
    EXPECT_EQ(t.store.preferences().defaultBoardIcon(), leaf);
    t.store.undoManager().undo();
    EXPECT_FALSE(t.store.preferences().defaultBoardIcon());
    EXPECT_FALSE(t.store.preferences().settings().contains(QStringLiteral("defaultBoardIcon")));

    // An unknown canvas: nothing changes and no undo step.
    t.store.undoManager().removeAllActions();
    t.boards.look().setIcon(star, QUuid::createUuid());
    EXPECT_FALSE(t.store.undoManager().canUndo());
}

TEST(BoardLook, LibraryHintLastsSevenDaysAndTheFolderOpens)
{
    BoardTestStore t;
    const Timestamp now = t.boards.now();
    struct Case { Timestamp adopted; bool says; };
    for (const Case c : {Case{now - 604800 + 3600, true}, Case{now - 604800, false}}) {
        t.store.preferences().setDefaultLibraryAdoptedAt(c.adopted);
        EXPECT_EQ(t.boards.look().saysWhereTheLibraryIs(), c.says);
    }
    t.boards.look().stopSayingWhereTheLibraryIs();
    EXPECT_FALSE(t.store.preferences().defaultLibraryAdoptedAt());

    EXPECT_EQ(t.boards.look().libraryRootDisplayPath(), t.root());
    QStringList opened;
    t.boards.look().openFolder = [&](const QString& folder) { opened << folder; };
    const QUuid a = t.make(QStringLiteral("A"));
    QDir(t.folder(a)).removeRecursively();
    t.boards.look().openBoardFolder(a);
    EXPECT_EQ(opened, QStringList{t.folder(a)});
    EXPECT_TRUE(BoardTestStore::exists(t.folder(a)));

    BoardTestStore none(false);
    EXPECT_EQ(none.boards.look().libraryRootDisplayPath(), L("还没选"));
}

TEST(SubCanvases, MadeQuietlyOneLevelDeepWithAFolder)
{
    BoardTestStore t;
    const QUuid top = t.make(QStringLiteral("Top"));
    const auto active = t.store.activeBoardID();
    const auto sub = t.boards.subCanvases().makeSubCanvas(QStringLiteral("Top"), top);
    ASSERT_TRUE(sub);
    EXPECT_EQ(t.board(*sub).parentID, top);
    EXPECT_TRUE(t.folder(*sub).startsWith(t.folder(top) + u'/'));
    EXPECT_EQ(BoardTestStore::marker(t.folder(*sub)), BoardTestStore::idText(*sub));
    EXPECT_EQ(t.store.activeBoardID(), active);
    EXPECT_FALSE(t.store.boardAwaitingName());

    // Same name again: its own folder. Under a sub-canvas: refused.
    const auto twin = t.boards.subCanvases().makeSubCanvas(QStringLiteral("Top"), top);
    ASSERT_TRUE(twin);
    EXPECT_NE(t.folder(*twin), t.folder(*sub));
    const qsizetype count = t.store.boards().size();
    EXPECT_FALSE(t.boards.subCanvases().makeSubCanvas(QStringLiteral("Deep"), *sub));
    EXPECT_EQ(t.store.boards().size(), count);

    t.store.undoManager().undo();
    EXPECT_FALSE(t.boards.board(*twin));

    BoardTestStore none(false);
    EXPECT_FALSE(none.boards.subCanvases().makeSubCanvas(QStringLiteral("X"), std::nullopt));
}

TEST(TemplateGroups, AddsMissingNamesAndRefixesExistingOnes)
{
    BoardTestStore t;
    VelmStore_Grouping& grouping = t.store.grouping();
    t.boards.templateGroups().ensureTemplateGroups({QStringLiteral("Doing"), QStringLiteral("doing"), QString(),
                                                    QStringLiteral("  ")},
                                                   std::nullopt);
    QList<AISuggestedCluster> groups = grouping.clusters(std::nullopt);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].name, QStringLiteral("Doing"));
    EXPECT_EQ(groups[0].colorIndex, 0);
    EXPECT_EQ(groups[1].name, QStringLiteral("  "));
    EXPECT_EQ(groups[1].colorIndex, 1);
    EXPECT_EQ(groups[0].fixed, true);

    groups[0].fixed.reset();
    AISuggestedCluster spaced;
    spaced.name = QStringLiteral(" plan ");
    AISuggestedCluster plan;
    plan.name = QStringLiteral("PLAN");
    groups << spaced << plan;
    grouping.commitClusters(groups, std::nullopt);
    t.boards.templateGroups().refixTemplateGroups({QStringLiteral(" Plan\t"), QStringLiteral("doing")}, std::nullopt);
    groups = grouping.clusters(std::nullopt);
    EXPECT_EQ(groups[0].fixed, true);
    EXPECT_FALSE(groups[2].fixed);
    EXPECT_EQ(groups[3].fixed, true);
}

TEST(BoardSummary, CountsLatestActivityAndRebuildsAfterChanges)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    EXPECT_EQ(t.boards.summary().boardSummary(a), BoardSummary{});
    VelmCard card;
    card.boardID = a;
    card.createdAt = 100;
    card.editedAt = 200;
    LinkVisit visit;
    visit.url = QStringLiteral("https://a.example");
    visit.visitedAt = 300;
    card.linkHistory = QList<LinkVisit>{visit};
    t.store.setCards({card});
    EXPECT_EQ(t.boards.summary().boardSummary(a), (BoardSummary{1, 300.0}));
    VelmCard other;
    other.boardID = a;
    other.createdAt = 50;
    t.store.setCards({card, other});
    EXPECT_EQ(t.boards.summary().boardSummary(a).count, 2);
    EXPECT_EQ(t.boards.summary().nameOfBoard(QUuid::createUuid()), t.boards.creation().defaultBoardName());
}

TEST(BoardSummary, MoveTargetsListTopLevelCanvasesWithTheirChildren)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    const QUuid b = t.make(QStringLiteral("B"), a);
    const QUuid c = t.make(QStringLiteral("C"), a);
    QList<VelmBoard> boards = t.store.boards();
    for (VelmBoard& board : boards) {
        if (board.id == c)
            board.role = VelmBoard::Role::aiWorkspace;
    }
    boards << VelmBoard::make(QUuid::createUuid(), QStringLiteral("Bin"), std::nullopt, std::nullopt,
                              VelmBoard::Role::recentlyDeleted);
    t.store.setBoards(boards);
    const QString inbox = t.boards.creation().defaultBoardName();
    const QString sep = QStringLiteral(" \u203A ");
    struct Case { std::optional<QUuid> source; QList<BoardMatch> expected; };
    const std::vector<Case> cases{
        {a, {{std::nullopt, inbox}, {b, "A" + sep + "B"}, {c, "A" + sep + "C"}}},
        {std::nullopt, {{a, "A"}, {b, "A" + sep + "B"}, {c, "A" + sep + "C"}}},
        {b, {{std::nullopt, inbox}, {a, "A"}, {c, "A" + sep + "C"}}},
    };
    for (const Case& k : cases) {
        QList<BoardMatch> got = t.boards.summary().boardsCardsCanMoveTo(k.source);
        // Children are listed in stored order; compare as sets of the right length.
        EXPECT_EQ(got.size(), k.expected.size());
        for (const BoardMatch& m : k.expected)
            EXPECT_TRUE(got.contains(m)) << qPrintable(m.name);
    }
}

TEST(BoardSummary, MarqueeSelectsStrictOverlapsEitherWay)
{
    BoardTestStore t;
    VelmCard inside;
    inside.x = 150;
    inside.y = 220;
    inside.width = 20;
    inside.height = 20;
    VelmCard touching;
    touching.x = 300;
    touching.y = 200;
    touching.width = 50;
    touching.height = 50;
    t.store.setCards({inside, touching});
    t.boards.summary().selectCards(CanvasViewport{300, 300, -200, -100}, false);
    EXPECT_EQ(t.store.multiSelection(), QSet<QUuid>{inside.id});
    t.boards.summary().selectCards(CanvasViewport{100, 200, 200, 100}, false);
    EXPECT_EQ(t.store.multiSelection(), QSet<QUuid>{inside.id});
    t.boards.summary().selectCards(CanvasViewport{900, 900, 10, 10}, true);
    EXPECT_EQ(t.store.multiSelection(), QSet<QUuid>{inside.id});
    t.boards.summary().selectCards(CanvasViewport{900, 900, 10, 10}, false);
    EXPECT_TRUE(t.store.multiSelection().isEmpty());
}

TEST(BoardSummary, MarqueeCatchesOnlyTheCardsTheSearchFilterShows)
{
    BoardTestStore t;
    VelmCard link{.kind = CardKind::link, .body = QStringLiteral("https://example.com"), .x = 0, .y = 0,
                  .width = 50, .height = 50};
    VelmCard note{.kind = CardKind::text, .body = QStringLiteral("hidden by the filter"), .x = 60, .y = 0,
                  .width = 50, .height = 50};
    t.store.setCards({link, note});
    t.store.setQuery(QStringLiteral("/link"));
    ASSERT_EQ(t.store.visibleCards().size(), 1);

    t.boards.summary().selectCards(CanvasViewport{-10, -10, 200, 100}, false);
    EXPECT_EQ(t.store.multiSelection(), QSet<QUuid>{link.id});
}

TEST(BoardSummary, RevealSwitchesCanvasAndFocusesTheCard)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    t.store.setActiveBoardID(std::nullopt);
    VelmCard card;
    card.boardID = a;
    t.store.setCards({card});
    QString query = QStringLiteral("find");
    t.boards.selection().clearSearch = [&] { query.clear(); };
    t.boards.summary().query = [&] { return query; };
    t.boards.summary().setQuery = [&](const QString& q) { query = q; };

    t.boards.summary().reveal(card.id, a);
    EXPECT_EQ(t.store.activeBoardID(), a);
    EXPECT_EQ(query, QStringLiteral("find"));
    EXPECT_EQ(t.store.selectedID(), card.id);
    ASSERT_TRUE(t.store.cardFocusRequest());
    const qint64 token = t.store.cardFocusRequest()->token;

    t.store.setActiveBoardID(std::nullopt);
    t.boards.summary().revealCard(card.id);
    EXPECT_EQ(t.store.activeBoardID(), a);
    EXPECT_TRUE(query.isEmpty());
    EXPECT_EQ(t.store.cardFocusRequest()->token, token + 1);

    t.boards.summary().revealCard(QUuid::createUuid());
    EXPECT_EQ(t.store.cardFocusRequest()->token, token + 1);
}

}  // namespace
}  // namespace tivorel::test
