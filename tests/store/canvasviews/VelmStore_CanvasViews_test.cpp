#include "tests/store/boards/BoardTestStore.h"

#include "store/canvasviews/VelmStore_CanvasViews.h"
#include "store/canvasviews/VelmStore_TaskBoard.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_Projections.h"
#include "store/persistence/DataFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A store made on the same folder again, as a restart does.
struct Restarted
{
    explicit Restarted(BoardTestStore& t)
        : store(t.storage.path(), std::make_unique<Preferences>(t.storage.filePath(QStringLiteral("settings.ini"))))
    {
    }
    VelmStore store;
    VelmStore_CanvasViews& views() { return store.boardOps().canvasViews(); }
};

TEST(CanvasViews, AddRemoveMoveRenameOnTheCanvasOnScreen)
{
    BoardTestStore t;
    VelmStore_CanvasViews& views = t.boards.canvasViews();
    const auto board = views.addCanvasView(CanvasViewKind::taskBoard, std::nullopt);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->board->columns.size(), 3);
    EXPECT_FALSE(views.addCanvasView(CanvasViewKind::taskBoard, std::nullopt));
    const auto panel = views.addCanvasView(CanvasViewKind::panel, std::nullopt);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(views.canvasViewsByBoard().contains(QStringLiteral("default")));

    views.moveCanvasView(board->id, board->id);  // before itself: goes last
    EXPECT_EQ(views.canvasViews(std::nullopt).last().id, board->id);
    views.moveCanvasView(board->id, panel->id);
    EXPECT_EQ(views.canvasViews(std::nullopt).first().id, board->id);

    views.renameCanvasView(board->id, QStringLiteral("   "));
    EXPECT_EQ(views.canvasViews(std::nullopt).first().name, board->name);
    views.renameCanvasView(board->id, QString(50, u'n'));
    EXPECT_EQ(views.canvasViews(std::nullopt).first().name, QString(40, u'n'));

    t.store.setActiveCanvasViewID(panel->id);
    EXPECT_EQ(views.activeCanvasView()->id, panel->id);
    views.removeCanvasView(panel->id);
    EXPECT_FALSE(t.store.activeCanvasViewID());
    views.removeCanvasView(board->id);
    EXPECT_FALSE(views.canvasViewsByBoard().contains(QStringLiteral("default")));
    EXPECT_EQ(readAll(t.store.canvasViewsURL()), QByteArray("{}"));
    EXPECT_EQ(readAll(views.panelViewsURL()), QByteArray("{}"));
}

TEST(CanvasViews, UnreadableEntriesAreWrittenBackByteForByte)
{
    BoardTestStore t;
    const QByteArray odd = R"({"id":"00000000-0000-0000-0000-0000000000AA","kind":"timeline","name":"T","x":1.50})";
    const QByteArray panel = R"({"id":"11111111-1111-1111-1111-111111111111","kind":"panel","name":"P"})";
    writeAll(t.store.canvasViewsURL(), "{\"default\": [" + odd + ", " + panel + "]}");
    Restarted r(t);
    ASSERT_EQ(r.views().canvasViews(std::nullopt).size(), 1);
    r.views().addCanvasView(CanvasViewKind::taskBoard, std::nullopt);

    const QByteArray written = readAll(r.store.canvasViewsURL());
    EXPECT_TRUE(written.contains(odd)) << written.constData();
    const QJsonArray list = QJsonDocument::fromJson(written).object().value(QStringLiteral("default")).toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("taskBoard"));
    // The panel moved to its own file and is listed once after another restart.
    EXPECT_TRUE(readAll(r.views().panelViewsURL()).contains("11111111-1111-1111-1111-111111111111"));
    Restarted again(t);
    EXPECT_EQ(again.views().canvasViews(std::nullopt).size(), 2);
}

TEST(CanvasViews, PanelsSwitchedOffStayInTheirFileUntouched)
{
    BoardTestStore t;
    const QByteArray panel = R"({"id":"22222222-2222-2222-2222-222222222222","kind":"panel","name":"P"})";
    const QString panels = t.storage.filePath(QStringLiteral("panel-views.json"));
    writeAll(panels, "{\"default\":[" + panel + "]}");
    t.store.preferences().settings().setValue(QStringLiteral("TemplatePanelsEnabled"), false);
    Restarted r(t);
    EXPECT_TRUE(r.views().canvasViews(std::nullopt).isEmpty());
    r.views().addCanvasView(CanvasViewKind::taskBoard, std::nullopt);
    EXPECT_TRUE(readAll(panels).contains(panel));
}

