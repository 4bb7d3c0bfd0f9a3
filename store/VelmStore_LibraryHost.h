#pragma once

#include "store/CanvasViewState.h"
#include "store/VelmBoard.h"
#include "store/VelmCard.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tivorel {

// What the library features need of the store: its published card and canvas lists, the
// person's library choices, the notice, and a few operations of other features. VelmStore
// implements it; tests use a small in-memory stand-in. Everything runs on the main thread.
class LibraryHost
{
public:
    virtual ~LibraryHost() = default;

    // Every card of every canvas, in stored order. setCards() publishes one change and
    // schedules the cards save (unless persisted state is being restored).
    virtual const QList<VelmCard>& cards() const = 0;
    virtual void setCards(const QList<VelmCard>& cards) = 0;
    // Every canvas in stored order. setBoards() publishes and saves the canvas list unless
    // persisted state is being restored.
    virtual const QList<VelmBoard>& boards() const = 0;
    virtual void setBoards(const QList<VelmBoard>& boards) = 0;

    // The canvas on screen (absent: the default canvas) and the part of it in view.
    virtual std::optional<QUuid> activeBoardID() const = 0;
    virtual std::optional<CanvasViewport> canvasViewport() const = 0;
    // The rectangles of a canvas's layout units, and a free place for a new card near a point
    // (see FreeSpot).
    virtual std::vector<QRectF> layoutUnitRects(const std::optional<QUuid>& boardID) const = 0;
    virtual QPointF freeSpot(const std::optional<QUuid>& boardID, double width, double height,
                             QPointF centeredOn) const = 0;

    // The folder that holds the cards file.
    virtual QString dataFolder() const = 0;
    // The default canvas's name as the person sees it.
    virtual QString defaultBoardName() const = 0;

    // String preferences of the library (libraryRootPath, defaultBoardFolderPath); an empty
    // value removes the key.
    virtual std::optional<QString> stringPreference(const char* key) const = 0;
    virtual void setStringPreference(const char* key, const std::optional<QString>& value) = 0;
    virtual bool showHiddenFiles() const = 0;
    // The moment the default library was adopted without asking; none ends the hint.
    virtual void setDefaultLibraryAdoptedAt(std::optional<Timestamp> at) = 0;

    // The files notice; the text is already looked up.
    virtual void setWorkspaceNotice(const QString& text) = 0;

    // A card made from a file that appeared in a canvas folder.
    virtual void noteFileArrived(const VelmCard& card) = 0;
    // The earlier text of a card, kept in its version history before an outside change.
    virtual void keepEarlierVersion(const QUuid& cardID, const QString& text) = 0;
    // Puts a text back into a card as an edit made here, which schedules its file write.
    virtual void updateTextDocument(const QUuid& cardID, const QString& body) = 0;
    // Follow-ups of a scan that belong to other features (agent links, the connections file,
    // today's copy, birth dates).
    virtual void afterFolderScan() = 0;
};

namespace libraryPreferenceKeys {
inline constexpr const char* libraryRootPath = "libraryRootPath";
inline constexpr const char* defaultBoardFolderPath = "defaultBoardFolderPath";
}  // namespace libraryPreferenceKeys

}  // namespace tivorel
