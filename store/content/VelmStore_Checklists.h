#pragma once

#include "store/records/StoreRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;

// The result of a checklist change. cardChanged: nothing was written because the card no
// longer holds the item as the caller showed it; the caller reads the card again.
enum class TodoWrite { written, unchanged, cardChanged };

// The checklist items inside notes ("- [ ] " and "- [x] " lines) and the to-do card face.
// Every change names the item by its block id and carries the text the caller showed, so a
// card edited meanwhile is never changed blindly; each change is one undo step.
class VelmStore_Checklists final
{
public:
    explicit VelmStore_Checklists(CardContentHost& store);

    QList<CardTodo> todos(const QUuid& cardID);
    QList<CardTodo> subtasks(const QUuid& todoBlockID, const QUuid& cardID);

    // With the card's own id as block id, a card with a status property and no items is
    // ticked as a whole through its status.
    TodoWrite setTodo(const QUuid& cardID, const QUuid& blockID, bool checked, const QString& expectedText);
    TodoWrite addTodo(const QUuid& cardID, const std::optional<QUuid>& after, const std::optional<QString>& anchorText,
                      const QString& words);
    TodoWrite deleteTodo(const QUuid& cardID, const QUuid& blockID, const QString& expectedText,
                         const QStringList& expectedSubtasks);
    TodoWrite moveBlock(const QUuid& cardID, qsizetype block, qsizetype toGap, const QString& expectedLine);

    bool canBecomeTodoCard(const QUuid& cardID);
    // Undo and redo alternate through the face change.
    void setTodoFace(bool todo, const QUuid& cardID);

    static std::optional<QString> flippingCheckbox(const QString& line, bool checked);
    static QString todoWords(const QString& words);
    static QStringList markdownLines(const QString& body);

private:
    struct Located
    {
        qsizetype index = -1;
        QList<QUuid> ids;
        QStringList documentLines;
    };
    std::optional<Located> locate(const QUuid& cardID, const QUuid& blockID, const QString& shownText) const;
    void restoreBody(const QUuid& cardID, const QString& body, const QList<QUuid>& ids, const QString& actionName);
    void followStatus(const QUuid& cardID);

    CardContentHost& m_store;
};

}  // namespace tivorel
