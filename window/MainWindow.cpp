#include "window/MainWindow.h"

#include "window/shell/PaperFrame.h"
#include "window/shell/ShellMotion.h"
#include "window/shell/SidebarEdge.h"
#include "window/shell/TimelineCorner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

constexpr int kPeekLeaveMs = 300;
constexpr int kGripWidth = 8;
constexpr double kZoomCornerBottom = ShellMetrics::paperMargin + ShellMetrics::paperContentInset;

QRect rounded(const QRectF& r)
{
    return QRect(QPoint(int(std::lround(r.left())), int(std::lround(r.top()))),
                 QSize(int(std::lround(r.width())), int(std::lround(r.height()))));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    // The app's display name until the canvas on screen names it ("<canvas> — Tivorel"); closing
    // a window with either title is what marks "the main window was closed once".
    setWindowTitle(QStringLiteral("Tivorel"));

    m_shell = new QWidget(this);
    m_shell->setObjectName(QStringLiteral("shellRoot"));
    m_shell->installEventFilter(this);
    setCentralWidget(m_shell);

    m_frame = new PaperFrame(m_shell);
    m_grip = new SidebarGrip(m_shell);
    m_grip->onPeek = [this] { setSidebarPeeking(true); };
    m_grip->onOpen = [this] { setSidebarShown(true); };
    m_edgeHandle = new SidebarEdgeHandle(m_shell);
    m_edgeHandle->onWidth = [this](double width) { setSidebarWidth(width); };
    m_edgeHandle->onReset = [this] { resetWidth([this] { setSidebarWidth(ShellMetrics::sidebarDefaultWidth); }); };
    m_panelGrip = new SidebarGrip(m_shell);
    m_panelGrip->setObjectName(QStringLiteral("insightPanelGrip"));
    m_panelGrip->onPeek = [this] { setInsightPanelPeeking(true); };
    m_panelGrip->onOpen = [this] { setInsightPanelShown(true); };
    m_panelEdgeHandle = new SidebarEdgeHandle(m_shell);
    m_panelEdgeHandle->setObjectName(QStringLiteral("insightPanelEdgeHandle"));
    m_panelEdgeHandle->growsLeftwards = true;
    m_panelEdgeHandle->onWidth = [this](double width) { setStoredInsightPanelWidth(width); };
    // Back to following the window.
    m_panelEdgeHandle->onReset = [this] { resetWidth([this] { setStoredInsightPanelWidth(0); }); };

    // A peek ends 0.3 s after the pointer left its column, unless it came back; and, while a
    // column peeks, a check every 0.3 s closes it once the pointer is clearly away, which also
    // covers a column hidden by a command while the pointer was elsewhere.
    m_sidebarLeave = new QTimer(this);
    m_sidebarLeave->setSingleShot(true);
    m_sidebarLeave->setInterval(kPeekLeaveMs);
    connect(m_sidebarLeave, &QTimer::timeout, this, [this] {
        if (!m_state.showsSidebar)
            setSidebarPeeking(false);
    });
    m_panelLeave = new QTimer(this);
    m_panelLeave->setSingleShot(true);
    m_panelLeave->setInterval(kPeekLeaveMs);
    connect(m_panelLeave, &QTimer::timeout, this, [this] {
        if (!m_state.showsInsightPanel)
            setInsightPanelPeeking(false);
    });
    m_peekCheck = new QTimer(this);
    m_peekCheck->setInterval(kPeekLeaveMs);
    connect(m_peekCheck, &QTimer::timeout, this, &MainWindow::closePeeksThePointerHasLeft);

    m_columnMotion = new QVariantAnimation(this);
    m_columnMotion->setStartValue(0.0);
    m_columnMotion->setEndValue(1.0);
    connect(m_columnMotion, &QVariantAnimation::valueChanged, this, [this] { relayoutShell(); });
    connect(m_columnMotion, &QVariantAnimation::finished, this, [this] { relayoutShell(); });

    auto* placeholder = new QLabel;
    placeholder->setAlignment(Qt::AlignCenter);
    setCanvasArea(placeholder);
    resize(1200, 800);
    relayoutShell();
}

