#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "relations/CardProperties.h"
#include "store/records/CanvasViewState.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct CanvasTodosTest : ::testing::Test
{
    CanvasTodosTest() { Localized::setLanguage(ResolvedLanguage::chinese); }
    ~CanvasTodosTest() override { Localized::setLanguage(ResolvedLanguage::chinese); }

    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
    const QUuid board = QUuid::createUuid();

    QUuid note(const QString& body, double x, double y, std::optional<QUuid> on)
    {
        VelmCard card{.kind = CardKind::text, .body = body, .x = x, .y = y, .width = 100, .height = 100, .boardID = on};
        card.textBlockIDs = VelmStore_CardText::reconciledIDs(body, std::nullopt);
        return store.add(card);
    }
    QList<QUuid> listed(std::optional<QUuid> on)
    {
        QList<QUuid> ids;
        for (const CardTodos& entry : store.canvasTodos().todos(on))
            ids << entry.cardID;
        return ids;
    }
};

TEST_F(CanvasTodosTest, ToDosComeCardByCardInReadingOrder)
{
    const QUuid right = note(QStringLiteral("- [ ] r"), 200, 60, board);
    const QUuid left = note(QStringLiteral("- [ ] l"), 0, 0, board);
    const QUuid below = note(QStringLiteral("- [ ] b"), 0, 121, board);
    note(QStringLiteral("no items"), 0, 300, board);
    VelmCard link{.kind = CardKind::link, .body = QStringLiteral("- [ ] not a note"), .boardID = board};
    store.add(link);
    VelmCard byAgent{.kind = CardKind::text, .body = QStringLiteral("- [ ] later"), .boardID = board};
    byAgent.agentPending = true;
    store.add(byAgent);
    note(QStringLiteral("- [ ] elsewhere"), 0, 0, std::nullopt);

    // 60 points apart is one row (left to right), 61 below the row's last top is a new row.
    EXPECT_EQ(listed(board), (QList<QUuid>{left, right, below}));
    EXPECT_EQ(listed(std::nullopt).size(), 1);
}

TEST_F(CanvasTodosTest, AStatusWithoutItemsIsOneItemOfItsOwn)
{
    const QUuid done = note(QStringLiteral("---\nstatus: done\n---\n# Report"), 0, 0, board);
    const QUuid both = note(QStringLiteral("---\nstatus: todo\n---\n- [ ] step"), 300, 0, board);
    const QList<CardTodos> todos = store.canvasTodos().todos(board);
    ASSERT_EQ(todos.size(), 2);
    EXPECT_EQ(todos[0].cardID, done);
    ASSERT_EQ(todos[0].todos.size(), 1);
    EXPECT_EQ(todos[0].todos[0].blockID, done);
    EXPECT_TRUE(todos[0].todos[0].checked);
    EXPECT_TRUE(todos[0].isTodoCard);
    EXPECT_EQ(todos[1].cardID, both);
    EXPECT_EQ(todos[1].todos.size(), 1);
    EXPECT_FALSE(todos[1].isTodoCard);

    // Ticking the whole-card item sets the status.
    EXPECT_EQ(store.checklists().setTodo(done, done, false, todos[0].todos[0].text), TodoWrite::written);
    EXPECT_EQ(CardProperties::status(store.card(done).body), QStringLiteral("todo"));
}

TEST_F(CanvasTodosTest, TheListCardIsMadeOnceAndThenFilled)
{
    EXPECT_FALSE(store.canvasTodos().addTodoToTheList(board, QStringLiteral(" \n ")));
    EXPECT_TRUE(store.cards().isEmpty());

    const std::optional<QUuid> list = store.canvasTodos().addTodoToTheList(board, QStringLiteral("first"));
    ASSERT_TRUE(list);
    const VelmCard made = store.card(*list);
    EXPECT_EQ(made.body, QStringLiteral("# 待办\n- [ ] first"));
    EXPECT_EQ(made.face, QStringLiteral("todo"));
    EXPECT_EQ(made.boardID, board);
    EXPECT_EQ(QPointF(made.x, made.y), store.pasteAt + QPointF(150, 110));

    EXPECT_EQ(store.canvasTodos().addTodoToTheList(board, QStringLiteral("second\nline")), list);
    EXPECT_EQ(store.card(*list).body, QStringLiteral("# 待办\n- [ ] first\n- [ ] second line"));

    // Below an indented last item, with its indentation.
    store.cardText().updateTextBody(*list, QStringLiteral("# 待办\n- [ ] first\n  - [ ] sub"));
    store.canvasTodos().addTodoToTheList(board, QStringLiteral("third"));
    EXPECT_EQ(store.card(*list).body, QStringLiteral("# 待办\n- [ ] first\n  - [ ] sub\n  - [ ] third"));

    // Another canvas gets a list of its own.
    EXPECT_NE(store.canvasTodos().addTodoToTheList(std::nullopt, QStringLiteral("x")), list);
}

TEST_F(CanvasTodosTest, AListMadeInOneLanguageIsFoundInTheOther)
{
    const std::optional<QUuid> list = store.canvasTodos().addTodoToTheList(board, QStringLiteral("first"));
    Localized::setLanguage(ResolvedLanguage::english);
    EXPECT_EQ(store.canvasTodos().addTodoToTheList(board, QStringLiteral("second")), list);
    EXPECT_EQ(store.cards().size(), 1);
}

TEST_F(CanvasTodosTest, TickingABriefingToDoAlwaysRefreshesTheInsights)
{
    const QUuid todo = QUuid::createUuid();
    store.canvasTodos().setTodoDone(todo, true, std::nullopt);
    store.canvasTodos().setTodoDone(todo, false, board);
    ASSERT_EQ(store.briefingTicks.size(), 2);
    EXPECT_EQ(store.briefingTicks[0], std::make_tuple(todo, true, QStringLiteral("default")));
    EXPECT_EQ(std::get<2>(store.briefingTicks[1]), boardKey(board));
    EXPECT_EQ(store.insightRevision, 2);
}

}  // namespace
}  // namespace tivorel
