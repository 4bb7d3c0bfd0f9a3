#include "tests/store/boards/BoardTestStore.h"

#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardNames.h"

namespace tivorel::test {

QUuid BoardTestStore::make(const QString& name, std::optional<QUuid> parent)
{
    boards.creation().addBoard(parent);
    const QUuid id = *store.boardAwaitingName();
    store.setBoardAwaitingName(std::nullopt);
    boards.names().renameBoard(id, name);
    store.undoManager().removeAllActions();
    return id;
}

VelmCard BoardTestStore::addFileCard(const QUuid& boardID, const QString& fileName)
{
    VelmCard card;
    card.boardID = boardID;
    card.title = fileName;
    const QString path = folder(boardID) + u'/' + fileName;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("note");
    f.close();
    card.filePath = path;
    QList<VelmCard> cards = store.cards();
    cards.append(card);
    store.setCards(cards);
    return card;
}

}  // namespace tivorel::test