MainWindow::~MainWindow() = default;

void MainWindow::setReducesMotion(bool reduces)
{
    m_reducesMotion = reduces;
}

void MainWindow::resetWidth(const std::function<void()>& reset)
{
    // A width put back glides there; a width dragged follows the pointer as it goes.
    m_resettingWidth = true;
    reset();
    m_resettingWidth = false;
}

void MainWindow::place(QWidget*& slot, QWidget* widget, const char* objectName)
{
    if (slot == widget)
        return;
    const QMarginsF insetsBefore = chromeInsets();
    if (slot) {
        slot->removeEventFilter(this);
        slot->hide();
        slot->deleteLater();
    }
    slot = widget;
    if (widget) {
        if (widget->objectName().isEmpty())
            widget->setObjectName(QString::fromLatin1(objectName));
        widget->setParent(m_shell);
        widget->installEventFilter(this);
        widget->show();
    }
    restack();
    relayoutShell();
    if (chromeInsets() != insetsBefore)
        emit chromeInsetsChanged(chromeInsets());
}

void MainWindow::setSidebar(QWidget* sidebar)
{
    place(m_sidebar, sidebar, "sidebar");
}

void MainWindow::setInsightPanel(QWidget* panel)
{
    place(m_insightPanel, panel, "insightPanel");
}

void MainWindow::setTopStrip(QWidget* strip)
{
    place(m_topStrip, strip, "topStrip");
}

void MainWindow::setCanvasArea(QWidget* canvas)
{
    place(m_canvasArea, canvas, "canvasArea");
}

void MainWindow::addCanvasOverlay(QWidget* overlay, OverlayPlace place)
{
    if (!overlay)
        return;
    // A piece keeps the showing it chose; one that said nothing shows, as a child does.
    const bool hiddenByItself =
        overlay->testAttribute(Qt::WA_WState_ExplicitShowHide) && overlay->testAttribute(Qt::WA_WState_Hidden);
    overlay->setParent(m_shell);
    if (!hiddenByItself)
        overlay->show();
    overlay->installEventFilter(this);
    m_overlays.append(Overlay{overlay, place});
    restack();
    relayoutShell();
}

void MainWindow::restack()
{
    // From the back: the canvas, the paper's ground, the overlays on the paper, the sidebar
    // with its grip and edge, the top strip; the toast over all of it.
    if (m_canvasArea)
        m_canvasArea->lower();
    m_frame->raise();
    for (const Overlay& o : m_overlays)
        if (o.widget && o.place != OverlayPlace::toast)
            o.widget->raise();
    m_grip->raise();
    if (m_sidebar)
        m_sidebar->raise();
    m_edgeHandle->raise();
    m_panelGrip->raise();
    if (m_insightPanel)
        m_insightPanel->raise();
    m_panelEdgeHandle->raise();
    if (m_topStrip)
        m_topStrip->raise();
    for (const Overlay& o : m_overlays)
        if (o.widget && o.place == OverlayPlace::toast)
            o.widget->raise();
}

ShellState MainWindow::shellState() const
{
    ShellState state = m_state;
    if (!m_sidebar) {
        state.showsSidebar = false;
        state.sidebarPeeking = false;
    }
    if (!m_insightPanel) {
        state.showsInsightPanel = false;
        state.insightPanelPeeking = false;
    }
    return state;
}

void MainWindow::setSidebarShown(bool shown)
{
    if (shown == m_state.showsSidebar && !(shown && m_state.sidebarPeeking))
        return;
    const ShellState before = m_state;
    // Measured before the new least size stretches the shell past the window.
    const int shellWidth = m_shell->width();
    const int windowWidth = width();
    // Hiding keeps the column out as a peek; showing ends the peek once the switch is set.
    if (!shown)
        m_state.sidebarPeeking = true;
    m_state.showsSidebar = shown;
    if (shown)
        m_state.sidebarPeeking = false;
    stateChanged(before);
    if (before.showsSidebar != shown) {
        // Showing the sidebar in a window too narrow for it widens the window; hiding never
        // shrinks it.
        if (shown) {
            const int need = int(std::ceil(ShellGeometry::minContentWidth(true, m_state.showsInsightPanel)));
            if (m_sidebar && shellWidth < need && !isMaximized() && !isFullScreen())
                resize(windowWidth + (need - shellWidth), height());
        }
        emit sidebarShownChanged(shown);
    }
}

