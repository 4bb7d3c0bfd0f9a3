#include "store/canvasviews/VelmStore_TaskBoard.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/canvasviews/VelmStore_CanvasViews.h"
#include "store/core/VelmStore.h"
#include "writing/document/WritingText.h"

#include <QRegularExpression>

#include <algorithm>

namespace tivorel {

namespace {

const QRegularExpression& checkboxPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\s*[-*+]\\s+\\[)([ xX])(\\](?:\\s|$))"));
    return pattern;
}

// Calls `item(line, match)` for every counted item. Fences follow the note format: only a
// backtick fence at least as long as the opening one closes the code, so a shorter fence inside
// stays code and the lines after it are never taken for items.
template <typename F>
void forEachItem(QStringList& lines, F&& item)
{
    bool inCode = false;
    qsizetype openingLength = 0;
    for (QString& line : lines) {
        if (WritingText::isFenceLine(line)
            && (!inCode || WritingText::leadingBackticks(line) >= openingLength)) {
            if (!inCode)
                openingLength = WritingText::leadingBackticks(line);
            inCode = !inCode;
            continue;
        }
        if (inCode)
            continue;
        const QRegularExpressionMatch m = checkboxPattern().match(line);
        if (m.hasMatch() && !line.mid(m.capturedEnd(0)).trimmed().isEmpty())
            item(line, m);
    }
}

}  // namespace

TaskProgress TaskProgress::of(const QString& text)
{
    QStringList lines = text.split(u'\n');
    TaskProgress progress;
    forEachItem(lines, [&](QString&, const QRegularExpressionMatch& m) {
        ++progress.total;
        if (m.captured(2) != QLatin1String(" "))
            ++progress.checked;
    });
    return progress;
}

QString TaskProgress::settingAll(const QString& text, bool checked)
{
    QStringList lines = text.split(u'\n');
    forEachItem(lines, [&](QString& line, const QRegularExpressionMatch& m) {
        line.replace(m.capturedStart(2), 1, checked ? QStringLiteral("x") : QStringLiteral(" "));
    });
    return lines.join(u'\n');
}

std::optional<TaskProgress> TaskProgress::ofCard(const VelmCard& card)
{
    if (card.kind != CardKind::text)
        return std::nullopt;
    const TaskProgress progress = of(card.body);
    if (progress.total > 0)
        return progress;
    if (card.face == QLatin1String("todo"))
        return TaskProgress{};
    return std::nullopt;
}

