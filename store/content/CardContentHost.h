#pragma once

#include "ai/AITidyResult.h"
#include "platform/Timestamp.h"
#include "store/records/StoreRecords.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class UndoManager;
class VelmStore_CanvasTodos;
class VelmStore_CardCopying;
class VelmStore_CardProperties;
class VelmStore_CardText;
class VelmStore_CardTitles;
class VelmStore_Checklists;
class VelmStore_Duplication;
class VelmStore_ImageFraming;
class VelmStore_Library;
class VelmStore_LinkNavigation;
class VelmStore_LinkPreviews;
class VelmStore_LinkStartPage;
class VelmStore_PaperTidy;
class VelmStore_Projections;

// What the card-content features need of the store: the card list, the undo manager, the
// library with its text card files, a few operations of other features, and each other.
// VelmStore implements it; tests use a stand-in on a temporary library. Main thread only.
class CardContentHost
{
public:
    virtual ~CardContentHost() = default;

    // Every card of every canvas in stored order. setCards() publishes one change and runs the
    // card list's change observer (which schedules the cards save).
    virtual const QList<VelmCard>& cards() const = 0;
    virtual void setCards(const QList<VelmCard>& cards) = 0;
    // Moves on with every change of the card list, so a cache over it knows when to rebuild.
    virtual int cardsRevision() const = 0;

    // The canvas on screen; absent for the default canvas.
    virtual const std::optional<QUuid>& activeBoardID() const = 0;

    // Registers one undo step under an already looked-up name and republishes the undo state;
    // nothing while the store writes for an outside agent.
    virtual void registerUndo(const QString& actionName, std::function<void()> handler) = 0;
    virtual UndoManager& undoManager() = 0;
    virtual int agentWriteDepth() const = 0;

    // Selection and the search field.
    virtual const std::optional<QUuid>& selectedID() const = 0;
    virtual void setSelectedID(const std::optional<QUuid>& id) = 0;
    virtual const QSet<QUuid>& multiSelection() const = 0;
    virtual void clearMultiSelection() = 0;
    virtual void clearQuery() = 0;

    // The library: canvas folders and text card files.
    virtual VelmStore_Library& library() = 0;
    // Keeps a library file out of (or lets it back into) the folder scan, and saves the list
    // of hidden files.
    virtual void setFileHidden(const QString& path, bool hidden) = 0;
    // Shows a "Files" notice with this (already looked-up) message; none clears it.
    virtual void setWorkspaceNotice(const std::optional<QString>& message) = 0;
    virtual void setToast(const std::optional<Toast>& toast) = 0;
    // Views showing AI results, and link previews, redraw when these go up.
    virtual void raiseInsightRevision() = 0;
    virtual void raiseLinkPreviewRevision() = 0;
    // A switch of the settings; an unset key or one that is not a boolean gives the fallback.
    virtual bool boolPreference(const char* key, bool fallback) const = 0;
    // The data folder, and its folder for preview pictures, site icons and page pictures.
    virtual const QString& dataFolderPath() const = 0;
    virtual QString imageDirectory() const = 0;

    // Operations of other features.
    // Appends a card made by the person as one undo step that removes it again.
    virtual void appendUserCard(const VelmCard& card, const QString& actionName, bool startsWithItsKindsColor) = 0;
    // Appends an ordinary new text card with its library file, as one undo step; answers its
    // id. The board is not given for the canvas in view; given, it may name no canvas.
    virtual QUuid appendTextCard(const QString& body, QPointF at, const std::optional<std::optional<QUuid>>& board,
                                 const std::optional<QString>& face) = 0;
    // Drops the card from its canvas's example cards once its text leaves the example text.
    virtual void noteNoLongerAnExample(const QUuid& id, const std::optional<QUuid>& boardID,
                                       const QString& from, const QString& to) = 0;
    // Notes an edit for the card's version history.
    virtual void cardHistoryWrote(const QUuid& id, const QString& before, const QString& now) = 0;

    // Whether the canvas is an AI workspace.
    virtual bool isAIWorkspace(const std::optional<QUuid>& boardID) const = 0;
    // Where a pasted card of this size goes: near the pointer, else in the middle of the view.
    virtual QPointF pasteOrigin(double width, double height) = 0;
    // A free place for a card of this size near the centre, inside the part of the canvas in view.
    virtual QPointF freeSpotInView(const std::optional<QUuid>& boardID, double width, double height,
                                   QPointF centeredOn) const = 0;
    // Sets a card's frame as one undo step, and pushes the units of a canvas apart.
    virtual void setCardFrame(const QUuid& id, double x, double y, double width, double height,
                              bool clearsUnplacedState, const QString& actionName) = 0;
    virtual void resolveUnitOverlaps(const std::optional<QUuid>& boardID, const std::optional<QUuid>& anchored) = 0;
    // The undo step of a tidy-related body change: it writes the earlier body back (no redo).
    virtual void registerTidyUndo(const VelmCard& before) = 0;
    // The accepted AI tidy of a note, when there is one.
    virtual std::optional<AITidyResult> aiTidied(const QUuid& cardID) const = 0;
    // Ticks a to-do of a canvas's AI briefing (board key), saving the briefings.
    virtual void setBriefingTodoDone(const QUuid& todoID, bool done, const QString& boardKey) = 0;
    // True while the card came in quietly and the person has not looked at it yet.
    virtual bool arrivedQuietlyAndUnseen(const QUuid& cardID) const = 0;

    // The content features themselves, which call each other.
    virtual VelmStore_CardText& cardText() = 0;
    virtual VelmStore_Projections& projections() = 0;
    virtual VelmStore_Checklists& checklists() = 0;
    virtual VelmStore_CardProperties& cardProperties() = 0;
    virtual VelmStore_Duplication& duplication() = 0;
    virtual VelmStore_ImageFraming& imageFraming() = 0;
    virtual VelmStore_CardTitles& cardTitles() = 0;
    virtual VelmStore_CardCopying& cardCopying() = 0;
    virtual VelmStore_PaperTidy& paperTidy() = 0;
    virtual VelmStore_CanvasTodos& canvasTodos() = 0;
    virtual VelmStore_LinkNavigation& linkNavigation() = 0;
    virtual VelmStore_LinkStartPage& linkStartPage() = 0;
    virtual VelmStore_LinkPreviews& linkPreviews() = 0;
};

// The index of the first card with the id, or -1.
inline qsizetype indexOfCard(const QList<VelmCard>& cards, const QUuid& id)
{
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (cards[i].id == id)
            return i;
    }
    return -1;
}

// The first card with the id when it is a text card, else null.
inline const VelmCard* findTextCard(const QList<VelmCard>& cards, const QUuid& id)
{
    const qsizetype index = indexOfCard(cards, id);
    if (index < 0 || cards[index].kind != CardKind::text)
        return nullptr;
    return &cards[index];
}

}  // namespace tivorel