void MainWindow::setSidebarPeeking(bool peeking)
{
    if (peeking && m_state.showsSidebar)
        return;
    if (peeking == m_state.sidebarPeeking)
        return;
    const ShellState before = m_state;
    m_state.sidebarPeeking = peeking;
    stateChanged(before);
}

void MainWindow::setSidebarWidth(double width)
{
    if (!std::isfinite(width) || width == m_state.sidebarWidth)
        return;
    const ShellState before = m_state;
    m_state.sidebarWidth = width;
    stateChanged(before);
    emit sidebarWidthChanged(width);
}

void MainWindow::setInsightPanelShown(bool shown)
{
    if (shown == m_state.showsInsightPanel && !(shown && m_state.insightPanelPeeking))
        return;
    const ShellState before = m_state;
    // Unpinning keeps the panel out as a peek; pinning ends the peek once the switch is set.
    if (!shown)
        m_state.insightPanelPeeking = true;
    m_state.showsInsightPanel = shown;
    if (shown)
        m_state.insightPanelPeeking = false;
    stateChanged(before);
    if (before.showsInsightPanel != shown)
        emit insightPanelShownChanged(shown);
}

void MainWindow::setInsightPanelPeeking(bool peeking)
{
    if (peeking && m_state.showsInsightPanel)
        return;
    if (peeking == m_state.insightPanelPeeking)
        return;
    const ShellState before = m_state;
    m_state.insightPanelPeeking = peeking;
    stateChanged(before);
}

void MainWindow::setStoredInsightPanelWidth(double width)
{
    if (!std::isfinite(width))
        return;
    width = std::max(0.0, width);
    if (width == m_state.storedInsightPanelWidth)
        return;
    const ShellState before = m_state;
    m_state.storedInsightPanelWidth = width;
    stateChanged(before);
    emit insightPanelWidthChanged(width);
}

void MainWindow::stateChanged(const ShellState& before)
{
    const bool sidebarPeeks = m_state.sidebarPeeking && !m_state.showsSidebar;
    const bool panelPeeks = m_state.insightPanelPeeking && !m_state.showsInsightPanel;
    if (!sidebarPeeks)
        m_sidebarLeave->stop();
    if (!panelPeeks)
        m_panelLeave->stop();
    if (sidebarPeeks || panelPeeks) {
        if (!m_peekCheck->isActive())
            m_peekCheck->start();
    } else {
        m_peekCheck->stop();
    }
    ShellState placedBefore = before;
    if (!m_sidebar)
        placedBefore.showsSidebar = placedBefore.sidebarPeeking = false;
    if (!m_insightPanel)
        placedBefore.showsInsightPanel = placedBefore.insightPanelPeeking = false;
    const ShellState placed = shellState();
    const bool columnsMoved = ShellGeometry::sidebarIsOut(placedBefore) != ShellGeometry::sidebarIsOut(placed)
                              || ShellGeometry::insightPanelIsOut(placedBefore) != ShellGeometry::insightPanelIsOut(placed)
                              || placedBefore.showsSidebar != placed.showsSidebar
                              || placedBefore.showsInsightPanel != placed.showsInsightPanel;
    // A column that shows, hides or peeks slides from where everything stands now; a window
    // not on screen just takes its new layout.
    if ((columnsMoved || m_resettingWidth) && isVisible()) {
        const Motion motion = columnsMoved ? ShellMotion::columns(m_reducesMotion) : ShellMotion::widthReset(m_reducesMotion);
        m_motionFrom = m_shown;
        m_columnMotion->stop();
        m_columnMotion->setDuration(motion.durationMs);
        m_columnMotion->setEasingCurve(motion.curve);
        m_columnMotion->start();
    }
    relayoutShell();
    if (ShellGeometry::chromeInsets(placedBefore) != chromeInsets())
        emit chromeInsetsChanged(chromeInsets());
    if (before.sidebarPeeking != m_state.sidebarPeeking || before.insightPanelPeeking != m_state.insightPanelPeeking)
        announceFocusPeekShift();
}

