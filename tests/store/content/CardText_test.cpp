#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct CardTextTest : ::testing::Test
{
    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
};

TEST_F(CardTextTest, UnchangedBodyAndIdsWriteNothing)
{
    const QUuid id = store.addNote(QStringLiteral("a\nb"));
    const int before = store.publications;
    store.cardText().updateTextDocument(id, QStringLiteral("a\nb"), store.card(id).textBlockIDs, true);
    EXPECT_EQ(store.publications, before);
    EXPECT_TRUE(store.historyWrites.isEmpty());
    EXPECT_TRUE(store.exampleChecks.isEmpty());
}

TEST_F(CardTextTest, IdsFollowTheLineCountAndOnlyRealEditsReachHistory)
{
    const QUuid id = store.addNote(QStringLiteral("a\nb"));
    const QList<QUuid> ids = *store.card(id).textBlockIDs;

    // Same body, no ids: every line gets a fresh id, but the text did not change.
    store.cardText().updateTextDocument(id, QStringLiteral("a\nb"), std::nullopt, true);
    EXPECT_EQ(store.card(id).textBlockIDs->size(), 2);
    EXPECT_NE(store.card(id).textBlockIDs->first(), ids.first());
    EXPECT_TRUE(store.historyWrites.isEmpty());

    // More ids than lines are cut; more lines than ids get fresh ones.
    store.cardText().updateTextDocument(id, QStringLiteral("a"), ids, true);
    EXPECT_EQ(*store.card(id).textBlockIDs, ids.mid(0, 1));
    store.cardText().updateTextDocument(id, QStringLiteral("a\nb\nc"), ids, false);
    EXPECT_EQ(store.card(id).textBlockIDs->mid(0, 2), ids);
    EXPECT_EQ(store.card(id).textBlockIDs->size(), 3);
    // Text from the phone changes the card but not its history.
    EXPECT_EQ(store.historyWrites.size(), 1);
}

TEST_F(CardTextTest, TypingOnTheCanvasReachesHistory)
{
    const QUuid id = store.addNote(QStringLiteral("a"));
    VelmCard card = store.card(id);
    card.width += 10;
    store.cardText().update(card);
    EXPECT_TRUE(store.historyWrites.isEmpty());
    card.body = QStringLiteral("ab");
    store.cardText().update(card);
    EXPECT_EQ(store.historyWrites, QList<QUuid>{id});
}

TEST_F(CardTextTest, OtherKindsTakeNoBody)
{
    VelmCard link{.kind = CardKind::link, .body = QStringLiteral("https://a.example")};
    const QUuid id = store.add(link);
    store.cardText().updateTextDocument(id, QStringLiteral("x"), std::nullopt, true);
    store.cardText().updateTextBody(id, QStringLiteral("x"));
    EXPECT_EQ(store.card(id).body, QStringLiteral("https://a.example"));
}

TEST_F(CardTextTest, OneEditorSessionUndoesAndRedoesExactlyWithItsFile)
{
    const QUuid id = store.addNote(QStringLiteral("first\nsecond"), QStringLiteral("first.md"));
    const QList<QUuid> openedIDs = *store.card(id).textBlockIDs;
    VelmCard pending = store.card(id);
    pending.agentPending = true;
    pending.timesQuiet = true;
    store.setCards({pending});

    // Typing inserts a line at the top; the editor keeps the ids with their lines.
    QList<QUuid> typed = openedIDs;
    typed.prepend(QUuid::createUuid());
    store.cardText().updateTextDocument(id, QStringLiteral("new\nfirst\nsecond"), typed, true);
    EXPECT_FALSE(store.card(id).agentPending.has_value());
    EXPECT_FALSE(store.card(id).timesQuiet.has_value());
    store.cardText().commitTextEdit(id, QStringLiteral("first\nsecond"), QStringLiteral("new\nfirst\nsecond"),
                                    openedIDs);
    ASSERT_TRUE(store.undoManager().canUndo());
    EXPECT_EQ(store.undoManager().undoActionName(), L("编辑文字"));

    store.undoManager().undo();
    EXPECT_EQ(store.card(id).body, QStringLiteral("first\nsecond"));
    EXPECT_EQ(*store.card(id).textBlockIDs, openedIDs);
    EXPECT_EQ(store.fileOnDisk(id), QStringLiteral("first\nsecond"));

    store.undoManager().redo();
    EXPECT_EQ(store.card(id).body, QStringLiteral("new\nfirst\nsecond"));
    EXPECT_EQ(*store.card(id).textBlockIDs, typed);
    EXPECT_EQ(store.fileOnDisk(id), QStringLiteral("new\nfirst\nsecond"));
    EXPECT_EQ(store.undoManager().undoActionName(), L("编辑文字"));
}

TEST_F(CardTextTest, CommitWithoutChangeOrDuringAgentWriteLeavesNoStep)
{
    const QUuid id = store.addNote(QStringLiteral("a"));
    store.cardText().commitTextEdit(id, QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_FALSE(store.undoManager().canUndo());
    store.agentDepth = 1;
    store.cardText().updateTextDocument(id, QStringLiteral("b"), std::nullopt, true);
    store.cardText().commitTextEdit(id, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(store.card(id).body, QStringLiteral("b"));
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(CardTextTest, ReplaceBodyUndoPutsEveryIdBackOnItsLine)
{
    const QUuid id = store.addNote(QStringLiteral("a\nb\nc"));
    const QList<QUuid> ids = *store.card(id).textBlockIDs;
    store.cardText().replaceBody(id, QStringLiteral("b\nc"), ids.mid(1), QStringLiteral("删除待办"));
    EXPECT_EQ(*store.card(id).textBlockIDs, ids.mid(1));
    store.undoManager().undo();
    EXPECT_EQ(store.card(id).body, QStringLiteral("a\nb\nc"));
    EXPECT_EQ(*store.card(id).textBlockIDs, ids);
    store.undoManager().redo();
    EXPECT_EQ(*store.card(id).textBlockIDs, ids.mid(1));
}

TEST_F(CardTextTest, UpdateKeepsFloatFrameAndStampsOnlyTextChanges)
{
    const QUuid id = store.addNote(QStringLiteral("a"));
    VelmCard changed = store.card(id);
    changed.tags = {QStringLiteral("t")};
    changed.editedAt = 5;
    changed.floatFrame = FloatFrame{1, 2, 3, 4};
    store.cardText().update(changed);
    EXPECT_EQ(store.card(id).editedAt, 5);
    EXPECT_FALSE(store.card(id).floatFrame.has_value());

    changed = store.card(id);
    changed.title = QStringLiteral("new title");
    store.cardText().update(changed);
    EXPECT_GT(*store.card(id).editedAt, 5);
}

}  // namespace
}  // namespace tivorel
