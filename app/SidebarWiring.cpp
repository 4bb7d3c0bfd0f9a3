#include "app/SidebarWiring.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardDeletion.h"
#include "store/boards/VelmStore_BoardLook.h"
#include "store/boards/VelmStore_BoardNames.h"
#include "store/boards/VelmStore_BoardOrder.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_BoardTree.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_CanvasMiniature.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_Library.h"
#include "store/outsideedits/OutsideEditMarks.h"
#include "platform/Clock.h"
#include "platform/ReducedMotion.h"
#include "platform/Timestamp.h"
#include "window/MainWindow.h"
#include "window/sidebar/GroupFlight.h"
#include "window/sidebar/SidebarView.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace tivorel {

namespace {

QString markOf(const std::optional<BoardIcon>& icon)
{
    if (!icon)
        return {};
    // Symbol icons are drawn on folders; in the row they show as a plain filled mark.
    return icon->kind == BoardIcon::Kind::emoji ? icon->text : QStringLiteral("◆");
}

SidebarContent sidebarContentOf(VelmStore& store)
{
    VelmStore_Boards& boards = store.boardOps();
    QSet<QUuid> withCards;
    for (const VelmCard& card : store.cards()) {
        if (card.canvasPortalID)
            withCards.insert(*card.canvasPortalID);
    }
    const QSet<QUuid>& onPhone = store.phoneCanvases();
    const auto canvasOf = [&](const VelmBoard& board, bool withChildren) {
        SidebarCanvas canvas{board.id, board.name, markOf(board.icon), withCards.contains(board.id), {},
                             onPhone.contains(board.id)};
        if (withChildren) {
            for (const VelmBoard& child : boards.order().childBoards(board.id))
                canvas.children << SidebarCanvas{child.id, child.name, markOf(child.icon), withCards.contains(child.id), {},
                                                 onPhone.contains(child.id)};
        }
        return canvas;
    };
    SidebarContent content;
    content.defaultBoardName = boards.creation().defaultBoardName();
    content.defaultMark = markOf(boards.look().icon(std::nullopt));
    content.activeBoardID = store.activeBoardID();
    for (const VelmBoard& board : boards.order().pinnedBoards())
        content.pinned << canvasOf(board, true);
    for (const VelmBoard& board : boards.order().unpinnedRootBoards())
        content.roots << canvasOf(board, true);
    content.libraryPath = store.libraryRootURL();
    content.saysWhereTheLibraryIs = boards.look().saysWhereTheLibraryIs();
    return content;
}

SidebarActions sidebarActions(QPointer<VelmStore> weak)
{
    SidebarActions a;
    a.open = [weak](const std::optional<QUuid>& id) {
        if (weak)
            weak->boardOps().selection().selectBoard(id);
    };
    a.addBoard = [weak](const std::optional<QUuid>& parent) {
        if (!weak)
            return;
        const QList<VelmBoard> before = weak->boards();
        weak->boardOps().creation().addBoard(parent);
        if (!parent)
            return;
        // The new child's card goes on its parent canvas, where the person can open it from.
        for (const VelmBoard& board : weak->boards()) {
            const bool isNew = std::none_of(before.cbegin(), before.cend(), [&](const VelmBoard& b) { return b.id == board.id; });
            if (isNew && board.parentID == parent) {
                weak->boardOps().canvasCards().placeCanvasCard(board.id, std::nullopt, std::nullopt);
                break;
            }
        }
    };
    a.rename = [weak](const std::optional<QUuid>& id, const QString& name) {
        if (weak)
            weak->boardOps().names().renameBoard(id, name);
    };
    a.moveBoard = [weak](const QUuid& id, const std::optional<QUuid>& parent) {
        if (weak)
            weak->boardOps().tree().moveBoard(id, parent);
    };
    a.reorderBoard = [weak](const QUuid& id, const QUuid& target, bool after) {
        if (weak)
            weak->boardOps().tree().reorderBoard(id, target, after);
    };
    a.setPinned = [weak](const QUuid& id, bool pinned) {
        if (weak)
            weak->boardOps().tree().setPinned(id, pinned);
    };
    a.deleteBoard = [weak](const QUuid& id) {
        if (weak)
            weak->boardOps().deletion().deleteBoard(id);
    };
    a.showFolder = [weak](const std::optional<QUuid>& id) {
        if (weak)
            weak->boardOps().look().openBoardFolder(id);
    };
    a.setMark = [weak](const std::optional<QUuid>& id, const std::optional<QString>& emoji) {
        if (weak)
            weak->boardOps().look().setIcon(emoji ? std::optional(BoardIcon::emoji(*emoji)) : std::nullopt, id);
    };
    a.showOnCanvasAbove = [weak](const QUuid& id) {
        if (weak)
            weak->boardOps().canvasCards().showCanvasCard(id);
    };
    a.sortByRecent = [weak] {
        if (weak)
            weak->boardOps().order().setBoardsArrangedByHand(false);
    };
    a.sortByNewest = [weak] {
        if (weak)
            weak->boardOps().order().sortBoardsByNewest();
    };
    a.dropFiles = [weak](const std::optional<QUuid>& id, const QList<QUrl>& urls) {
        if (!weak)
            return false;
        bool taken = false;
        const QPointF centre = weak->viewStateFeature().viewCentre(id);
        for (const QUrl& url : urls) {
            if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
                continue;
            weak->library().addingFiles().importFileAfterWorkspaceReady(url.toLocalFile(), centre, id);
            taken = true;
        }
        return taken;
    };
    a.rowTooltip = [weak](const std::optional<QUuid>& id, const QString& name) -> QString {
        if (!weak)
            return name;
        const BoardSummary summary = weak->boardOps().summary().boardSummary(id);
        if (summary.count < 1 || !summary.latest)
            return name;
        const QString separator = QStringLiteral(" · ");
        return name + separator + L(QStringLiteral("%d 张"), summary.count) + separator
            + OutsideEditMarks::ago(toDateTime(*summary.latest), Clock::nowDateTime());
    };
    a.canvasPreview = [weak](const QUuid& id) -> std::optional<SidebarCanvasPreview> {
        if (!weak)
            return std::nullopt;
        const std::optional<CanvasPortalSnapshot> snapshot = weak->boardOps().miniature().canvasPortalSnapshot(id);
        if (!snapshot)
            return std::nullopt;
        SidebarCanvasPreview preview{snapshot->name, snapshot->cardCount, {}, snapshot->groups, snapshot->recent};
        for (const CanvasPortalSnapshot::Tile& tile : snapshot->tiles)
            preview.cards << tile.rect;
        return preview;
    };
    a.chooseLibraryFolder = [weak] {
        if (weak && weak->presentLibraryRootPicker)
            weak->presentLibraryRootPicker([](bool) {});
    };
    return a;
}

// Pictures of the cards as they show now, in the window's coordinates; cards outside the
// visible part of the canvas have nothing to show and are left out.
QList<GroupFlightPicture> picturesOfCards(const NativeCanvasDocument& document, const QList<QUuid>& ids, QWidget* window)
{
    QList<GroupFlightPicture> pictures;
    for (const QUuid& id : ids) {
        const NativeCardView* card = document.cardViews().value(id);
        if (!card || !card->isVisible() || !card->scene() || card->scene()->views().isEmpty())
            continue;
        QGraphicsView* view = card->scene()->views().front();
        QWidget* viewport = view->viewport();
        const QRect onScreen = view->mapFromScene(card->sceneBoundingRect()).boundingRect().intersected(viewport->rect());
        if (onScreen.isEmpty() || !viewport->isVisible())
            continue;
        const QPixmap pixmap = viewport->grab(onScreen);
        if (pixmap.isNull())
            continue;
        pictures.append({pixmap, QRectF(QRect(viewport->mapTo(window, onScreen.topLeft()), onScreen.size()))});
    }
    return pictures;
}

}  // namespace