void MainWindow::setInFocus(bool inFocus)
{
    if (inFocus == m_inFocus)
        return;
    m_inFocus = inFocus;
    announceFocusPeekShift();
}

void MainWindow::announceFocusPeekShift()
{
    const auto [left, right] = ShellGeometry::focusPeekShift(shellState(), m_inFocus);
    emit focusPeekShift(left, right);
}

void MainWindow::closePeeksThePointerHasLeft()
{
    const bool sidebarPeeks = m_state.sidebarPeeking && !m_state.showsSidebar;
    const bool panelPeeks = m_state.insightPanelPeeking && !m_state.showsInsightPanel;
    if (!sidebarPeeks && !panelPeeks) {
        m_peekCheck->stop();
        return;
    }
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    // Another window of the app over this one (a dialog, a menu) holds the peek.
    if (QWidget* popup = QApplication::activePopupWidget(); popup)
        return;
    if (QApplication::activeModalWidget())
        return;
    const double x = m_shell->mapFromGlobal(QCursor::pos()).x();
    // The edge handle's 8 points and a little more still count as on the column.
    if (sidebarPeeks && x > m_state.sidebarWidth + 16)
        setSidebarPeeking(false);
    if (panelPeeks && x < m_shell->width() - insightPanelWidth() - 16)
        setInsightPanelPeeking(false);
}

void MainWindow::queueRelayout()
{
    if (m_relayoutQueued)
        return;
    m_relayoutQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_relayoutQueued = false;
        relayoutShell();
    });
}

void MainWindow::relayoutShell()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    const QSize size = m_shell->size();
    if (m_state.windowWidth != size.width())
        m_state.windowWidth = size.width();
    const ShellState placed = shellState();
    m_shell->setMinimumSize(ShellGeometry::minContentSize(placed).toSize());

    if (m_canvasArea)
        m_canvasArea->setGeometry(QRect(QPoint(0, 0), size));
    m_frame->setGeometry(QRect(QPoint(0, 0), size));

    const Placement target = placementFor(placed, size);
    Placement shown = target;
    if (m_columnMotion && m_columnMotion->state() == QAbstractAnimation::Running) {
        const double progress = m_columnMotion->currentValue().toDouble();
        shown.sidebar = ShellMotion::between(m_motionFrom.sidebar, target.sidebar, progress);
        shown.panel = ShellMotion::between(m_motionFrom.panel, target.panel, progress);
        shown.paper = ShellMotion::between(m_motionFrom.paper, target.paper, progress);
        shown.strip = ShellMotion::between(m_motionFrom.strip, target.strip, progress);
        // A column on its way out stays on screen until it has slid away.
        shown.sidebarOut = target.sidebarOut || m_motionFrom.sidebarOut;
        shown.panelOut = target.panelOut || m_motionFrom.panelOut;
    }
    m_shown = shown;
    m_frame->setPaper(shown.paper);

    const bool sidebarOut = ShellGeometry::sidebarIsOut(placed);
    if (m_sidebar) {
        m_sidebar->setVisible(shown.sidebarOut);
        m_sidebar->setGeometry(rounded(shown.sidebar));
    }
    m_grip->setVisible(!m_state.showsSidebar && !m_state.sidebarPeeking && m_sidebar);
    m_grip->setGeometry(0, 0, kGripWidth, size.height());
    m_edgeHandle->setVisible(sidebarOut && m_sidebar);
    // Each edge keeps to its column as it moves.
    m_edgeHandle->setGeometry(int(std::lround(shown.sidebar.right())), 0, int(ShellMetrics::paperMargin), size.height());
    m_edgeHandle->columnWidth = m_state.sidebarWidth;
    m_edgeHandle->lowest = ShellMetrics::sidebarMinWidth;
    m_edgeHandle->highest = ShellGeometry::sidebarHighest(placed, size.width());

    const bool panelOut = ShellGeometry::insightPanelIsOut(placed);
    const double panelWidth = ShellGeometry::insightPanelWidth(placed);
    if (m_insightPanel) {
        m_insightPanel->setVisible(shown.panelOut);
        m_insightPanel->setGeometry(rounded(shown.panel));
    }
    m_panelGrip->setVisible(!m_state.showsInsightPanel && !m_state.insightPanelPeeking && m_insightPanel);
    m_panelGrip->setGeometry(size.width() - kGripWidth, 0, kGripWidth, size.height());
    m_panelEdgeHandle->setVisible(panelOut && m_insightPanel);
    m_panelEdgeHandle->setGeometry(int(std::lround(shown.panel.left())) - int(ShellMetrics::paperMargin), 0,
                                   int(ShellMetrics::paperMargin), size.height());
    m_panelEdgeHandle->columnWidth = panelWidth;
    m_panelEdgeHandle->lowest = ShellMetrics::insightPanelHandleMinWidth;
    m_panelEdgeHandle->highest = ShellGeometry::insightPanelHighest(placed, size.width());

    if (m_topStrip)
        m_topStrip->setGeometry(rounded(shown.strip));

    for (const Overlay& o : m_overlays)
        if (o.widget)
            layoutOverlay(o.widget, o.place, size);
    m_layingOut = false;
}

