#pragma once

#include "store/records/MovedCardFile.h"
#include "store/records/StoreRecords.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Library;

// Moving cards to another canvas takes their own files into that canvas's folder, and undo
// puts both back. Files a card only refers to, files another card still shows and anything
// outside the library stay where they are: the card moves without them.
class VelmStore_CardMoves final
{
public:
    explicit VelmStore_CardMoves(VelmStore_Library& library);

    // Room below what already lies on the target canvas, for these cards (the layout's answer;
    // none moves them as they are).
    std::function<QPointF(const QList<VelmCard>& cards, const std::optional<QUuid>& boardID)> roomFor;
    std::function<void(const Toast& toast)> showToast;

    // Moves the cards (in the store's order) with their files as one undo step "移到画布" and
    // a toast; the records of what moved, empty when nothing did.
    QList<MovedCardFile> moveCardsKeepingMoves(const QList<QUuid>& ids, const std::optional<QUuid>& toBoard);
    // The folder a canvas's card files go into, made (and recorded with its marker) when the
    // canvas has none yet; none without a library or for an unknown canvas.
    std::optional<QString> folderToFileInto(const std::optional<QUuid>& boardID);
    // Moves cards and their files without undo or toast. A card whose file cannot move stays
    // where it is, with a notice, and gets no record.
    QList<MovedCardFile> moveCardFiles(const QList<QUuid>& ids, const std::optional<QUuid>& toBoard,
                                       const QString& folder, QPointF offset);
    // The inverse: files back to their earlier paths, cards to their canvas and place. Stops at
    // the first file that cannot go back (its old place taken, or the move failing).
    void putCardsBack(const QList<MovedCardFile>& moves);

    QString nameOfBoard(const std::optional<QUuid>& boardID) const;
    // Whether the card's file is the library's to move or rename: inside the library with links
    // resolved, not a reference or visual duplicate, and shown by no other card.
    bool ownsItsFile(const VelmCard& card) const;

private:
    // Why this card may not go to `folder` at all; none when it may.
    std::optional<QString> whyItCannotLeave(const VelmCard& card, const QString& folder) const;

    VelmStore_Library& m_library;
};

}  // namespace tivorel
