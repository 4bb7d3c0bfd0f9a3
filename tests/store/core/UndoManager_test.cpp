#include "store/core/UndoManager.h"

#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tivorel {
namespace {

// A tiny model whose every change is undoable the way store operations are: the undo action
// sets the old value again, which registers the opposite step.
struct Counter
{
    UndoManager& undo;
    int value = 0;

    void set(int next, const QString& name)
    {
        const int old = value;
        value = next;
        undo.registerUndo(name, [this, old, name] { set(old, name); });
    }
};

// Lets the automatic group of the current turn close.
void finishTurn()
{
    QCoreApplication::processEvents();
}

TEST(UndoManager, UndoAndRedoWalkBackAndForthWithNames)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    Counter counter{manager};
    counter.set(1, QStringLiteral("one"));
    counter.set(2, QStringLiteral("two"));

    EXPECT_TRUE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("two"));

    manager.undo();
    EXPECT_EQ(counter.value, 1);
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("one"));
    EXPECT_EQ(manager.redoActionName(), QStringLiteral("two"));

    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(manager.canUndo());

    manager.redo();
    manager.redo();
    EXPECT_EQ(counter.value, 2);
    EXPECT_FALSE(manager.canRedo());
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("two"));

    manager.undo();  // the redo registered its own undo step again
    EXPECT_EQ(counter.value, 1);
}

TEST(UndoManager, RedoStepsSurviveRedoButNotANewChange)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    Counter counter{manager};
    counter.set(1, QStringLiteral("one"));
    counter.set(2, QStringLiteral("two"));
    manager.undo();
    manager.undo();

    manager.redo();  // registers an undo step while redoing: the other redo step stays
    EXPECT_TRUE(manager.canRedo());

    counter.set(7, QStringLiteral("seven"));
    EXPECT_FALSE(manager.canRedo());
    EXPECT_TRUE(manager.redoActionName().isEmpty());
    manager.undo();
    EXPECT_EQ(counter.value, 1);
}

TEST(UndoManager, AStepWhoseUndoRegistersNothingCannotBeRedone)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    int value = 5;
    manager.registerUndo(QStringLiteral("plain"), [&value] { value = 0; });
    manager.undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(manager.canRedo());
}

TEST(UndoManager, ExplicitGroupIsOneStepUndoneNewestFirst)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    std::vector<int> order;

    manager.beginUndoGrouping();
    manager.registerUndo([&order] { order.push_back(1); });
    manager.beginUndoGrouping();  // nested groups fold into the outer one
    manager.registerUndo([&order] { order.push_back(2); });
    manager.endUndoGrouping();
    manager.registerUndo([&order] { order.push_back(3); });
    manager.setActionName(QStringLiteral("move three"));
    EXPECT_EQ(manager.groupingLevel(), 1);
    manager.endUndoGrouping();

    EXPECT_EQ(manager.undoActionName(), QStringLiteral("move three"));
    manager.undo();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManager, GroupsThatCannotMakeAStepLeaveNoTrace)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    int value = 0;
    manager.registerUndo(QStringLiteral("kept"), [&value] { value = 1; });

    manager.beginUndoGrouping();
    manager.endUndoGrouping();       // empty: no step
    manager.endUndoGrouping();       // unbalanced: ignored
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("kept"));

    manager.beginUndoGrouping();
    manager.registerUndo([&value] { value = 2; });
    manager.undo();  // undo with a group still open closes it first and undoes it
    EXPECT_EQ(value, 2);
    EXPECT_EQ(manager.groupingLevel(), 0);
    manager.undo();
    EXPECT_EQ(value, 1);
}

TEST(UndoManager, EverythingRegisteredInOneTurnIsOneStep)
{
    UndoManager manager;  // groups by event, as in the running app
    Counter counter{manager};

    counter.set(1, QStringLiteral("a"));
    counter.set(2, QStringLiteral("b"));
    EXPECT_TRUE(manager.canUndo()) << "the open step of this turn can already be undone";
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("b"));
    finishTurn();

    counter.set(3, QStringLiteral("c"));
    manager.beginUndoGrouping();  // an explicit group inside the turn joins the turn's step
    counter.set(4, QStringLiteral("d"));
    manager.endUndoGrouping();
    finishTurn();

    manager.undo();
    EXPECT_EQ(counter.value, 2);
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(manager.canUndo());

    // The redo of a grouped step is grouped too.
    manager.redo();
    EXPECT_EQ(counter.value, 2);
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("b")) << "the action name set last names the step";
}

// Runs `action` as an event of the app's main loop and returns once that loop is idle again.
void inTheMainLoop(const std::function<void()>& action)
{
    QEventLoop mainLoop;
    QTimer::singleShot(0, &mainLoop, [&] {
        action();
        QTimer::singleShot(0, &mainLoop, &QEventLoop::quit);
    });
    mainLoop.exec();
}

// A modal dialog's own event loop, which runs a few turns and is then answered.
void askInAModalLoop()
{
    QEventLoop dialog;
    QTimer::singleShot(0, &dialog, [&] { QTimer::singleShot(0, &dialog, &QEventLoop::quit); });
    dialog.exec();
}