MainWindow::Placement MainWindow::placementFor(const ShellState& placed, QSize shell) const
{
    Placement p;
    const double w = shell.width();
    const double h = shell.height();
    p.sidebarOut = ShellGeometry::sidebarIsOut(placed);
    p.panelOut = ShellGeometry::insightPanelIsOut(placed);
    const double sidebarWidth = placed.sidebarWidth;
    p.sidebar = QRectF(p.sidebarOut ? 0 : -sidebarWidth, 0, sidebarWidth, h);
    const double panelWidth = ShellGeometry::insightPanelWidth(placed);
    p.panel = QRectF(p.panelOut ? w - panelWidth : w, 0, panelWidth, h);
    p.paper = ShellGeometry::paperRect(placed, QSizeF(shell));
    const double leading = ShellGeometry::toolbarLeading(placed);
    const double trailing = (p.panelOut ? panelWidth : 0) + ShellMetrics::paperMargin;
    // The strip never narrows below what the canvas keeps; it runs past the edge instead
    // of raising the window's least size.
    p.strip = QRectF(leading, 0, std::max(ShellMetrics::canvasColumnMinWidth, w - leading - trailing),
                     ShellMetrics::stripHeight);
    return p;
}

void MainWindow::layoutOverlay(QWidget* widget, OverlayPlace place, QSize shell)
{
    if (widget->isHidden())
        return;
    const QMarginsF insets = chromeInsets();
    const QMarginsF effective = effectiveChromeInsets();
    const QRectF paper = ShellGeometry::paperRect(shellState(), QSizeF(shell));
    // What the piece asks for, within the least and the most it allows.
    const QSize hint = widget->sizeHint()
                           .expandedTo(widget->minimumSizeHint())
                           .expandedTo(widget->minimumSize())
                           .boundedTo(widget->maximumSize());
    const auto heightFor = [widget, hint](int width) {
        return widget->hasHeightForWidth() ? widget->heightForWidth(width) : hint.height();
    };
    QRectF r;
    switch (place) {
    case OverlayPlace::zoomCorner:
        r = QRectF(shell.width() - effective.right() - ShellMetrics::paperContentInset - hint.width(),
                   shell.height() - kZoomCornerBottom - hint.height(), hint.width(), hint.height());
        break;
    case OverlayPlace::toast: {
        // Above the zoom corner, so the corner's controls stay within reach while it shows.
        const double width = std::min<double>(hint.width(), paper.width() - 2 * ShellMetrics::paperContentInset);
        const double height = heightFor(int(width));
        r = QRectF(shell.width() - insets.right() - ShellMetrics::paperContentInset - width,
                   shell.height() - kZoomCornerBottom - ShellMetrics::topRowControlHeight - 8 - height, width, height);
        break;
    }
    case OverlayPlace::recentlyDeletedHeader: {
        const double left = insets.left() + 14;
        const double width = std::max(0.0, shell.width() - left - insets.right() - 14);
        r = QRectF(left, insets.top(), width, heightFor(int(width)));
        break;
    }
    case OverlayPlace::timelineCorner: {
        // The corner's frame reaches a little beyond its controls, which stand at the paper's
        // corner.
        const double reach = TimelineCorner::pointerReach;
        r = QRectF(effective.left() + ShellMetrics::paperContentInset - reach,
                   shell.height() - kZoomCornerBottom - hint.height() + reach, hint.width(), hint.height());
        break;
    }
    case OverlayPlace::centre: {
        const double width = std::min<double>(hint.width(), paper.width());
        const double height = heightFor(int(width));
        r = QRectF(paper.center().x() - width / 2, paper.center().y() - height / 2, width, height);
        break;
    }
    case OverlayPlace::topNotice: {
        const double width = std::min<double>({double(hint.width()), 640.0, paper.width() - 28});
        const double height = heightFor(int(width));
        r = QRectF(paper.center().x() - width / 2, insets.top() + 56, width, height);
        break;
    }
    case OverlayPlace::bottomCentre: {
        const double room = shell.width() - effective.left() - effective.right();
        const double width = std::min<double>(hint.width(), room - 2 * ShellMetrics::paperContentInset);
        const double height = heightFor(int(width));
        r = QRectF(effective.left() + (room - width) / 2, shell.height() - effective.bottom() - 16 - height, width, height);
        break;
    }
    case OverlayPlace::edgeLeft:
    case OverlayPlace::edgeRight:
    case OverlayPlace::edgeTop:
    case OverlayPlace::edgeBottom: {
        // Within the paper, 12 inside the shown (or peeking) columns and the top band.
        const double left = effective.left() + 12;
        const double right = shell.width() - effective.right() - 12;
        const double top = insets.top() + 12;
        const double bottom = shell.height() - effective.bottom() - 12;
        const double midX = (left + right) / 2;
        const double midY = (top + bottom) / 2;
        const double w = hint.width();
        const double h = hint.height();
        if (place == OverlayPlace::edgeLeft)
            r = QRectF(left, midY - h / 2, w, h);
        else if (place == OverlayPlace::edgeRight)
            r = QRectF(right - w, midY - h / 2, w, h);
        else if (place == OverlayPlace::edgeTop)
            r = QRectF(midX - w / 2, top, w, h);
        else
            r = QRectF(midX - w / 2, bottom - h, w, h);
        break;
    }
    case OverlayPlace::activity:
        r = QRectF((shell.width() - hint.width()) / 2.0, shell.height() - 18 - hint.height(), hint.width(), hint.height());
        break;
    }
    widget->setGeometry(rounded(r));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    relayoutShell();
    // Restoring from the task bar is the system's own show; only a real showing counts.
    if (!event->spontaneous())
        emit shown();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const bool full = isFullScreen();
        if (full != m_state.isFullScreen) {
            const ShellState before = m_state;
            m_state.isFullScreen = full;
            stateChanged(before);
        }
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_shell)
            relayoutShell();
        break;
    case QEvent::LayoutRequest:
        // A piece without a layout of its own asks its parent, the shell, for room.
        if (watched == m_shell)
            queueRelayout();
        break;
    case QEvent::ShowToParent:
        // A piece that comes into view is in its place from its first frame.
        for (const Overlay& o : m_overlays)
            if (o.widget == watched)
                layoutOverlay(o.widget, o.place, m_shell->size());
        if (watched != m_shell && watched != m_canvasArea)
            queueRelayout();
        break;
    case QEvent::HideToParent:
        if (watched != m_shell && watched != m_canvasArea)
            queueRelayout();
        break;
    case QEvent::Enter:
        if (watched == m_sidebar)
            m_sidebarLeave->stop();
        else if (watched == m_insightPanel)
            m_panelLeave->stop();
        break;
    case QEvent::Leave:
        if (watched == m_sidebar && !m_state.showsSidebar)
            m_sidebarLeave->start();
        else if (watched == m_insightPanel && !m_state.showsInsightPanel)
            m_panelLeave->start();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tivorel
