#include "store/content/VelmStore_CanvasTodos.h"

#include "app/Localization.h"
#include "relations/CardProperties.h"
#include "store/content/CardContentHost.h"
#include "store/records/CanvasViewState.h"
#include "writing/document/WritingDocument.h"

#include <QFileInfo>

#include <algorithm>

namespace tivorel {

namespace {

constexpr double kRowReach = 60;
constexpr double kListWidth = 300;
constexpr double kListHeight = 220;

// The title of the to-do list card in both languages, so a list made before the language
// was switched is still found instead of a second one being made.
QStringList listTitles()
{
    const QString chinese = QStringLiteral("待办");
    QStringList titles{chinese, L(chinese)};
    for (const EnglishPair& pair : englishTable()) {
        if (pair.chinese == chinese) {
            titles << pair.english.toString();
            break;
        }
    }
    titles.removeDuplicates();
    return titles;
}

}  // namespace

VelmStore_CanvasTodos::VelmStore_CanvasTodos(CardContentHost& store)
    : m_store(store)
{
}

QList<VelmCard> VelmStore_CanvasTodos::readingOrder(QList<VelmCard> cards)
{
    std::stable_sort(cards.begin(), cards.end(), [](const VelmCard& a, const VelmCard& b) { return a.y < b.y; });
    QList<QList<VelmCard>> rows;
    for (const VelmCard& card : cards) {
        if (!rows.isEmpty() && card.y - rows.last().last().y <= kRowReach)
            rows.last() << card;
        else
            rows << QList<VelmCard>{card};
    }
    QList<VelmCard> ordered;
    for (QList<VelmCard>& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const VelmCard& a, const VelmCard& b) { return a.x < b.x; });
        ordered << row;
    }
    return ordered;
}

QString VelmStore_CanvasTodos::displayTitle(const VelmCard& card)
{
    const QString title = card.title.trimmed();
    if (!title.isEmpty())
        return title;
    for (const QString& line : WritingDocument::decode(card.body).lines()) {
        const QString words = line.trimmed();
        if (!words.isEmpty())
            return words.left(60);
    }
    if (card.filePath && !card.filePath->isEmpty())
        return QFileInfo(*card.filePath).completeBaseName();
    return L("新笔记");
}

QList<CardTodos> VelmStore_CanvasTodos::todos(const std::optional<QUuid>& boardID)
{
    QList<VelmCard> onCanvas;
    for (const VelmCard& card : m_store.cards()) {
        if (card.boardID == boardID && card.kind == CardKind::text && card.agentPending != true)
            onCanvas << card;
    }
    QList<CardTodos> result;
    for (const VelmCard& card : readingOrder(onCanvas)) {
        CardTodos entry{card.id, m_store.checklists().todos(card.id), card.face == QStringLiteral("todo")};
        if (entry.todos.isEmpty()) {
            if (const std::optional<QString> status = CardProperties::status(card.body)) {
                entry.todos << CardTodo{card.id, displayTitle(card), *status == QStringLiteral("done"), 0};
                entry.isTodoCard = true;
            }
        }
        if (!entry.todos.isEmpty())
            result << entry;
    }
    return result;
}

std::optional<QUuid> VelmStore_CanvasTodos::listCard(const std::optional<QUuid>& boardID) const
{
    const QStringList titles = listTitles();
    for (const VelmCard& card : m_store.cards()) {
        if (card.boardID == boardID && card.kind == CardKind::text && card.face == QStringLiteral("todo")
            && titles.contains(displayTitle(card)))
            return card.id;
    }
    return std::nullopt;
}

std::optional<QUuid> VelmStore_CanvasTodos::addTodoToTheList(const std::optional<QUuid>& boardID, const QString& words)
{
    const QString w = VelmStore_Checklists::todoWords(words);
    if (w.isEmpty())
        return std::nullopt;
    if (const std::optional<QUuid> list = listCard(boardID)) {
        const QList<CardTodo> items = m_store.checklists().todos(*list);
        if (items.isEmpty())
            m_store.checklists().addTodo(*list, std::nullopt, std::nullopt, w);
        else
            m_store.checklists().addTodo(*list, items.last().blockID, items.last().text, w);
        return list;
    }
    const QPointF origin = m_store.pasteOrigin(kListWidth, kListHeight);
    const QPointF centre = origin + QPointF(kListWidth / 2, kListHeight / 2);
    const QPointF spot = m_store.freeSpotInView(boardID, kListWidth, kListHeight, centre);
    const QString body = QStringLiteral("# ") + L("待办") + QStringLiteral("\n- [ ] ") + w;
    return m_store.appendTextCard(body, spot, std::optional<std::optional<QUuid>>(boardID), QStringLiteral("todo"));
}

void VelmStore_CanvasTodos::setTodoDone(const QUuid& todoID, bool done, const std::optional<QUuid>& boardID)
{
    m_store.setBriefingTodoDone(todoID, done, boardKey(boardID));
    m_store.raiseInsightRevision();
}

}  // namespace tivorel
