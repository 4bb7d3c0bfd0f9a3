// VelmStore's side of the canvas layout: the store owns the layout features and answers what
// they ask of it (CanvasLayoutHost). Kept apart from VelmStore.cpp so the layout's needs stay
// together.
#include "store/core/VelmStore.h"

#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_CanvasCardMoves.h"
#include "store/content/VelmStore_CardText.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/layout/VelmStore_GroupingMembership.h"
#include "store/layout/VelmStore_GroupingMoves.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutSaves.h"
#include "store/layout/VelmStore_LayoutTidy.h"
#include "store/layout/VelmStore_Selection.h"
#include "store/library/VelmStore_CardMoves.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/links/VelmStore_LinkPreviews.h"

namespace tivorel {

void VelmStore::wireLayout()
{
    m_selection = std::make_unique<VelmStore_Selection>(*this);
    m_layout = std::make_unique<VelmStore_Layout>(*this);
    m_layoutTidy = std::make_unique<VelmStore_LayoutTidy>(*this);
    m_layoutSaves = std::make_unique<VelmStore_LayoutSaves>(*this);
    m_grouping = std::make_unique<VelmStore_Grouping>(*this);
    m_groupingMoves = std::make_unique<VelmStore_GroupingMoves>(*this);
    m_groupingMembership = std::make_unique<VelmStore_GroupingMembership>(*this);

    setFlushStep(FlushStep::layoutStates, [this] { m_layoutSaves->flushLayoutStates(); });
}

// ---- Operations of other features the layout calls

QPointF VelmStore::viewCentre(const std::optional<QUuid>& boardID) const
{
    return m_viewStateFeature->viewCentre(boardID);
}

QString VelmStore::nameOfBoard(const std::optional<QUuid>& boardID) const
{
    if (!boardID)
        return defaultBoardName();
    for (const VelmBoard& board : m_boards) {
        if (board.id == *boardID)
            return board.name;
    }
    return {};
}

std::optional<QString> VelmStore::folderToFileInto(const std::optional<QUuid>& boardID)
{
    return m_library->cardMoves().folderToFileInto(boardID);
}

// A changed card goes through the card-text path: edited stamps, cards that follow it and its
// library file all follow.
void VelmStore::update(const VelmCard& card)
{
    cardText().update(card);
}

// Cards go to another canvas with their own files, and come back with them on undo.
QList<MovedCardFile> VelmStore::moveCardFiles(const QList<QUuid>& ids, const std::optional<QUuid>& toBoard,
                                              const QString& folder, QPointF offset)
{
    return m_library->cardMoves().moveCardFiles(ids, toBoard, folder, offset);
}

void VelmStore::putCardsBack(const QList<MovedCardFile>& moves)
{
    m_library->cardMoves().putCardsBack(moves);
}

// A deleted card goes with its file to Recently Deleted (or, there, to the system trash).
void VelmStore::deleteCard(const QUuid& id)
{
    m_library->deleting().deleteCard(id);
}

// A copy gets a library file of its own (a text or link card), or shares the picture or file
// of the card it copies as a visual duplicate, which is never moved or recycled with it.
void VelmStore::duplicate(const VelmCard& card, const std::optional<QPointF>& at)
{
    duplication().duplicate(card, at);
}

// Cards looked at for the first time stop counting as newly arrived, and their link pictures
// may now be drawn.
void VelmStore::markLookedAt(const QList<QUuid>& ids, Timestamp now)
{
    QSet<QUuid> firstTime;
    for (const QUuid& id : ids) {
        if (m_cardsLookedAt.contains(id))
            continue;
        m_cardsLookedAt.insert(id, now);
        firstTime.insert(id);
    }
    if (!firstTime.isEmpty())
        linkPreviews().renderPicturesForLinksNowSeen(firstTime);
}

bool VelmStore::dropIntoCanvasCard(const QUuid& cardID)
{
    return boardOps().canvasCardMoves().dropIntoCanvasCard(cardID);
}

}  // namespace tivorel