// One action that changes something, asks in a modal dialog and changes more stays one step;
// the next action after it is a step of its own.
TEST(UndoManager, AnActionThatAsksInAModalDialogIsOneStep)
{
    UndoManager manager;
    Counter counter{manager};
    inTheMainLoop([&] {
        counter.set(1, QStringLiteral("before asking"));
        askInAModalLoop();
        counter.set(2, QStringLiteral("after the answer"));
    });
    ASSERT_TRUE(test::waitUntil([&] { return manager.groupingLevel() == 0; }));
    inTheMainLoop([&] { counter.set(3, QStringLiteral("next action")); });
    ASSERT_TRUE(test::waitUntil([&] { return manager.groupingLevel() == 0; }));

    manager.undo();
    EXPECT_EQ(counter.value, 2);
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManager, UndoInTheSameTurnUndoesWhatTheTurnRegistered)
{
    UndoManager manager;
    Counter counter{manager};
    counter.set(1, QStringLiteral("a"));
    finishTurn();
    counter.set(2, QStringLiteral("b"));
    manager.undo();
    EXPECT_EQ(counter.value, 1);
    finishTurn();
    EXPECT_TRUE(manager.canRedo());
    manager.undo();
    EXPECT_EQ(counter.value, 0);
}

TEST(UndoManager, KeepsOnlyTheNewestLevels)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    ASSERT_EQ(manager.levelsOfUndo(), 200);
    Counter counter{manager};
    for (int i = 1; i <= 201; ++i)
        counter.set(i, QString::number(i));

    int undone = 0;
    while (manager.canUndo()) {
        manager.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(counter.value, 1) << "the oldest step was dropped";

    // Lowering the limit drops the oldest steps on both sides.
    manager.setLevelsOfUndo(3);
    int redone = 0;
    while (manager.canRedo()) {
        manager.redo();
        ++redone;
    }
    EXPECT_EQ(redone, 3);
    EXPECT_EQ(counter.value, 4);
}

TEST(UndoManager, SuppressedRegistrationChangesNothing)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    int agentWriteDepth = 0;
    manager.setRegistrationSuppressed([&agentWriteDepth] { return agentWriteDepth > 0; });
    Counter counter{manager};
    counter.set(1, QStringLiteral("by hand"));
    manager.undo();
    ASSERT_TRUE(manager.canRedo());

    QSignalSpy changes(&manager, &UndoManager::stateChanged);
    agentWriteDepth = 1;
    counter.set(5, QStringLiteral("by agent"));
    manager.setActionName(QStringLiteral("renamed by agent"));

    EXPECT_EQ(counter.value, 5) << "the change itself stays";
    EXPECT_FALSE(manager.canUndo());
    EXPECT_TRUE(manager.canRedo()) << "a dropped registration does not clear the redo steps";
    EXPECT_EQ(manager.redoActionName(), QStringLiteral("by hand"));
    EXPECT_EQ(changes.count(), 0);

    agentWriteDepth = 0;
    EXPECT_TRUE(manager.registerUndo([] {}));
}

TEST(UndoManager, TellsWhenTheStacksChange)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    Counter counter{manager};
    QSignalSpy changes(&manager, &UndoManager::stateChanged);

    counter.set(1, QStringLiteral("one"));
    EXPECT_GE(changes.count(), 1);
    changes.clear();
    manager.undo();
    EXPECT_GE(changes.count(), 1);
    changes.clear();
    manager.removeAllActions();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());

    changes.clear();
    manager.undo();  // nothing to undo: nothing happens
    EXPECT_EQ(changes.count(), 0);
}

TEST(UndoManager, FocusedTextUndoesFirst)
{
    struct Case
    {
        const char* name;
        bool textHandles;
        int valueAfterUndo;
        int valueAfterRedo;
    };
    const std::vector<Case> cases{
        {"text view handles the command", true, 1, 1},
        {"text view has nothing to undo", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoManager manager;
        manager.setGroupsByEvent(false);
        Counter counter{manager};
        counter.set(1, QStringLiteral("one"));
        int textUndos = 0;
        int textRedos = 0;
        manager.setTextUndoFirst([&] { ++textUndos; return c.textHandles; });
        manager.setTextRedoFirst([&] { ++textRedos; return c.textHandles; });
        QSignalSpy published(&manager, &UndoManager::stateChanged);

        manager.undoContent();
        EXPECT_EQ(counter.value, c.valueAfterUndo);
        // Either way the menus are told to look again.
        EXPECT_GE(published.count(), 1);
        published.clear();
        manager.redoContent();
        EXPECT_EQ(counter.value, c.valueAfterRedo);
        EXPECT_GE(published.count(), 1);
        EXPECT_EQ(textUndos, 1);
        EXPECT_EQ(textRedos, 1);
    }
}

TEST(UndoManager, UndoAskedForFromInsideAnUndoActionIsIgnored)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    int runs = 0;
    manager.registerUndo([&runs] { ++runs; });
    manager.registerUndo([&] {
        ++runs;
        EXPECT_TRUE(manager.isUndoing());
        manager.undo();
    });
    manager.undo();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(manager.isUndoing());
    EXPECT_TRUE(manager.canUndo());
}

}  // namespace
}  // namespace tivorel
