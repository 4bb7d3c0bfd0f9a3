#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "relations/TodoCardMarker.h"
#include "tests/support/TestEnvironment.h"
#include "writing/document/WritingDocument.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct ChecklistsTest : ::testing::Test
{
    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
};

TEST_F(ChecklistsTest, ItemsCarryIndentAndSubtasks)
{
    const QUuid id = store.addNote(QStringLiteral("- [ ] A\n  - [x] A1\n    - [ ] A1a\n - [ ] A2\nplain\n- [ ] B\n* [ ] no\n- [ ]no"));
    const QList<CardTodo> items = store.checklists().todos(id);
    ASSERT_EQ(items.size(), 5);
    const QList<int> indents{0, 2, 4, 1, 0};
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].indent, indents[i]) << i;
    EXPECT_TRUE(items[1].checked);
    EXPECT_EQ(items[1].text, QStringLiteral("A1"));
    QStringList subs;
    for (const CardTodo& t : store.checklists().subtasks(items[0].blockID, id))
        subs << t.text;
    EXPECT_EQ(subs, (QStringList{QStringLiteral("A1"), QStringLiteral("A1a"), QStringLiteral("A2")}));
    EXPECT_TRUE(store.checklists().subtasks(items[4].blockID, id).isEmpty());
}

TEST_F(ChecklistsTest, TickReadsBackThroughCodecAndFileAndUndoesExactly)
{
    const QUuid id = store.addNote(QStringLiteral("list\n\t- [X] done\n- [ ] open"), QStringLiteral("list.md"));
    const QList<QUuid> ids = *store.card(id).textBlockIDs;
    const QList<CardTodo> items = store.checklists().todos(id);

    EXPECT_EQ(store.checklists().setTodo(id, items[0].blockID, false, QStringLiteral("done")), TodoWrite::written);
    EXPECT_EQ(store.card(id).body, QStringLiteral("list\n\t- [ ] done\n- [ ] open"));
    EXPECT_EQ(store.fileOnDisk(id), store.card(id).body);
    EXPECT_FALSE(WritingDocument::decode(store.fileOnDisk(id)).blockKinds[1].checked);
    EXPECT_EQ(store.undoManager().undoActionName(), L("取消勾选"));

    EXPECT_EQ(store.checklists().setTodo(id, items[1].blockID, true, QStringLiteral("stale")), TodoWrite::cardChanged);
    EXPECT_EQ(store.checklists().setTodo(id, items[1].blockID, false, QStringLiteral("open")), TodoWrite::unchanged);

    store.undoManager().undo();
    EXPECT_EQ(store.card(id).body, QStringLiteral("list\n\t- [X] done\n- [ ] open"));
    EXPECT_EQ(*store.card(id).textBlockIDs, ids);
    store.undoManager().redo();
    EXPECT_EQ(store.fileOnDisk(id), QStringLiteral("list\n\t- [ ] done\n- [ ] open"));
    EXPECT_EQ(*store.card(id).textBlockIDs, ids);
    EXPECT_EQ(store.undoManager().undoActionName(), L("取消勾选"));
}

TEST_F(ChecklistsTest, StatusFollowsTheItems)
{
    const QUuid id = store.addNote(QStringLiteral("---\nstatus: doing\n---\n- [ ] a"));
    const CardTodo item = store.checklists().todos(id).first();
    store.checklists().setTodo(id, item.blockID, true, QStringLiteral("a"));
    EXPECT_EQ(CardProperties::status(store.card(id).body), QStringLiteral("done"));
    // The item keeps its id although the header was rewritten.
    EXPECT_EQ(store.checklists().todos(id).first().blockID, item.blockID);
    store.checklists().setTodo(id, item.blockID, false, QStringLiteral("a"));
    EXPECT_EQ(CardProperties::status(store.card(id).body), QStringLiteral("todo"));
}

TEST_F(ChecklistsTest, WholeCardTickGoesThroughTheStatus)
{
    const QUuid withStatus = store.addNote(QStringLiteral("---\nstatus: doing\n---\nwords"));
    const QUuid without = store.addNote(QStringLiteral("words"));
    EXPECT_EQ(store.checklists().setTodo(withStatus, withStatus, false, {}), TodoWrite::unchanged);
    EXPECT_EQ(store.checklists().setTodo(withStatus, withStatus, true, {}), TodoWrite::written);
    EXPECT_EQ(CardProperties::status(store.card(withStatus).body), QStringLiteral("done"));
    EXPECT_EQ(store.checklists().setTodo(without, without, true, {}), TodoWrite::cardChanged);
}

