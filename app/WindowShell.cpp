#include "app/WindowShell.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/boards/VelmStore_AgentTour.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/core/VelmStore_Timeline.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "store/records/CanvasViewState.h"
#include "store/records/VelmBoard.h"
#include "window/MainWindow.h"
#include "window/shell/AgentTourBar.h"
#include "window/shell/CanvasHints.h"
#include "window/shell/GroupingActivity.h"
#include "window/shell/RecentlyDeletedHeader.h"
#include "window/shell/ShellGeometry.h"
#include "window/shell/TimelineCorner.h"
#include "window/shell/TimelineHints.h"
#include "window/shell/ToastCapsule.h"
#include "window/shell/ZoomCorner.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <memory>

namespace tivorel {

namespace {

// The Recently Deleted header's last measured height, so only a real change scrolls again.
struct HeaderMeasure
{
    double measured = 0;
};

void wireSidebar(VelmStore& store, MainWindow& window)
{
    Preferences& preferences = store.preferences();
    // A width stored below the least is raised to it when the window comes up.
    double width = preferences.sidebarWidth();
    if (!std::isfinite(width) || width < ShellMetrics::sidebarMinWidth) {
        width = ShellMetrics::sidebarMinWidth;
        preferences.setSidebarWidth(width);
    }
    window.setSidebarWidth(width);
    window.setSidebarShown(preferences.showsSidebar());
    // A hidden sidebar at start does not peek.
    window.setSidebarPeeking(false);
    QPointer<Preferences> weak(&preferences);
    QObject::connect(&window, &MainWindow::sidebarShownChanged, &preferences, [weak](bool shown) {
        if (weak && weak->showsSidebar() != shown)
            weak->setShowsSidebar(shown);
    });
    QObject::connect(&window, &MainWindow::sidebarWidthChanged, &preferences, [weak](double w) {
        if (weak)
            weak->setSidebarWidth(w);
    });
    QObject::connect(&preferences, &Preferences::showsSidebarChanged, &window,
                     [&window](bool shown) { window.setSidebarShown(shown); });
}

// The side panel's switch and the width the person gave it, kept across starts. The panel's
// content is not in the window yet (app/WaitingHooks.h); until it is, its place is empty and
// takes no room.
void wireInsightPanel(VelmStore& store, MainWindow& window)
{
    Preferences& preferences = store.preferences();
    window.setStoredInsightPanelWidth(preferences.insightPanelWidth());
    window.setInsightPanelShown(preferences.showsInsightPanel());
    // A hidden panel at start does not peek.
    window.setInsightPanelPeeking(false);
    QPointer<Preferences> weak(&preferences);
    QObject::connect(&window, &MainWindow::insightPanelShownChanged, &preferences, [weak](bool shown) {
        if (weak && weak->showsInsightPanel() != shown)
            weak->setShowsInsightPanel(shown);
    });
    QObject::connect(&window, &MainWindow::insightPanelWidthChanged, &preferences, [weak](double w) {
        if (weak)
            weak->setInsightPanelWidth(w);
    });
    QObject::connect(&preferences, &Preferences::showsInsightPanelChanged, &window,
                     [&window](bool shown) { window.setInsightPanelShown(shown); });
}

void wireCanvasRoom(VelmStore& store, MainWindow& window, NativeCanvas& canvas, RecentlyDeletedHeader* header,
                    TimelineCorner* corner, const std::shared_ptr<HeaderMeasure>& measure)
{
    QPointer<VelmStore> weak(&store);
    QPointer<NativeCanvas> weakCanvas(&canvas);
    canvas.setChromeInsets(window.chromeInsets());
    QObject::connect(&window, &MainWindow::chromeInsetsChanged, &canvas,
                     [&canvas](const QMarginsF& insets) { canvas.setChromeInsets(insets); });
    const auto applyReserve = [weak, weakCanvas, measure] {
        if (weak && weakCanvas)
            weakCanvas->setTopReserve(
                ShellGeometry::topReserve(weak->activeCanvas().isViewingRecentlyDeleted(), measure->measured));
    };
    applyReserve();
    QObject::connect(&store, &VelmStore::activeBoardIDChanged, &canvas, applyReserve);
    QObject::connect(&store, &VelmStore::boardsChanged, &canvas, applyReserve);
    // The header's height decides where the Recently Deleted canvas's cards start.
    QObject::connect(header, &RecentlyDeletedHeader::heightChanged, &canvas, [weak, measure, applyReserve](int height) {
        const double h = height;
        const double moved = std::abs(h - measure->measured);
        measure->measured = h;
        applyReserve();
        if (weak && moved > 1 && h > 0)
            weak->viewStateFeature().showRecentlyDeletedFromStart(std::max(50.0, h) + 10);
    });

    // A click on the empty canvas takes the keyboard from any text field of the window (the
    // search field), so typing goes to the canvas; and it lets go of pinned days.
    QPointer<MainWindow> weakWindow(&window);
    QPointer<TimelineCorner> weakCorner(corner);
    canvas.setReleaseTextFocus([weakWindow, weakCanvas, weakCorner] {
        if (weakCorner)
            weakCorner->emptyCanvasPressed();
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !weakWindow || !weakWindow->isAncestorOf(focused))
            return;
        if (weakCanvas && weakCanvas->isAncestorOf(focused))
            return;
        focused->clearFocus();
    });
}

void wireZoomCorner(VelmStore& store, MainWindow& window, NativeCanvas& canvas)
{
    auto* corner = new ZoomCorner;
    QPointer<NativeCanvas> weakCanvas(&canvas);
    const auto onCanvas = [weakCanvas](void (NativeCanvas::*operation)()) {
        return [weakCanvas, operation] {
            if (weakCanvas)
                (weakCanvas.data()->*operation)();
        };
    };
    corner->onZoomOut = onCanvas(&NativeCanvas::zoomOut);
    corner->onZoomIn = onCanvas(&NativeCanvas::zoomIn);
    corner->onActualSize = onCanvas(&NativeCanvas::zoomToActualSize);
    corner->onShowEverything = onCanvas(&NativeCanvas::fitAllCards);
    Preferences& preferences = store.preferences();
    QPointer<Preferences> weakPreferences(&preferences);
    corner->onToggleMap = [weakPreferences] {
        if (weakPreferences)
            weakPreferences->setShowsCanvasMinimap(!weakPreferences->showsCanvasMinimap());
    };
    corner->setMapShown(preferences.showsCanvasMinimap());
    QObject::connect(&preferences, &Preferences::showsCanvasMinimapChanged, corner, &ZoomCorner::setMapShown);
    corner->setZoom(canvas.scrollView()->magnification());
    QObject::connect(&canvas, &NativeCanvas::zoomChanged, corner, &ZoomCorner::setZoom);
    // A canvas view (a task board, a panel) lies over the canvas: there is nothing to zoom.
    QPointer<VelmStore> weak(&store);
    const auto offTheCanvas = [weak, corner] {
        if (weak)
            corner->setVisible(!weak->activeCanvasViewID());
    };
    QObject::connect(&store, &VelmStore::activeCanvasViewIDChanged, corner, offTheCanvas);
    offTheCanvas();
    window.addCanvasOverlay(corner, MainWindow::OverlayPlace::zoomCorner);
}

void wireToast(VelmStore& store, MainWindow& window)
{
    auto* toast = new ToastCapsule;
    QPointer<VelmStore> weak(&store);
    toast->onRevealCard = [weak](const QUuid& card) {
        if (weak)
            weak->boardOps().summary().revealCard(card);
    };
    toast->onDismiss = [weak] {
        if (weak)
            weak->setToast(std::nullopt);
    };
    // Only the toast that timed out goes; a newer one keeps its own time.
    toast->onExpired = [weak](const QUuid& id) {
        if (weak && weak->toast() && weak->toast()->id == id)
            weak->setToast(std::nullopt);
    };
    QObject::connect(&store, &VelmStore::toastChanged, toast, [weak, toast] {
        if (weak)
            toast->setToast(weak->toast());
    });
    toast->setToast(store.toast());
    window.addCanvasOverlay(toast, MainWindow::OverlayPlace::toast);
}

RecentlyDeletedHeader* wireRecentlyDeleted(VelmStore& store, MainWindow& window, TimelineCorner* corner)
{
    auto* header = new RecentlyDeletedHeader;
    MovedToBinLine* line = corner->movedToBinLine();
    QPointer<VelmStore> weak(&store);
    const auto clearSelection = [weak] {
        if (weak)
            weak->setMultiSelection({});
    };
    header->onRestoreAll = [weak] {
        if (weak)
            weak->library().puttingBack().restoreAllFromTrash();
    };
    header->onEmpty = [weak, clearSelection] {
        if (!weak)
            return;
        const int total = weak->library().recentlyDeleted().recentlyDeletedCount();
        if (total <= 0)
            return;
        if (weak->confirmEmptyingTrash && !weak->confirmEmptyingTrash(total))
            return;
        weak->library().puttingBack().emptyTrash(std::nullopt);
        clearSelection();
    };
    header->onRestoreSelected = [weak] {
        if (weak)
            weak->library().puttingBack().restoreSelectedFromTrash();
    };
    header->onMoveToTrash = [weak, clearSelection] {
        if (weak && weak->library().puttingBack().moveToTrashAfterAsking(weak->multiSelection()))
            clearSelection();
    };
    header->onDeselect = clearSelection;
    header->onDismissNote = [weak] {
        if (weak)
            weak->preferences().setRecentlyDeletedNoteDismissed(true);
    };
    line->onOpen = [weak] {
        if (!weak)
            return;
        weak->library().puttingBack().openRecentlyDeleted();
        weak->setMovedToBin(std::nullopt);
    };
    line->onExpired = [weak](const QUuid& token) {
        if (weak && weak->movedToBin() && weak->movedToBin()->token == token)
            weak->setMovedToBin(std::nullopt);
    };

    const auto refresh = [weak, header, line, corner] {
        if (!weak)
            return;
        VelmStore& s = *weak;
        const bool viewing = s.activeCanvas().isViewingRecentlyDeleted();
        if (viewing) {
            header->present({VelmStore_RecentlyDeleted::recentlyDeletedName(),
                             s.library().recentlyDeleted().recentlyDeletedCount(), int(s.multiSelection().size()),
                             !s.preferences().recentlyDeletedNoteDismissed()});
        }
        header->setVisible(viewing);
        // Over Recently Deleted its own header says it all.
        corner->setVisible(!viewing);
        // While the canvas itself is on screen the line waits; back elsewhere it gets a fresh 5 s.
        if (s.movedToBin() && !viewing)
            line->present(s.movedToBin()->count, s.movedToBin()->token);
        else
            line->clear();
    };
    for (auto signal : {&VelmStore::activeBoardIDChanged, &VelmStore::boardsChanged, &VelmStore::cardsChanged,
                        &VelmStore::multiSelectionChanged, &VelmStore::movedToBinChanged, &VelmStore::queryChanged})
        QObject::connect(&store, signal, header, refresh);
    QObject::connect(&store.preferences(), &Preferences::recentlyDeletedNoteDismissedChanged, header, refresh);
    header->hide();
    window.addCanvasOverlay(header, MainWindow::OverlayPlace::recentlyDeletedHeader);
    window.addCanvasOverlay(corner, MainWindow::OverlayPlace::timelineCorner);
    refresh();
    return header;
}

void wireCanvasHints(VelmStore& store, MainWindow& window)
{
    auto* hint = new EmptyCanvasHint;
    hint->setReducesMotion(NativeCardView::reducesMotion);
    auto* notice = new CanvasNoticeCapsule;
    QPointer<VelmStore> weak(&store);
    const auto refreshHint = [weak, hint] {
        if (!weak)
            return;
        // Only over the canvas itself: not over Recently Deleted, a canvas view or a search.
        hint->setShown(!weak->activeCanvasViewID() && !weak->activeCanvas().isViewingRecentlyDeleted()
                         && weak->query().isEmpty() && weak->visibleCards().isEmpty());
    };
    for (auto signal : {&VelmStore::activeBoardIDChanged, &VelmStore::activeCanvasViewIDChanged, &VelmStore::boardsChanged,
                        &VelmStore::cardsChanged, &VelmStore::queryChanged})
        QObject::connect(&store, signal, hint, refreshHint);
    // The library's folder gone or emptied, and each canvas whose folder was found emptied:
    // the cards are kept and nothing is written meanwhile, and the person must know why.
    const auto refreshNotice = [weak, notice] {
        if (!weak)
            return;
        QStringList lines;
        if (weak->libraryLooksEmptied())
            lines << L(QStringLiteral("文件库的文件夹空了或不见了，卡片都还在，Tivorel 先不写任何东西。如果你刚关掉了 iCloud 的「桌面与文稿」，文件还在 iCloud 云盘里。"));
        for (const QString& name : weak->library().outsideChanges().emptiedCanvasNames())
            lines << L(QStringLiteral("「%@」这块画布的文件夹空了，卡片还在。文件回来就会恢复。"), name);
        notice->setLines(lines);
    };
    for (auto signal : {&VelmStore::libraryLooksEmptiedChanged, &VelmStore::emptiedFoldersChanged, &VelmStore::boardsChanged})
        QObject::connect(&store, signal, notice, refreshNotice);
    hint->hide();
    window.addCanvasOverlay(hint, MainWindow::OverlayPlace::centre);
    window.addCanvasOverlay(notice, MainWindow::OverlayPlace::topNotice);
    refreshHint();
    refreshNotice();
}

// The tour through the cards an agent left for review: each step brings its card into view,
// and the tour stops at either end.
void wireAgentTour(VelmStore& store, MainWindow& window)
{
    auto* bar = new AgentTourBar;
    QPointer<VelmStore> weak(&store);
    bar->onStep = [weak](int step) {
        if (!weak || weak->agentTour().isEmpty())
            return;
        const QList<QUuid> tour = weak->agentTour();
        const int index = AgentTourBar::steppedIndex(weak->agentTourIndex(), step, int(tour.size()));
        if (index == weak->agentTourIndex())
            return;
        weak->setAgentTourIndex(index);
        weak->boardOps().summary().revealCard(tour.at(index));
    };
    bar->onClose = [weak] {
        if (!weak)
            return;
        weak->setAgentTour({});
        weak->setAgentTourIndex(0);
    };
    const auto refresh = [weak, bar] {
        if (weak)
            bar->setTour(weak->agentTourIndex(), int(weak->agentTour().size()));
    };
    QObject::connect(&store, &VelmStore::agentTourChanged, bar, refresh);
    QObject::connect(&store, &VelmStore::agentTourIndexChanged, bar, refresh);
    window.addCanvasOverlay(bar, MainWindow::OverlayPlace::bottomCentre);
    refresh();
}

// The canvas by the day its cards were made: the count in the corner, the days above it that
// pin and light their cards, and the hints pointing to pinned cards outside the view.
void wireTimeline(VelmStore& store, MainWindow& window, NativeCanvas& canvas, TimelineCorner* corner)
{
    auto timeline = std::make_shared<VelmStore_Timeline>(store);
    QPointer<VelmStore> weak(&store);
    corner->onSelect = [weak](const std::optional<DateSpan>& span) {
        if (weak)
            weak->setTimelineSelection(span);
    };
    const auto refreshCorner = [weak, corner, timeline] {
        if (!weak)
            return;
        VelmStore& s = *weak;
        corner->setDays(timeline->timelineDays());
        corner->setSelection(s.timelineSelection());
        const int whole = s.boardOps().summary().boardSummary(s.activeBoardID()).count;
        const int visible = int(s.visibleCards().size());
        if (s.timelineSelection()) {
            const std::optional<QSet<QUuid>> lit = timeline->litCardIDs();
            corner->setCounts(lit ? int(lit->size()) : 0, whole);
        } else if (s.query().trimmed().isEmpty()) {
            corner->setCounts(visible, whole);
        } else {
            // Of the cards shown, how many the search finds.
            corner->setCounts(int(timeline->searchMatches().matchesOnThisCanvas(0).count), visible);
        }
    };
    for (auto signal : {&VelmStore::activeBoardIDChanged, &VelmStore::boardsChanged, &VelmStore::cardsChanged,
                        &VelmStore::queryChanged, &VelmStore::timelineSelectionChanged})
        QObject::connect(&store, signal, corner, refreshCorner);
    refreshCorner();

    auto* hints = new TimelineHints(corner);
    hints->setReducesMotion(NativeCardView::reducesMotion);
    hints->onReveal = [weak](const QUuid& card) {
        if (weak)
            weak->boardOps().focusCard(card, false, false);
    };
    const auto refreshHints = [weak, hints, timeline] {
        if (weak)
            hints->present(timeline->timelineOffscreenHints());
    };
    // The view the hints measure against is recorded a moment after the canvas moves.
    auto* afterMoving = new QTimer(hints);
    afterMoving->setSingleShot(true);
    afterMoving->setInterval(250);
    QObject::connect(afterMoving, &QTimer::timeout, hints, refreshHints);
    const auto soon = [afterMoving] { afterMoving->start(); };
    for (auto signal : {&VelmStore::activeBoardIDChanged, &VelmStore::cardsChanged, &VelmStore::timelineSelectionChanged})
        QObject::connect(&store, signal, hints, soon);
    QGraphicsView* view = canvas.scrollView();
    QObject::connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, hints, soon);
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, hints, soon);
    QObject::connect(&canvas, &NativeCanvas::zoomChanged, hints, soon);
    using Side = TimelineOffscreen::Side;
    const QList<TimelineOffscreenHint*>& each = hints->hints();
    for (TimelineOffscreenHint* hint : each) {
        const MainWindow::OverlayPlace place = hint->side() == Side::left    ? MainWindow::OverlayPlace::edgeLeft
                                               : hint->side() == Side::right ? MainWindow::OverlayPlace::edgeRight
                                               : hint->side() == Side::up    ? MainWindow::OverlayPlace::edgeTop
                                                                             : MainWindow::OverlayPlace::edgeBottom;
        window.addCanvasOverlay(hint, place);
    }
    refreshHints();
}

