#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tivorel {

// The one undo manager of all store changes. Every undoable change registers a closure that
// puts the earlier state back; the closures of one step run newest first.
//
// Rules the store relies on:
// - Everything registered during one turn of the event loop becomes one step (as a person's
//   single action usually makes several changes). Explicit groups nest inside that turn; turn
//   automatic grouping off and each registration outside an explicit group is its own step.
//   A modal dialog in the middle of an action runs a nested event loop; the turn's step stays
//   open through it and closes once the loop it began in has the turn again.
// - A registration made while a step is being undone is filed as a redo step, and one made
//   while a step is being redone as an undo step: that is how a step becomes redoable.
// - A registration outside undo and redo clears the redo steps.
// - At most levelsOfUndo() steps are kept on each side; the oldest is dropped.
// - While the suppression predicate answers true (changes made for an outside agent),
//   nothing is registered and no action name changes.
class UndoManager final : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultLevelsOfUndo = 200;

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Registers one closure on the step being built. Answers false when suppressed.
    bool registerUndo(std::function<void()> action);
    // Registers and names the step in one go, as every store operation does.
    bool registerUndo(const QString& actionName, std::function<void()> action);
    // Names the step being built, or the newest undo step when none is being built.
    void setActionName(const QString& name);

    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    QString undoActionName() const;
    QString redoActionName() const;
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }

    void beginUndoGrouping();
    void endUndoGrouping();
    // Open groups, counting the automatic one of this turn.
    int groupingLevel() const;

    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent);

    // 0 keeps every step.
    int levelsOfUndo() const { return m_levels; }
    void setLevelsOfUndo(int levels);

    void removeAllActions();

    // The store passes "agentWriteDepth > 0" here.
    void setRegistrationSuppressed(std::function<bool()> predicate);

    // A focused text view undoes its own typing before store changes are undone. The window
    // installs these; each answers true when the text view handled the command.
    void setTextUndoFirst(std::function<bool()> textUndoFirst);
    void setTextRedoFirst(std::function<bool()> textRedoFirst);
    // The Edit menu's commands: the text view's own undo (redo) first, else this manager's.
    void undoContent();
    void redoContent();

signals:
    // Undo or redo availability or their names may have changed.
    void stateChanged();

private:
    struct Step
    {
        QString name;
        std::vector<std::function<void()>> actions;
    };
    enum class Direction { undo, redo };

    bool suppressed() const;
    void openAutomaticGroupIfNeeded();
    void scheduleAutomaticClose(std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void closeAutomaticGroup();
    void closeOpenGroups();
    void finishBuilding();
    void push(std::deque<Step>& stack, Step step);
    void trim(std::deque<Step>& stack);
    void perform(Direction direction);

    std::deque<Step> m_undoSteps;
    std::deque<Step> m_redoSteps;
    // The step being built: by an open group, or by the undo or redo in progress.
    std::optional<Step> m_building;
    int m_explicitLevel = 0;
    bool m_automaticOpen = false;
    bool m_automaticCloseScheduled = false;
    // The event loop level the automatic group was opened at.
    int m_automaticLoopLevel = 0;
    bool m_undoing = false;
    bool m_redoing = false;
    bool m_groupsByEvent = true;
    int m_levels = defaultLevelsOfUndo;
    std::function<bool()> m_suppressed;
    std::function<bool()> m_textUndoFirst;
    std::function<bool()> m_textRedoFirst;
};

}  // namespace tivorel