TEST_F(ChecklistsTest, AddAndDeleteKeepIdsOnTheirLinesThroughUndoAndRedo)
{
    const QUuid id = store.addNote(QStringLiteral("  - [ ] A\n    - [ ] A1\n    note\n- [ ] B\n"), QStringLiteral("l.md"));
    const QList<QUuid> ids = *store.card(id).textBlockIDs;
    const QList<CardTodo> items = store.checklists().todos(id);

    EXPECT_EQ(store.checklists().addTodo(id, items[0].blockID, std::nullopt, QStringLiteral("x")), TodoWrite::cardChanged);
    EXPECT_EQ(store.checklists().addTodo(id, std::nullopt, std::nullopt, QStringLiteral(" \n ")), TodoWrite::unchanged);
    EXPECT_EQ(store.checklists().addTodo(id, items[0].blockID, QStringLiteral("A"), QStringLiteral("new\nitem")),
              TodoWrite::written);
    EXPECT_EQ(store.card(id).body, QStringLiteral("  - [ ] A\n  - [ ] new item\n    - [ ] A1\n    note\n- [ ] B\n"));
    const QList<QUuid> added = *store.card(id).textBlockIDs;
    EXPECT_EQ(added[0], ids[0]);
    EXPECT_EQ(added.mid(2), ids.mid(1));

    EXPECT_EQ(store.checklists().addTodo(id, std::nullopt, std::nullopt, QStringLiteral("end")), TodoWrite::written);
    EXPECT_TRUE(store.card(id).body.endsWith(QStringLiteral("- [ ] B\n- [ ] end\n")));
    store.undoManager().undo();
    store.undoManager().undo();
    EXPECT_EQ(*store.card(id).textBlockIDs, ids);

    EXPECT_EQ(store.checklists().deleteTodo(id, items[0].blockID, QStringLiteral("A"), {}), TodoWrite::cardChanged);
    EXPECT_EQ(store.checklists().deleteTodo(id, items[0].blockID, QStringLiteral("A"), {QStringLiteral("A1")}),
              TodoWrite::written);
    EXPECT_EQ(store.card(id).body, QStringLiteral("    note\n- [ ] B\n"));
    EXPECT_EQ(store.card(id).textBlockIDs->first(), ids[2]);
    EXPECT_EQ(store.fileOnDisk(id), QStringLiteral("    note\n- [ ] B\n"));
    store.undoManager().undo();
    EXPECT_EQ(*store.card(id).textBlockIDs, ids);
    EXPECT_EQ(store.fileOnDisk(id), QStringLiteral("  - [ ] A\n    - [ ] A1\n    note\n- [ ] B\n"));
}

TEST_F(ChecklistsTest, MoveBlockCarriesItsIdAndUndoes)
{
    const QUuid id = store.addNote(QStringLiteral("a\nb\nc\n"));
    const QList<QUuid> ids = *store.card(id).textBlockIDs;
    for (qsizetype gap : {0, 1, 5, -1})
        EXPECT_EQ(store.checklists().moveBlock(id, 0, gap, QStringLiteral("a")), TodoWrite::unchanged) << gap;
    EXPECT_EQ(store.checklists().moveBlock(id, 0, 2, QStringLiteral("x")), TodoWrite::cardChanged);
    EXPECT_EQ(store.checklists().moveBlock(id, 0, 4, QStringLiteral("a")), TodoWrite::written);
    EXPECT_EQ(store.card(id).body, QStringLiteral("b\nc\na\n"));
    EXPECT_EQ(store.card(id).textBlockIDs->at(2), ids[0]);
    store.undoManager().undo();
    EXPECT_EQ(store.card(id).body, QStringLiteral("a\nb\nc\n"));
    EXPECT_EQ(*store.card(id).textBlockIDs, ids);
    store.undoManager().redo();
    EXPECT_EQ(store.card(id).body, QStringLiteral("b\nc\na\n"));
}

TEST_F(ChecklistsTest, TodoFaceWritesTheMarkerAndUndoesAndRedoes)
{
    const QUuid id = store.addNote(QStringLiteral("- [ ] a"), QStringLiteral("t.md"));
    EXPECT_TRUE(store.checklists().canBecomeTodoCard(id));
    store.checklists().setTodoFace(true, id);
    EXPECT_EQ(store.fileOnDisk(id), QStringLiteral("- [ ] a\n\n<!-- tivorel:todo -->"));
    EXPECT_EQ(TodoCardMarker::strip(store.fileOnDisk(id)).text, store.card(id).body);
    EXPECT_FALSE(store.checklists().canBecomeTodoCard(id));
    store.undoManager().undo();
    EXPECT_FALSE(store.card(id).face.has_value());
    EXPECT_EQ(store.fileOnDisk(id), QStringLiteral("- [ ] a"));
    store.undoManager().redo();
    EXPECT_EQ(store.card(id).face, QStringLiteral("todo"));
}

TEST(ChecklistHelpers, CheckboxAndWords)
{
    EXPECT_EQ(VelmStore_Checklists::flippingCheckbox(QStringLiteral("\t - [X] a"), false), QStringLiteral("\t - [ ] a"));
    EXPECT_EQ(VelmStore_Checklists::flippingCheckbox(QStringLiteral("- [ ] a"), true), QStringLiteral("- [x] a"));
    EXPECT_FALSE(VelmStore_Checklists::flippingCheckbox(QStringLiteral("* [ ] a"), true).has_value());
    EXPECT_EQ(VelmStore_Checklists::todoWords(QStringLiteral("  one\n\ntwo  ")), QStringLiteral("one  two"));
}

}  // namespace
}  // namespace tivorel