TEST(CanvasViews, UnreadableFilesAreNeverWrittenOver)
{
    BoardTestStore t;
    const QByteArray broken = "{\"default\": [ {\"id\": ";
    writeAll(t.store.canvasViewsURL(), broken);
    const QString panels = t.storage.filePath(QStringLiteral("panel-views.json"));
    writeAll(panels, "[1, 2]");
    Restarted r(t);
    EXPECT_TRUE(r.views().panelViewsUnreadable());
    r.views().addCanvasView(CanvasViewKind::panel, std::nullopt);
    EXPECT_EQ(readAll(panels), QByteArray("[1, 2]"));
    // The unreadable views file was kept aside before the new one replaced it.
    r.views().addCanvasView(CanvasViewKind::taskBoard, std::nullopt);
    bool keptAside = false;
    for (const QString& name : QDir(t.storage.path()).entryList(QDir::Files))
        keptAside |= name.startsWith(QStringLiteral("canvas-views-corrupt-")) && readAll(t.storage.filePath(name)) == broken;
    EXPECT_TRUE(keptAside);

    // A missing file is not created while there is nothing to hold.
    BoardTestStore fresh;
    fresh.boards.canvasViews().saveCanvasViews();
    EXPECT_FALSE(BoardTestStore::exists(fresh.store.canvasViewsURL()));
}

TEST(TaskBoardState, ReadsFlatArraysAndRepairsColumns)
{
    const QUuid card = QUuid::createUuid();
    const QUuid plain = QUuid::createUuid();
    const QJsonObject json{
        {QStringLiteral("columns"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), plain.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("name"), QStringLiteral("Ideas")},
                                {QStringLiteral("glyph"), QStringLiteral("plain")}}}},
        {QStringLiteral("explicit"), QJsonArray{card.toString(QUuid::WithoutBraces), QStringLiteral("doing")}},
        {QStringLiteral("order"), QJsonArray{plain.toString(QUuid::WithoutBraces),
                                             QJsonArray{card.toString(QUuid::WithoutBraces)}}}};
    const auto state = TaskBoardState::fromJson(json);
    ASSERT_TRUE(state);
    ASSERT_EQ(state->columns.size(), 3);
    EXPECT_EQ(state->columns[0].id, plain);  // the plain column took the to-do place
    EXPECT_EQ(state->columns[0].glyph, BoardColumn::Glyph::todo);
    EXPECT_EQ(state->columns[1].glyph, BoardColumn::Glyph::doing);
    EXPECT_TRUE(state->columnsEditable);
    EXPECT_EQ(state->explicitStatus.value(card), TaskStatus::doing);
    EXPECT_EQ(TaskBoardState::fromJson(state->toJson()), state);
    EXPECT_FALSE(TaskBoardState::fromJson(QJsonObject{{QStringLiteral("explicit"), QJsonArray{1}}}));
}

TEST(TaskBoard, ColumnOfACardFollowsTicksThenHandDecisions)
{
    TaskBoardState state = TaskBoardState::standard();
    const BoardColumn todo = state.columns[0], doing = state.columns[1], done = state.columns[2];
    const BoardColumn plain{QUuid::createUuid(), QStringLiteral("P"), BoardColumn::Glyph::plain, {}, {}};
    state.columns << plain;
    const QUuid card = QUuid::createUuid();
    struct Case { const char* what; TaskProgress progress; std::optional<TaskStatus> given; bool custom; QUuid column; };
    const std::vector<Case> cases{
        {"untouched", {0, 3}, {}, false, todo.id},
        {"one ticked", {1, 3}, {}, false, doing.id},
        {"complete beats custom", {3, 3}, {}, true, done.id},
        {"custom", {1, 3}, {}, true, plain.id},
        {"given todo", {2, 3}, TaskStatus::todo, false, todo.id},
        {"given done ignored", {0, 3}, TaskStatus::done, false, todo.id},
        {"empty to-do", {0, 0}, {}, false, todo.id},
    };
    for (const Case& c : cases) {
        TaskBoardState s = state;
        if (c.given)
            s.explicitStatus.insert(card, *c.given);
        if (c.custom)
            s.custom.insert(card, plain.id);
        EXPECT_EQ(VelmStore_TaskBoard::placeOf(s, card, c.progress)->id, c.column) << c.what;
    }
    EXPECT_EQ(TaskProgress::of(QStringLiteral("- [x] a\n- [ ] b\n```\n- [ ] code\n```\n- [ ]  \n* [X] c")),
              (TaskProgress{2, 3}));
}