VelmStore_TaskBoard::VelmStore_TaskBoard(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

std::optional<BoardColumn> VelmStore_TaskBoard::placeOf(const TaskBoardState& state, const QUuid& cardID,
                                                        const TaskProgress& progress)
{
    const bool complete = progress.isComplete();
    if (complete) {
        if (const auto done = state.column(TaskStatus::done))
            return done;
    }
    if (const auto custom = state.custom.constFind(cardID); custom != state.custom.constEnd()) {
        for (const BoardColumn& c : state.columns) {
            if (c.id == *custom)
                return c;
        }
    }
    const auto given = state.explicitStatus.constFind(cardID);
    TaskStatus status;
    if (complete)
        status = given != state.explicitStatus.constEnd() ? *given : TaskStatus::doing;
    else if (given != state.explicitStatus.constEnd() && *given != TaskStatus::done)
        status = *given;
    else
        status = progress.checked > 0 ? TaskStatus::doing : TaskStatus::todo;
    if (const auto c = state.column(status))
        return c;
    if (!state.columns.isEmpty())
        return state.columns.first();
    return std::nullopt;
}

QHash<QUuid, QList<VelmCard>> VelmStore_TaskBoard::columnContents(const TaskBoardState& state, const QList<VelmCard>& cards)
{
    QHash<QUuid, QList<VelmCard>> placed;
    for (const BoardColumn& c : state.columns)
        placed.insert(c.id, {});
    for (const VelmCard& card : cards) {
        const auto progress = TaskProgress::ofCard(card);
        if (!progress)
            continue;
        if (const auto column = placeOf(state, card.id, *progress))
            placed[column->id] << card;
    }
    QHash<QUuid, QList<VelmCard>> result;
    for (const BoardColumn& c : state.columns) {
        const QList<VelmCard>& here = placed.value(c.id);
        const QList<QUuid> stored = state.order.value(c.id);
        QList<VelmCard> fresh;
        for (const VelmCard& card : here) {
            if (!stored.contains(card.id))
                fresh << card;
        }
        std::stable_sort(fresh.begin(), fresh.end(),
                         [](const VelmCard& a, const VelmCard& b) { return a.createdAt > b.createdAt; });
        for (const QUuid& id : stored) {
            const auto it = std::find_if(here.cbegin(), here.cend(), [&](const VelmCard& card) { return card.id == id; });
            if (it != here.cend())
                fresh << *it;
        }
        result.insert(c.id, fresh);
    }
    return result;
}

TaskStatus VelmStore_TaskBoard::taskStatus(const VelmCard& card) const
{
    const auto progress = TaskProgress::ofCard(card);
    if (!progress)
        return TaskStatus::todo;
    std::optional<TaskBoardState> state;
    for (const CanvasViewSpec& view : m_boards.canvasViews().canvasViews(card.boardID)) {
        if (view.board) {
            state = view.board;
            break;
        }
    }
    const TaskStatus byTicks = progress->checked > 0 ? TaskStatus::doing : TaskStatus::todo;
    if (progress->isComplete())
        return TaskStatus::done;
    if (!state)
        return byTicks;
    if (state->custom.contains(card.id))
        return TaskStatus::doing;
    if (const auto given = state->explicitStatus.constFind(card.id);
        given != state->explicitStatus.constEnd() && *given != TaskStatus::done)
        return *given;
    return byTicks;
}

QList<VelmCard> VelmStore_TaskBoard::boardCards() const
{
    const VelmStore& store = m_boards.store();
    QList<VelmCard> cards;
    for (const VelmCard& card : store.cards()) {
        if (card.boardID == store.activeBoardID() && TaskProgress::ofCard(card))
            cards << card;
    }
    return cards;
}

void VelmStore_TaskBoard::setAllChecks(const QUuid& cardID, bool checked)
{
    VelmStore& store = m_boards.store();
    const auto card = store.card(cardID);
    if (!card || card->kind != CardKind::text)
        return;
    const QString before = card->body;
    const QString after = TaskProgress::settingAll(before, checked);
    if (after == before)
        return;
    updateTextBody(cardID, after);
    store.registerUndo(checked ? L("全部勾上") : L("全部取消勾选"), [this, cardID, before, checked] {
        const auto now = m_boards.store().card(cardID);
        const QString current = now ? now->body : QString();
        updateTextBody(cardID, before);
        m_boards.store().registerUndo(checked ? L("全部勾上") : L("全部取消勾选"),
                                      [this, cardID, current] { updateTextBody(cardID, current); });
    });
}

std::optional<TaskBoardState> VelmStore_TaskBoard::boardOf(const QUuid& viewID) const
{
    for (const CanvasViewSpec& view : m_boards.canvasViews().canvasViews(m_boards.store().activeBoardID())) {
        if (view.id == viewID)
            return view.board;
    }
    return std::nullopt;
}

void VelmStore_TaskBoard::moveBoardCard(const QUuid& viewID, const QUuid& cardID, const QUuid& columnID, int index)
{
    const auto card = m_boards.store().card(cardID);
    const auto progress = card ? TaskProgress::ofCard(*card) : std::nullopt;
    if (!progress)
        return;
    const auto state = boardOf(viewID);
    if (!state)
        return;
    const auto target = std::find_if(state->columns.cbegin(), state->columns.cend(),
                                     [&](const BoardColumn& c) { return c.id == columnID; });
    if (target == state->columns.cend())
        return;
    const BoardColumn targetColumn = *target;
    const auto current = placeOf(*state, cardID, *progress);
    if (targetColumn.glyph == BoardColumn::Glyph::done) {
        if (!progress->isComplete())
            setAllChecks(cardID, true);
    } else if (current && current->glyph == BoardColumn::Glyph::done) {
        setAllChecks(cardID, false);
    }
    const QList<VelmCard> cards = boardCards();
    m_boards.canvasViews().updateBoard(viewID, [&](TaskBoardState& board) {
        const auto shown = columnContents(board, cards);
        for (const BoardColumn& c : board.columns) {
            QList<QUuid> ids;
            for (const VelmCard& shownCard : shown.value(c.id))
                ids << shownCard.id;
            board.order.insert(c.id, ids);
        }
        for (QList<QUuid>& list : board.order)
            list.removeAll(cardID);
        QList<QUuid> list = board.order.value(columnID);
        list.insert(std::clamp<qsizetype>(index, 0, list.size()), cardID);
        board.order.insert(columnID, list);
        board.explicitStatus.remove(cardID);
        board.custom.remove(cardID);
        switch (targetColumn.glyph) {
        case BoardColumn::Glyph::todo:
            board.explicitStatus.insert(cardID, TaskStatus::todo);
            break;
        case BoardColumn::Glyph::doing:
            board.explicitStatus.insert(cardID, TaskStatus::doing);
            break;
        case BoardColumn::Glyph::done:
            break;
        case BoardColumn::Glyph::plain:
            board.custom.insert(cardID, columnID);
            break;
        }
    });
}

std::optional<TaskBoardState> VelmStore_TaskBoard::removeBoardColumn(const QUuid& viewID, const QUuid& columnID)
{
    const auto kept = boardOf(viewID);
    if (!kept || kept->columns.size() < 2)
        return std::nullopt;
    if (std::none_of(kept->columns.cbegin(), kept->columns.cend(), [&](const BoardColumn& c) { return c.id == columnID; }))
        return std::nullopt;
    const QList<VelmCard> removedCards = columnContents(*kept, boardCards()).value(columnID);
    m_boards.canvasViews().updateBoard(viewID, [&](TaskBoardState& board) {
        board.columns.removeIf([&](const BoardColumn& c) { return c.id == columnID; });
        board.order.remove(columnID);
        board.custom.removeIf([&](const auto& entry) { return entry.value() == columnID; });
        const BoardColumn first = board.columns.first();
        QList<QUuid> firstOrder = board.order.value(first.id);
        for (const VelmCard& card : removedCards) {
            board.explicitStatus.remove(card.id);
            board.custom.remove(card.id);
            if (first.glyph == BoardColumn::Glyph::todo)
                board.explicitStatus.insert(card.id, TaskStatus::todo);
            else if (first.glyph == BoardColumn::Glyph::doing)
                board.explicitStatus.insert(card.id, TaskStatus::doing);
            else
                board.custom.insert(card.id, first.id);
            firstOrder << card.id;
        }
        board.order.insert(first.id, firstOrder);
    });
    const TaskBoardState before = *kept;
    m_boards.store().registerUndo(L("删除列"), [this, viewID, before] {
        m_boards.canvasViews().updateBoard(viewID, [&](TaskBoardState& board) { board = before; });
    });
    return kept;
}

void VelmStore_TaskBoard::toggleTaskDone(const QUuid& cardID)
{
    const auto card = m_boards.store().card(cardID);
    if (!card)
        return;
    setAllChecks(cardID, taskStatus(*card) != TaskStatus::done);
    VelmStore_CanvasViews& views = m_boards.canvasViews();
    VelmStore_CanvasViews::ViewsByBoard all = views.canvasViewsByBoard();
    for (QList<CanvasViewSpec>& list : all) {
        for (CanvasViewSpec& view : list) {
            if (view.board) {
                view.board->explicitStatus.remove(cardID);
                view.board->custom.remove(cardID);
            }
        }
    }
    views.setCanvasViewsByBoard(all);
    views.saveCanvasViews();
}

}  // namespace tivorel