// The capsule at the bottom of the window while AI grouping of the canvas runs.
void wireGroupingActivity(VelmStore& store, MainWindow& window)
{
    auto* activity = new GroupingActivity;
    activity->setReducesMotion(NativeCardView::reducesMotion);
    QPointer<VelmStore> weak(&store);
    QObject::connect(&store, &VelmStore::groupingActivityChanged, activity, [weak, activity] {
        if (weak)
            activity->setActivity(weak->groupingActivity());
    });
    activity->setActivity(store.groupingActivity());
    window.addCanvasOverlay(activity, MainWindow::OverlayPlace::activity);
}

// Cards an outside agent left for review: a fresh batch of them is announced in a toast, and
// the review tour keeps to the cards still waiting. Only changes count, not the cards already
// pending when the window came up.
void wirePendingAgentCards(VelmStore& store, QObject* owner)
{
    auto agentTour = std::make_shared<VelmStore_AgentTour>(store);
    const auto pendingIDs = [](const VelmStore& s) {
        QList<QUuid> ids;
        for (const VelmCard& card : s.cards())
            if (card.agentPending.value_or(false))
                ids.append(card.id);
        return ids;
    };
    auto pending = std::make_shared<QList<QUuid>>(pendingIDs(store));
    QPointer<VelmStore> weak(&store);
    QObject::connect(&store, &VelmStore::cardsChanged, owner, [weak, agentTour, pending, pendingIDs] {
        if (!weak)
            return;
        const QList<QUuid> now = pendingIDs(*weak);
        if (now == *pending)
            return;
        const QSet<QUuid> before(pending->cbegin(), pending->cend());
        QSet<QUuid> added;
        for (const QUuid& id : now)
            if (!before.contains(id))
                added.insert(id);
        *pending = now;
        agentTour->announceAgentBatch(added);
        agentTour->agentTourAnswered();
    });
}

