// VelmStore's side of the canvas layout: the store owns the layout features and answers what
// they ask of it (CanvasLayoutHost). Kept apart from VelmStore.cpp so the layout's needs stay
// together.
#include "store/VelmStore.h"

#include "store/VelmStore_CanvasFolders.h"
#include "store/VelmStore_Grouping.h"
#include "store/VelmStore_GroupingMembership.h"
#include "store/VelmStore_GroupingMoves.h"
#include "store/VelmStore_Layout.h"
#include "store/VelmStore_LayoutSaves.h"
#include "store/VelmStore_LayoutTidy.h"
#include "store/VelmStore_Library.h"
#include "store/VelmStore_Selection.h"
#include "store/VelmStore_TextCardFiles.h"
#include "store/VelmStore_ViewStates.h"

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
    VelmStore_CanvasFolders& folders = m_library->canvasFolders();
    if (std::optional<QString> folder = folders.boardFolderURL(boardID))
        return folder;
    if (!boardID || !m_library->libraryRoot())
        return std::nullopt;
    // A canvas without a folder gets one now (an existing folder of its name is taken), so its
    // cards' files have somewhere to go.
    QList<VelmBoard> boards = m_boards;
    for (VelmBoard& board : boards) {
        if (board.id != *boardID)
            continue;
        const std::optional<QString> made = folders.createFolder(board, true);
        if (!made)
            return std::nullopt;
        board.folderPath = *made;
        setBoards(boards);
        VelmStore_CanvasFolders::writeBoardMarker(board.id, *made);
        return made;
    }
    return std::nullopt;
}

void VelmStore::update(const VelmCard& card)
{
    // Until the card-content features are on the store, the changed card is stored as it is
    // and its library file follows, so a restored text is never lost.
    if (setCard(card))
        m_library->textCardFiles().scheduleTextFileWrite(card);
}

// Not on the store yet: each answers as if nothing could be done, and changes nothing.

void VelmStore::markLookedAt(const QList<QUuid>&, Timestamp)
{
}

bool VelmStore::dropIntoCanvasCard(const QUuid&)
{
    return false;
}

QList<MovedCardFile> VelmStore::moveCardFiles(const QList<QUuid>&, const std::optional<QUuid>&, const QString&, QPointF)
{
    return {};
}

void VelmStore::putCardsBack(const QList<MovedCardFile>&)
{
}

void VelmStore::deleteCard(const QUuid&)
{
}

void VelmStore::duplicate(const VelmCard&, const std::optional<QPointF>&)
{
}

void VelmStore::writeConnectionMirror()
{
}

}  // namespace tivorel
