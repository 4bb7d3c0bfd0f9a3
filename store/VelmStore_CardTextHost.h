#pragma once

#include "platform/Timestamp.h"
#include "store/VelmCard.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class UndoManager;
class VelmStore_CardProperties;
class VelmStore_CardText;
class VelmStore_CardTitles;
class VelmStore_Checklists;
class VelmStore_Duplication;
class VelmStore_ImageFraming;
class VelmStore_Library;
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

    // The library: canvas folders, text card files, hidden library files.
    virtual VelmStore_Library& library() = 0;
    virtual QSet<QString>& hiddenFilePaths() = 0;
    virtual void saveHiddenFiles() = 0;
    // Shows a "Files" notice with this (already looked-up) message; none clears it.
    virtual void setWorkspaceNotice(const std::optional<QString>& message) = 0;

    // Operations of other features.
    // Appends a card made by the person as one undo step that removes it again.
    virtual void appendUserCard(const VelmCard& card, const QString& actionName, bool startsWithItsKindsColor) = 0;
    // Appends an ordinary new text card with its library file (absent canvas: the one in
    // view), as one undo step; answers its id.
    virtual QUuid appendTextCard(const QString& body, QPointF at, const std::optional<QUuid>& boardID,
                                 const std::optional<QString>& face) = 0;
    // Drops the card from its canvas's example cards once its text leaves the example text.
    virtual void noteNoLongerAnExample(const QUuid& id, const std::optional<QUuid>& boardID,
                                       const QString& from, const QString& to) = 0;
    // Notes an edit for the card's version history.
    virtual void cardHistoryWrote(const QUuid& id, const QString& before, const QString& now) = 0;

    // AI workspaces: whether the canvas is one, and making one card's page its only live page
    // (the pages of the other cards there are released).
    virtual bool isAIWorkspace(const std::optional<QUuid>& boardID) const = 0;
    virtual void keepOnlyOneLiveBrowser(const QUuid& workspace, const QUuid& active) = 0;

    // The content features themselves, which call each other.
    virtual VelmStore_CardText& cardText() = 0;
    virtual VelmStore_Projections& projections() = 0;
    virtual VelmStore_Checklists& checklists() = 0;
    virtual VelmStore_CardProperties& cardProperties() = 0;
    virtual VelmStore_Duplication& duplication() = 0;
    virtual VelmStore_ImageFraming& imageFraming() = 0;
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

}  // namespace tivorel
