#pragma once

#include "store/canvasviews/TaskBoardState.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Boards;
struct VelmCard;

// How far a card's check-box items are ticked.
struct TaskProgress
{
    int checked = 0;
    int total = 0;
    bool isComplete() const { return total > 0 && checked == total; }
    bool operator==(const TaskProgress&) const = default;

    // Counts "- [ ] item" lines with text after the box, outside fenced code.
    static TaskProgress of(const QString& text);
    // Every counted box ticked ("x") or cleared (" "); other lines unchanged.
    static QString settingAll(const QString& text, bool checked);
    // A text card's progress; a to-do card without items counts as 0 of 0; others have none.
    static std::optional<TaskProgress> ofCard(const VelmCard& card);
};

// Where a card stands on a task board, worked out from its ticks and the board's decisions,
// and the operations of the board: moving a card, removing a column, ticking all items.
class VelmStore_TaskBoard final
{
public:
    explicit VelmStore_TaskBoard(VelmStore_Boards& boards);

    static std::optional<BoardColumn> placeOf(const TaskBoardState& state, const QUuid& cardID,
                                              const TaskProgress& progress);
    static QHash<QUuid, QList<VelmCard>> columnContents(const TaskBoardState& state, const QList<VelmCard>& cards);

    TaskStatus taskStatus(const VelmCard& card) const;
    // The cards of the canvas on screen that have a task progress.
    QList<VelmCard> boardCards() const;
    void setAllChecks(const QUuid& cardID, bool checked);
    void moveBoardCard(const QUuid& viewID, const QUuid& cardID, const QUuid& columnID, int index);
    // The state before the removal; none when nothing was removed. Undoable.
    std::optional<TaskBoardState> removeBoardColumn(const QUuid& viewID, const QUuid& columnID);
    void toggleTaskDone(const QUuid& cardID);

    // Writes a text card's new body through the store's one text write, which keeps block ids,
    // projections and the card's file in step; the store connects it.
    std::function<void(const QUuid& cardID, const QString& body)> updateTextBody;

private:
    std::optional<TaskBoardState> boardOf(const QUuid& viewID) const;

    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
