#pragma once

#include "store/content/VelmStore_Checklists.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;

// The to-dos of one note.
struct CardTodos
{
    QUuid cardID;
    QList<CardTodo> todos;
    // Shown as a to-do card: its face is "todo", or it is listed through its status.
    bool isTodoCard = false;
    bool operator==(const CardTodos&) const = default;
};

// A canvas's open work gathered for the side list of to-dos, the canvas's to-do list card
// that takes a to-do without the person choosing a card, and ticking a to-do of the canvas's
// AI briefing.
class VelmStore_CanvasTodos final
{
public:
    explicit VelmStore_CanvasTodos(CardContentHost& store);

    // The to-dos of every note of the canvas (absent: the cards without a canvas), card by
    // card in reading order. A note without items but with a status is one item of its own.
    QList<CardTodos> todos(const std::optional<QUuid>& boardID);
    // Adds the to-do below the last item of the canvas's to-do list card, making that card in
    // view the first time. Answers the card, or nothing for blank words.
    std::optional<QUuid> addTodoToTheList(const std::optional<QUuid>& boardID, const QString& words);
    // Ticks a to-do of the canvas's AI briefing; the insight views refresh either way.
    void setTodoDone(const QUuid& todoID, bool done, const std::optional<QUuid>& boardID);

    // The cards in reading order: rows by their top edge (a card joins a row when its top lies
    // at most 60 points below the top of the row's last card), each row left to right.
    static QList<VelmCard> readingOrder(QList<VelmCard> cards);
    // The title a note's face shows: its title, else the words of its first line, else its
    // file's stem, else "新笔记".
    static QString displayTitle(const VelmCard& card);

private:
    std::optional<QUuid> listCard(const std::optional<QUuid>& boardID) const;

    CardContentHost& m_store;
};

}  // namespace tivorel
