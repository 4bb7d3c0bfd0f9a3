#include "store/boards/VelmStore_Boards.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardCardMoves.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardDeletion.h"
#include "store/boards/VelmStore_BoardImport.h"
#include "store/boards/VelmStore_BoardLook.h"
#include "store/boards/VelmStore_BoardNames.h"
#include "store/boards/VelmStore_BoardOrder.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_BoardTree.h"
#include "store/boards/VelmStore_CanvasCardMoves.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/boards/VelmStore_CanvasMiniature.h"
#include "store/boards/VelmStore_SharePreview.h"
#include "store/boards/VelmStore_SubCanvases.h"
#include "store/boards/VelmStore_TemplateGroups.h"
#include "store/canvasviews/VelmStore_CanvasViews.h"
#include "store/canvasviews/VelmStore_TaskBoard.h"
#include "store/core/VelmStore.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivorel {

VelmStore_Boards::VelmStore_Boards(VelmStore& store, VelmStore_Library* library)
    : moveToTrash([](const QString& path, QString* error) {
        if (QFile::moveToTrash(path))
            return true;
        if (error)
            *error = L("废纸篓没有收下「%@」。", QFileInfo(path).fileName());
        return false;
    })
    , now([] { return fromDateTime(QDateTime::currentDateTimeUtc()); })
    , m_store(store)
    , m_library(library)
    , m_creation(std::make_unique<VelmStore_BoardCreation>(*this))
    , m_names(std::make_unique<VelmStore_BoardNames>(*this))
    , m_selection(std::make_unique<VelmStore_BoardSelection>(*this))
    , m_order(std::make_unique<VelmStore_BoardOrder>(*this))
    , m_tree(std::make_unique<VelmStore_BoardTree>(*this))
    , m_deletion(std::make_unique<VelmStore_BoardDeletion>(*this))
    , m_look(std::make_unique<VelmStore_BoardLook>(*this))
    , m_importer(std::make_unique<VelmStore_BoardImport>(*this))
    , m_sharePreview(std::make_unique<VelmStore_SharePreview>(*this))
    , m_subCanvases(std::make_unique<VelmStore_SubCanvases>(*this))
    , m_templateGroups(std::make_unique<VelmStore_TemplateGroups>(*this))
    , m_summary(std::make_unique<VelmStore_BoardSummary>(*this))
    , m_cardMoves(std::make_unique<VelmStore_BoardCardMoves>(*this))
    , m_canvasCards(std::make_unique<VelmStore_CanvasCards>(*this))
    , m_canvasCardMoves(std::make_unique<VelmStore_CanvasCardMoves>(*this))
    , m_miniature(std::make_unique<VelmStore_CanvasMiniature>(*this))
    , m_canvasViews(std::make_unique<VelmStore_CanvasViews>(*this))
    , m_taskBoard(std::make_unique<VelmStore_TaskBoard>(*this))
{
}

VelmStore_Boards::~VelmStore_Boards() = default;

std::optional<QString> VelmStore_Boards::libraryRoot() const
{
    if (!m_library)
        return std::nullopt;
    return m_library->libraryRoot();
}

std::optional<QString> VelmStore_Boards::boardFolderURL(const std::optional<QUuid>& id) const
{
    if (!m_library)
        return std::nullopt;
    return m_library->canvasFolders().boardFolderURL(id);
}

void VelmStore_Boards::rebuildFolderMonitors()
{
    if (m_library && m_library->libraryRoot())
        m_library->folderWatching().rebuildFolderMonitors();
}

void VelmStore_Boards::replaceFilePathPrefix(const QString& oldPath, const QString& newPath)
{
    if (m_library) {
        m_library->canvasFolders().replaceFilePathPrefix(oldPath, newPath);
        return;
    }
    QList<VelmBoard> boards = m_store.boards();
    bool changed = false;
    for (VelmBoard& b : boards) {
        if (!b.folderPath)
            continue;
        if (const auto replaced = LibraryPaths::replacingPrefix(*b.folderPath, oldPath, newPath)) {
            b.folderPath = *replaced;
            changed = true;
        }
    }
    if (changed)
        m_store.setBoards(boards);
}

void VelmStore_Boards::writeBoardMarker(const std::optional<QUuid>& id, const std::optional<QString>& folder)
{
    VelmStore_CanvasFolders::writeBoardMarker(id, folder);
}

void VelmStore_Boards::focusCard(const QUuid& cardID, bool toLeftOpen, bool flies)
{
    if (m_store.card(cardID))
        m_store.requestFocus(cardID, toLeftOpen, flies);
}

int VelmStore_Boards::indexOfBoard(const QUuid& id) const
{
    const QList<VelmBoard>& boards = m_store.boards();
    for (int i = 0; i < boards.size(); ++i) {
        if (boards[i].id == id)
            return i;
    }
    return -1;
}

std::optional<VelmBoard> VelmStore_Boards::board(const QUuid& id) const
{
    const int i = indexOfBoard(id);
    if (i < 0)
        return std::nullopt;
    return m_store.boards()[i];
}

bool VelmStore_Boards::isSelfOrAncestor(const QUuid& ancestor, const QUuid& id) const
{
    // The walk is bounded by the list's length, so a stored cycle cannot hang it.
    std::optional<QUuid> current = id;
    for (qsizetype steps = 0; current && steps <= m_store.boards().size(); ++steps) {
        if (*current == ancestor)
            return true;
        const auto b = board(*current);
        current = b ? b->parentID : std::nullopt;
    }
    return false;
}

bool VelmStore_Boards::hasChildren(const QUuid& id) const
{
    for (const VelmBoard& b : m_store.boards()) {
        if (b.parentID == id)
            return true;
    }
    return false;
}

bool VelmStore_Boards::moveFolderInsideLibrary(const QString& from, const QString& to) const
{
    const auto root = libraryRoot();
    if (!FileWorkspaceSupport::staysInsideLibrary(to, root) || LibraryPaths::exists(to)
        || !FileWorkspaceSupport::staysInsideLibrary(from, root) || QFileInfo(from).isSymLink())
        return false;
    return QDir().rename(from, to);
}

}  // namespace tivorel