SidebarView* installSidebar(VelmStore& store, MainWindow& window, NativeCanvas& canvas)
{
    QPointer<VelmStore> weak(&store);
    auto* sidebar = new SidebarView(sidebarActions(weak));
    window.setSidebar(sidebar);
    QPointer<SidebarView> view(sidebar);

    const auto refresh = [weak, view] {
        if (weak && view)
            view->setContent(sidebarContentOf(*weak));
    };
    refresh();
    // Card changes can reorder canvases by recency; they come in bursts, so they are taken
    // together on the next turn.
    auto* later = new QTimer(sidebar);
    later->setSingleShot(true);
    later->setInterval(0);
    QObject::connect(later, &QTimer::timeout, sidebar, refresh);
    QObject::connect(&store, &VelmStore::cardsChanged, later, qOverload<>(&QTimer::start));
    QObject::connect(&store, &VelmStore::boardsChanged, sidebar, refresh);
    QObject::connect(&store, &VelmStore::activeBoardIDChanged, sidebar, refresh);
    QObject::connect(&store, &VelmStore::libraryRootURLChanged, sidebar, refresh);
    QObject::connect(&store, &VelmStore::phoneCanvasesChanged, sidebar, refresh);
    QObject::connect(&store.preferences(), &Preferences::typedDefaultBoardNameChanged, sidebar, refresh);
    QObject::connect(&store.preferences(), &Preferences::languageChanged, sidebar, refresh);
    QObject::connect(&store.preferences(), &Preferences::boardsArrangedByHandChanged, sidebar, refresh);

    // A canvas just made waits for its name in its row, starting from an empty field.
    QObject::connect(&store, &VelmStore::boardAwaitingNameChanged, sidebar, [weak, view, refresh] {
        if (!weak || !view || !weak->boardAwaitingName())
            return;
        const QUuid id = *weak->boardAwaitingName();
        weak->setBoardAwaitingName(std::nullopt);
        refresh();
        if (const auto board = weak->boardOps().board(id); board && board->parentID)
            view->setBoardExpanded(*board->parentID, true);
        view->beginRename(id, true);
    });

    // "Hide Sidebar" goes through the window's shell, which keeps the sidebar's place, peeks
    // it in from the edge and remembers the choice (app/WindowShell.cpp).

    // Cards dragged off the canvas land on the row under the pointer.
    canvas.document()->dropRowAt = [view](QPointF globalPoint) -> std::optional<CardDropRow> {
        if (!view)
            return std::nullopt;
        const std::optional<SidebarDropRow> row = view->dropRowAt(globalPoint.toPoint());
        if (!row)
            return std::nullopt;
        return CardDropRow{row->key, row->boardID.value_or(QUuid()), QRectF(row->globalRect)};
    };
    QObject::connect(&store, &VelmStore::sidebarDropHighlightChanged, sidebar, [weak, view] {
        if (weak && view)
            view->setCardDropHighlight(weak->sidebarDropHighlight());
    });
    // ---- Cards sent to another canvas fly into its row; a change of canvas ends the flight.
    QPointer<NativeCanvasDocument> document(canvas.document());
    QPointer<MainWindow> host(&window);
    canvas.document()->sendingAway = [view, document, host](const QList<QUuid>& ids, const std::optional<QUuid>& board) {
        if (!view || !document || !host)
            return;
        // A hidden sidebar still gets them: they leave through the window's left edge.
        const QList<GroupFlightPicture> pictures = picturesOfCards(*document, ids, host);
        view->groupFlight().send(pictures, sidebarRowKey(board), host, ReducedMotion::desktopAsksForLessMotion());
    };
    QObject::connect(&store, &VelmStore::activeBoardIDChanged, sidebar, [view] {
        if (view)
            view->groupFlight().cancelAll();
    });
    return sidebar;
}

}  // namespace tivorel
