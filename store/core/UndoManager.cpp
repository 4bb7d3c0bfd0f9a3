#include "store/core/UndoManager.h"

#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

namespace tivorel {

namespace {
Q_LOGGING_CATEGORY(undoLog, "tivorel.undo")

// How often a step kept open through a nested loop is looked at again; a dialog waits for a
// person, so this need not be quick.
constexpr std::chrono::milliseconds kNestedLoopRecheck{50};
}

UndoManager::UndoManager(QObject* parent)
    : QObject(parent)
{
}

UndoManager::~UndoManager() = default;

bool UndoManager::suppressed() const
{
    return m_suppressed && m_suppressed();
}

bool UndoManager::registerUndo(std::function<void()> action)
{
    if (!action || suppressed())
        return false;

    const bool collecting = m_undoing || m_redoing;
    if (!collecting && !m_redoSteps.empty())
        m_redoSteps.clear();

    if (!m_building) {
        if (!m_groupsByEvent) {
            // Outside any group and without automatic grouping: a step of its own.
            push(m_undoSteps, Step{{}, {std::move(action)}});
            emit stateChanged();
            return true;
        }
        openAutomaticGroupIfNeeded();
    }
    m_building->actions.push_back(std::move(action));
    emit stateChanged();
    return true;
}

bool UndoManager::registerUndo(const QString& actionName, std::function<void()> action)
{
    if (!registerUndo(std::move(action)))
        return false;
    setActionName(actionName);
    return true;
}

void UndoManager::setActionName(const QString& name)
{
    if (suppressed())
        return;
    if (m_building)
        m_building->name = name;
    else if (!m_undoSteps.empty())
        m_undoSteps.back().name = name;
    else
        return;
    emit stateChanged();
}

bool UndoManager::canUndo() const
{
    const bool buildingUndo = m_building && !m_undoing && !m_redoing && !m_building->actions.empty();
    return buildingUndo || !m_undoSteps.empty();
}

bool UndoManager::canRedo() const
{
    return !m_redoSteps.empty();
}

QString UndoManager::undoActionName() const
{
    if (m_building && !m_undoing && !m_redoing && !m_building->actions.empty())
        return m_building->name;
    return m_undoSteps.empty() ? QString() : m_undoSteps.back().name;
}

QString UndoManager::redoActionName() const
{
    return m_redoSteps.empty() ? QString() : m_redoSteps.back().name;
}

void UndoManager::beginUndoGrouping()
{
    if (!m_building) {
        if (m_groupsByEvent)
            openAutomaticGroupIfNeeded();
        else
            m_building = Step{};
    }
    ++m_explicitLevel;
}

void UndoManager::endUndoGrouping()
{
    if (m_explicitLevel == 0) {
        qCWarning(undoLog) << "endUndoGrouping without a matching beginUndoGrouping; ignored";
        return;
    }
    if (--m_explicitLevel > 0 || m_undoing || m_redoing)
        return;
    if (m_automaticOpen)
        scheduleAutomaticClose();
    else
        finishBuilding();
}

int UndoManager::groupingLevel() const
{
    return m_explicitLevel + (m_automaticOpen ? 1 : 0) + ((m_undoing || m_redoing) ? 1 : 0);
}

void UndoManager::setGroupsByEvent(bool groupsByEvent)
{
    m_groupsByEvent = groupsByEvent;
    if (!groupsByEvent)
        closeAutomaticGroup();
}

void UndoManager::setLevelsOfUndo(int levels)
{
    m_levels = std::max(0, levels);
    const auto before = m_undoSteps.size() + m_redoSteps.size();
    trim(m_undoSteps);
    trim(m_redoSteps);
    if (m_undoSteps.size() + m_redoSteps.size() != before)
        emit stateChanged();
}

void UndoManager::removeAllActions()
{
    m_undoSteps.clear();
    m_redoSteps.clear();
    // Groups stay open so their begin and end calls remain balanced; they just start empty.
    if (m_building)
        m_building->actions.clear();
    emit stateChanged();
}

void UndoManager::setRegistrationSuppressed(std::function<bool()> predicate)
{
    m_suppressed = std::move(predicate);
}

void UndoManager::setTextUndoFirst(std::function<bool()> textUndoFirst)
{
    m_textUndoFirst = std::move(textUndoFirst);
}

void UndoManager::setTextRedoFirst(std::function<bool()> textRedoFirst)
{
    m_textRedoFirst = std::move(textRedoFirst);
}

void UndoManager::undoContent()
{
    if (m_textUndoFirst && m_textUndoFirst()) {
        // The text view changed, not the store; the menus still look again.
        emit stateChanged();
        return;
    }
    undo();
}

void UndoManager::redoContent()
{
    if (m_textRedoFirst && m_textRedoFirst()) {
        emit stateChanged();
        return;
    }
    redo();
}

void UndoManager::undo()
{
    perform(Direction::undo);
}

void UndoManager::redo()
{
    perform(Direction::redo);
}

void UndoManager::openAutomaticGroupIfNeeded()
{
    if (m_building)
        return;
    m_building = Step{};
    m_automaticOpen = true;
    m_automaticLoopLevel = QThread::currentThread()->loopLevel();
    scheduleAutomaticClose();
}

void UndoManager::scheduleAutomaticClose(std::chrono::milliseconds delay)
{
    if (m_automaticCloseScheduled)
        return;
    m_automaticCloseScheduled = true;
    // A zero timer runs once the events of the current turn have been handled. It also runs
    // inside a modal dialog's nested loop, while the action that opened the dialog is still
    // waiting for its answer: the step then stays open and is looked at again, unhurried,
    // until that loop has ended.
    QTimer::singleShot(delay, this, [this] {
        m_automaticCloseScheduled = false;
        // Opened before any event loop ran (start-up), the first loop to run ends the turn.
        const int level = QThread::currentThread()->loopLevel();
        if (m_automaticOpen && m_automaticLoopLevel > 0 && level > m_automaticLoopLevel) {
            scheduleAutomaticClose(kNestedLoopRecheck);
            return;
        }
        closeAutomaticGroup();
    });
}

void UndoManager::closeAutomaticGroup()
{
    // An explicit group still open keeps the turn's step open; its end schedules the close.
    if (!m_automaticOpen || m_explicitLevel > 0 || m_undoing || m_redoing)
        return;
    m_automaticOpen = false;
    finishBuilding();
}

void UndoManager::closeOpenGroups()
{
    if (m_explicitLevel > 0) {
        qCWarning(undoLog) << "undo or redo while" << m_explicitLevel << "undo group(s) are open; closing them";
        m_explicitLevel = 0;
    }
    m_automaticOpen = false;
    if (m_building)
        finishBuilding();
}

void UndoManager::finishBuilding()
{
    Step step = std::move(*m_building);
    m_building.reset();
    if (step.actions.empty())
        return;
    push(m_undoSteps, std::move(step));
    emit stateChanged();
}

void UndoManager::push(std::deque<Step>& stack, Step step)
{
    stack.push_back(std::move(step));
    trim(stack);
}

void UndoManager::trim(std::deque<Step>& stack)
{
    if (m_levels <= 0)
        return;
    while (stack.size() > std::size_t(m_levels))
        stack.pop_front();
}

void UndoManager::perform(Direction direction)
{
    if (m_undoing || m_redoing) {
        qCWarning(undoLog) << "undo or redo asked for while one is running; ignored";
        return;
    }
    closeOpenGroups();

    std::deque<Step>& source = direction == Direction::undo ? m_undoSteps : m_redoSteps;
    if (source.empty())
        return;
    Step step = std::move(source.back());
    source.pop_back();

    bool& running = direction == Direction::undo ? m_undoing : m_redoing;
    running = true;
    // What the actions register becomes the opposite step; it keeps the name unless an
    // action names it anew.
    m_building = Step{step.name, {}};
    for (auto it = step.actions.rbegin(); it != step.actions.rend(); ++it)
        (*it)();
    if (m_explicitLevel > 0) {
        qCWarning(undoLog) << "an undo action left" << m_explicitLevel << "undo group(s) open; closing them";
        m_explicitLevel = 0;
    }
    Step opposite = std::move(*m_building);
    m_building.reset();
    running = false;

    if (!opposite.actions.empty())
        push(direction == Direction::undo ? m_redoSteps : m_undoSteps, std::move(opposite));
    emit stateChanged();
}

}  // namespace tivorel
