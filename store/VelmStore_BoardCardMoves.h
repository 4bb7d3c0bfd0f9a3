#pragma once

#include "store/MovedCardFile.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Boards;

// Moving cards onto another canvas with their files: each file goes into the target canvas's
// folder (a free name when the name is taken), the cards land below what lies there, and one
// undo step brings cards and files back. Files a card only refers to, and files another card
// still shows, stay where they are.
class VelmStore_BoardCardMoves final
{
public:
    explicit VelmStore_BoardCardMoves(VelmStore_Boards& boards);

    // Answers what moved. Without a library folder nothing moves and a notice says why; a
    // card whose file cannot follow stays where it was.
    QList<MovedCardFile> moveCardsKeepingMoves(const QList<QUuid>& ids, const std::optional<QUuid>& target);

private:
    void putBack(const QList<MovedCardFile>& moves, const std::optional<QUuid>& target);
    bool fileSharedWithAnotherCard(const QUuid& id, const QString& path) const;

    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
