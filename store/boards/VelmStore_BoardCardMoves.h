#pragma once

#include "store/records/MovedCardFile.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Boards;

// The canvas features' way to move cards onto another canvas with their files. The library
// does the moving (files a card only refers to, or that another card still shows, stay where
// they are; one undo step brings cards and files back); without a library nothing moves and a
// notice says why.
class VelmStore_BoardCardMoves final
{
public:
    explicit VelmStore_BoardCardMoves(VelmStore_Boards& boards);

    QList<MovedCardFile> moveCardsKeepingMoves(const QList<QUuid>& ids, const std::optional<QUuid>& target);

private:
    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
