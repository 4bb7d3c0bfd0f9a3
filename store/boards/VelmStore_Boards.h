#pragma once

#include "platform/Timestamp.h"
#include "store/records/VelmBoard.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tivorel {

class VelmStore;
class VelmStore_Library;
class VelmStore_BoardCreation;
class VelmStore_BoardDeletion;
class VelmStore_BoardNames;
class VelmStore_BoardOrder;
class VelmStore_BoardSelection;
class VelmStore_BoardTree;
class VelmStore_BoardLook;
class VelmStore_BoardImport;
class VelmStore_SharePreview;
class VelmStore_SubCanvases;
class VelmStore_TemplateGroups;
class VelmStore_BoardSummary;
class VelmStore_BoardCardMoves;
class VelmStore_CanvasCards;
class VelmStore_CanvasCardMoves;
class VelmStore_CanvasMiniature;
class VelmStore_CanvasViews;
class VelmStore_TaskBoard;

// The canvas tree's operations on the store, one feature class each, and the few things they
// share: the store, the library (absent while no library is wired, which behaves as "no
// library folder chosen") and the seams tests steer (the folder picker, the system trash,
// the clock). Everything runs on the main thread.
class VelmStore_Boards final
{
public:
    VelmStore_Boards(VelmStore& store, VelmStore_Library* library);
    ~VelmStore_Boards();

    VelmStore& store() const { return m_store; }
    VelmStore_Library* library() const { return m_library; }

    VelmStore_BoardCreation& creation() const { return *m_creation; }
    VelmStore_BoardNames& names() const { return *m_names; }
    VelmStore_BoardSelection& selection() const { return *m_selection; }
    VelmStore_BoardOrder& order() const { return *m_order; }
    VelmStore_BoardTree& tree() const { return *m_tree; }
    VelmStore_BoardDeletion& deletion() const { return *m_deletion; }
    VelmStore_BoardLook& look() const { return *m_look; }
    VelmStore_BoardImport& importer() const { return *m_importer; }
    VelmStore_SharePreview& sharePreview() const { return *m_sharePreview; }
    VelmStore_SubCanvases& subCanvases() const { return *m_subCanvases; }
    VelmStore_TemplateGroups& templateGroups() const { return *m_templateGroups; }
    VelmStore_BoardSummary& summary() const { return *m_summary; }
    VelmStore_BoardCardMoves& cardMoves() const { return *m_cardMoves; }
    VelmStore_CanvasCards& canvasCards() const { return *m_canvasCards; }
    VelmStore_CanvasCardMoves& canvasCardMoves() const { return *m_canvasCardMoves; }
    VelmStore_CanvasMiniature& miniature() const { return *m_miniature; }
    VelmStore_CanvasViews& canvasViews() const { return *m_canvasViews; }
    VelmStore_TaskBoard& taskBoard() const { return *m_taskBoard; }

    // Asks the canvas to bring a card into view; nothing for a card that does not exist.
    void focusCard(const QUuid& cardID, bool toLeftOpen = false, bool flies = false);

    // The library folder, none while no library is chosen.
    std::optional<QString> libraryRoot() const;
    // The folder of a canvas (absent id: the default canvas); none without a library, for an
    // unknown canvas or one without a folder.
    std::optional<QString> boardFolderURL(const std::optional<QUuid>& id) const;
    void rebuildFolderMonitors();
    // Rewrites every stored path equal to `oldPath` or below it (cards, canvases, the default
    // canvas's folder). Without a library only the canvases are rewritten.
    void replaceFilePathPrefix(const QString& oldPath, const QString& newPath);
    void writeBoardMarker(const std::optional<QUuid>& id, const std::optional<QString>& folder);

    int indexOfBoard(const QUuid& id) const;  // -1 when there is none
    std::optional<VelmBoard> board(const QUuid& id) const;
    // True when `ancestor` is `id` itself or stands above it in the canvas tree.
    bool isSelfOrAncestor(const QUuid& ancestor, const QUuid& id) const;
    bool hasChildren(const QUuid& id) const;

    // Moves a folder within the library; false when something is at `to` already or the
    // move fails. Folders never leave the library this way.
    bool moveFolderInsideLibrary(const QString& from, const QString& to) const;

    // Shows the library picker; the answer says whether a library folder was chosen. Without
    // one installed the answer is no.
    std::function<void(std::function<void(bool chosen)>)> presentLibraryRootPicker;
    // Moves a path to the system trash; false with a reason on failure.
    std::function<bool(const QString& path, QString* error)> moveToTrash;
    // Seconds since 2001 (the store's clock); tests fix it.
    std::function<Timestamp()> now;
    // Writes layout-states.json now (wired by whoever owns the layout saves).
    std::function<void()> saveLayoutStates;
    // Writes relations.json now (wired by whoever owns the relations file).
    std::function<void()> saveRelations;
    // Closes live web and PDF sessions of a card that is about to go away.
    std::function<void(const QUuid& cardID)> closeCardSessions;
    // Drops a removed canvas's stored views (wired to the canvas views feature).
    std::function<void(const QUuid& boardID)> forgetCanvasViews;

private:
    VelmStore& m_store;
    VelmStore_Library* m_library;
    std::unique_ptr<VelmStore_BoardCreation> m_creation;
    std::unique_ptr<VelmStore_BoardNames> m_names;
    std::unique_ptr<VelmStore_BoardSelection> m_selection;
    std::unique_ptr<VelmStore_BoardOrder> m_order;
    std::unique_ptr<VelmStore_BoardTree> m_tree;
    std::unique_ptr<VelmStore_BoardDeletion> m_deletion;
    std::unique_ptr<VelmStore_BoardLook> m_look;
    std::unique_ptr<VelmStore_BoardImport> m_importer;
    std::unique_ptr<VelmStore_SharePreview> m_sharePreview;
    std::unique_ptr<VelmStore_SubCanvases> m_subCanvases;
    std::unique_ptr<VelmStore_TemplateGroups> m_templateGroups;
    std::unique_ptr<VelmStore_BoardSummary> m_summary;
    std::unique_ptr<VelmStore_BoardCardMoves> m_cardMoves;
    std::unique_ptr<VelmStore_CanvasCards> m_canvasCards;
    std::unique_ptr<VelmStore_CanvasCardMoves> m_canvasCardMoves;
    std::unique_ptr<VelmStore_CanvasMiniature> m_miniature;
    std::unique_ptr<VelmStore_CanvasViews> m_canvasViews;
    std::unique_ptr<VelmStore_TaskBoard> m_taskBoard;
};

}  // namespace tivorel
