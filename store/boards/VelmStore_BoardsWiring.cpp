// VelmStore's side of the canvas tree: the store owns the board features and connects their
// hooks to the features that exist. Hooks whose feature is not part of the app yet stay
// empty and so answer neutrally (the later feed, web and PDF sessions, agent runs, panels,
// the library picker and the folder icon).
#include "store/core/VelmStore.h"

#include "platform/Clock.h"
#include "store/boards/VelmStore_BoardImport.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/boards/VelmStore_CanvasMiniature.h"
#include "store/canvasviews/VelmStore_CanvasViews.h"
#include "store/canvasviews/VelmStore_TaskBoard.h"
#include "store/content/VelmStore_CardText.h"
#include "store/layout/VelmStore_LayoutSaves.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"

namespace tivorel {

void VelmStore::wireBoards()
{
    m_boardOps = std::make_unique<VelmStore_Boards>(*this, m_library.get());
    VelmStore_Boards& boards = *m_boardOps;
    boards.saveLayoutStates = [this] { m_layoutSaves->saveLayoutStates(); };
    boards.saveRelations = [this] { m_layoutSaves->saveRelations(); };
    boards.closeCardSessions = [this](const QUuid& cardID) {
        if (m_library->deleting().onCardLeaving)
            m_library->deleting().onCardLeaving(cardID);
    };
    boards.forgetCanvasViews = [&boards](const QUuid& boardID) {
        boards.canvasViews().forgetBoard(boardID);
        boards.miniature().forget(boardID);
    };
    boards.selection().clearSearch = [this] { setQuery(QString()); };
    boards.summary().query = [this] { return query(); };
    boards.summary().setQuery = [this](const QString& text) { setQuery(text); };
    boards.importer().markLookedAt = [this](const QList<QUuid>& ids) { markLookedAt(ids, Clock::now()); };
    boards.canvasCards().appendUserCard = [this](const VelmCard& card, const QString& actionName) {
        appendUserCard(card, actionName, true);
    };
    // Ticks set from the task board are text writes like any other.
    boards.taskBoard().updateTextBody = [this](const QUuid& cardID, const QString& body) {
        cardText().updateTextBody(cardID, body);
    };
    boards.canvasViews().loadCanvasViews();
}

}  // namespace tivorel