void restoreWindowShell(VelmStore& store, MainWindow& window)
{
    Preferences& preferences = store.preferences();
    if (const QByteArray frame = preferences.mainWindowFrame(); !frame.isEmpty())
        window.restoreGeometry(frame);
    // The canvas last on screen comes back, if it still exists and is not the one shown now.
    const QString last = preferences.lastCanvas();
    if (!last.isEmpty() && last != boardKey(store.activeBoardID())) {
        if (last == boardKey(std::nullopt)) {
            store.boardOps().selection().selectBoard(std::nullopt);
        } else {
            const QUuid id = QUuid::fromString(last);
            for (const VelmBoard& board : store.boards())
                if (!id.isNull() && board.id == id) {
                    store.boardOps().selection().selectBoard(id);
                    break;
                }
        }
    }
    QPointer<VelmStore> weak(&store);
    QObject::connect(&store, &VelmStore::activeBoardIDChanged, &preferences, [weak] {
        if (weak)
            weak->preferences().setLastCanvas(boardKey(weak->activeBoardID()));
    });
}

}  // namespace

void installWindowShell(VelmStore& store, MainWindow& window, NativeCanvas& canvas)
{
    restoreWindowShell(store, window);
    wireSidebar(store, window);
    wireInsightPanel(store, window);
    // Focus mode: a peeking column pushes the page that fills the canvas aside.
    window.setInFocus(store.isInFocus());
    QObject::connect(&store, &VelmStore::isInFocusChanged, &window, [&window, weak = QPointer<VelmStore>(&store)] {
        if (weak)
            window.setInFocus(weak->isInFocus());
    });
    wireCanvasHints(store, window);
    auto* corner = new TimelineCorner;
    corner->setReducesMotion(NativeCardView::reducesMotion);
    RecentlyDeletedHeader* header = wireRecentlyDeleted(store, window, corner);
    wireTimeline(store, window, canvas, corner);
    wireCanvasRoom(store, window, canvas, header, corner, std::make_shared<HeaderMeasure>());
    wireZoomCorner(store, window, canvas);
    wireToast(store, window);
    wireAgentTour(store, window);
    wireGroupingActivity(store, window);
    wirePendingAgentCards(store, &window);
}

void rememberWindowShell(VelmStore& store, const MainWindow& window)
{
    store.preferences().setMainWindowFrame(window.saveGeometry());
    store.preferences().setLastCanvas(boardKey(store.activeBoardID()));
}

}  // namespace tivorel