TEST(TaskBoard, MovesTickTheTextAndRemovingAColumnParksItsCards)
{
    BoardTestStore t;
    VelmStore_CanvasViews& views = t.boards.canvasViews();
    VelmStore_TaskBoard& tasks = t.boards.taskBoard();
    const CanvasViewSpec view = *views.addCanvasView(CanvasViewKind::taskBoard, std::nullopt);
    const BoardColumn todo = view.board->columns[0], doing = view.board->columns[1], done = view.board->columns[2];
    VelmCard card;
    card.body = QStringLiteral("- [x] one\n- [ ] two\n- [ ] three");
    VelmCard other;
    other.body = QStringLiteral("- [ ] only");
    other.createdAt = card.createdAt + 10;
    t.store.setCards({card, other});

    tasks.moveBoardCard(view.id, card.id, done.id, 0);
    EXPECT_EQ(t.store.card(card.id)->body, QStringLiteral("- [x] one\n- [x] two\n- [x] three"));
    TaskBoardState state = *views.canvasViews(std::nullopt)[0].board;
    EXPECT_FALSE(state.explicitStatus.contains(card.id));
    EXPECT_EQ(t.store.undoManager().undoActionName(), L("全部勾上"));
    t.store.undoManager().undo();
    EXPECT_EQ(tasks.taskStatus(*t.store.card(card.id)), TaskStatus::doing);

    tasks.moveBoardCard(view.id, card.id, done.id, 0);
    tasks.moveBoardCard(view.id, card.id, todo.id, 99);
    EXPECT_EQ(TaskProgress::of(t.store.card(card.id)->body), (TaskProgress{0, 3}));
    state = *views.canvasViews(std::nullopt)[0].board;
    EXPECT_EQ(state.explicitStatus.value(card.id), TaskStatus::todo);
    EXPECT_EQ(state.order.value(todo.id), (QList<QUuid>{other.id, card.id}));

    const auto before = tasks.removeBoardColumn(view.id, todo.id);
    ASSERT_TRUE(before);
    state = *views.canvasViews(std::nullopt)[0].board;
    EXPECT_EQ(state.columns.size(), 2);
    EXPECT_EQ(state.explicitStatus.value(card.id), TaskStatus::doing);
    const auto shown = VelmStore_TaskBoard::columnContents(state, tasks.boardCards());
    EXPECT_EQ(shown.value(doing.id).size(), 2);
    t.store.undoManager().undo();
    EXPECT_EQ(*views.canvasViews(std::nullopt)[0].board, *before);

    tasks.toggleTaskDone(card.id);
    EXPECT_EQ(tasks.taskStatus(*t.store.card(card.id)), TaskStatus::done);
    EXPECT_FALSE(views.canvasViews(std::nullopt)[0].board->explicitStatus.contains(card.id));

    // The last column cannot go.
    EXPECT_TRUE(tasks.removeBoardColumn(view.id, todo.id));
    EXPECT_TRUE(tasks.removeBoardColumn(view.id, doing.id));
    EXPECT_FALSE(tasks.removeBoardColumn(view.id, done.id));
    EXPECT_EQ(views.canvasViews(std::nullopt)[0].board->columns.size(), 1);
}

// The fence rule of the note format: only a backtick fence at least as long as the opening one
// closes the code, and a tilde line is no fence at all.
TEST(TaskBoard, ItemsInsideCodeAreNeitherCountedNorTicked)
{
    struct Case { const char* what; QString text; TaskProgress progress; };
    const std::vector<Case> cases{
        {"a shorter fence inside stays code",
         QStringLiteral("- [ ] a\n````\n```\n- [ ] code\n```\n````\n- [ ] b"), {0, 2}},
        {"a longer fence closes", QStringLiteral("```\n- [ ] code\n`````\n- [ ] b"), {0, 1}},
        {"tildes are text", QStringLiteral("~~~\n- [ ] a\n~~~\n- [x] b"), {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TaskProgress::of(c.text), c.progress);
        const QString ticked = TaskProgress::settingAll(c.text, true);
        EXPECT_EQ(TaskProgress::of(ticked), (TaskProgress{c.progress.total, c.progress.total}));
        // The code keeps its words.
        EXPECT_EQ(ticked.contains(QStringLiteral("- [ ] code")), c.text.contains(QStringLiteral("- [ ] code")));
    }
}

// Ticks set from the board are the store's own text writes: a projection of the card follows,
// a ticked projection writes back into its source, and the edit time stays as it was.
TEST(TaskBoard, TicksGoThroughTheTextWriteOfTheStore)
{
    BoardTestStore t;
    VelmStore_TaskBoard& tasks = t.boards.taskBoard();
    CardContentHost& host = t.store;
    const QUuid source = host.appendTextCard(QStringLiteral("- [ ] one\n- [ ] two"), QPointF(0, 0), std::nullopt,
                                             std::nullopt);
    t.store.projections().projectTextBlocks(source, *t.store.card(source)->textBlockIDs, {400, 0}, false);
    ASSERT_TRUE(t.store.selectedID());
    const QUuid projection = *t.store.selectedID();
    ASSERT_NE(projection, source);
    const auto editedAt = t.store.card(source)->editedAt;

    tasks.setAllChecks(source, true);
    EXPECT_EQ(t.store.card(projection)->body, QStringLiteral("- [x] one\n- [x] two"));
    EXPECT_EQ(t.store.card(source)->editedAt, editedAt);

    tasks.setAllChecks(projection, false);
    EXPECT_EQ(t.store.card(source)->body, QStringLiteral("- [ ] one\n- [ ] two"));
    EXPECT_EQ(t.store.card(projection)->linkedSourceCardID, source);

    t.store.undoManager().undo();
    EXPECT_EQ(t.store.card(source)->body, QStringLiteral("- [x] one\n- [x] two"));
}

}  // namespace
}  // namespace tivorel::test
