#include "web/views/CanvasWebView.h"

#include "app/Localization.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>

namespace tivorel {

namespace {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

constexpr double kZoomStep = 1.1;
constexpr int kLoadingLineHeight = 2;

}  // namespace

CanvasWebPage::CanvasWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    // Only reached when createWindow() made no page. A script's own window.open(), without a
    // click or key of the person's, would otherwise fill the canvas with cards.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (!request.isUserInitiated() || !isWebAddress(request.requestedUrl()))
            return;
        if (onNewCardRequested)
            onNewCardRequested(request.requestedUrl());
    });
}

bool CanvasWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // The page itself stays on the web: a file, custom-scheme or browser-internal address
    // would reach the disk or other programs through the embedded engine.
    if (isMainFrame && !isWebAddress(url))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* CanvasWebPage::createWindow(WebWindowType)
{
    // No window is made here; newWindowRequested decides whether a card is.
    return nullptr;
}

CanvasWebView::CanvasWebView(QWebEngineProfile* profile, QWidget* parent)
    : LiveWebPage(parent)
{
    setObjectName(QStringLiteral("canvasWebView"));
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("canvasWebEngineView"));
    m_page = new CanvasWebPage(profile, m_view);
    m_view->setPage(m_page);
    watchChild(m_view);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &CanvasWebView::showPageMenu);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pageLoadingLine"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(kLoadingLineHeight);
    m_progress->hide();
    connect(m_page, &QWebEnginePage::selectionChanged, this, &CanvasWebView::selectionMayHaveChanged);
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        m_loadProgress = progress;
        refreshLoading();
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo&) {
        m_loading = m_page->isLoading();
        refreshLoading();
    });
}

CanvasWebView::~CanvasWebView()
{
    // The page may still report (its selection, its loading) while it goes; nothing here is
    // left to hear it.
    disconnect(m_page, nullptr, this, nullptr);
    delete m_harvestWindow.data();
    // The page goes before the view and the profile it runs in.
    m_view->setPage(nullptr);
    delete m_page;
}

QUrl CanvasWebView::url() const
{
    return m_page->url();
}

QString CanvasWebView::title() const
{
    return m_page->title();
}

std::optional<PageKeyAction> CanvasWebView::keyAction(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    if (modifiers != ctrl && modifiers != ctrlShift)
        return std::nullopt;
    const bool shift = modifiers == ctrlShift;
    switch (key) {
    case Qt::Key_F: return shift ? std::nullopt : std::optional(PageKeyAction::find);
    case Qt::Key_R: return shift ? std::nullopt : std::optional(PageKeyAction::reloadOrStop);
    case Qt::Key_BracketLeft: return shift ? std::nullopt : std::optional(PageKeyAction::back);
    case Qt::Key_Escape: return shift ? std::optional(PageKeyAction::back) : std::nullopt;
    case Qt::Key_BracketRight: return shift ? std::nullopt : std::optional(PageKeyAction::forward);
    case Qt::Key_Equal: return shift ? std::nullopt : std::optional(PageKeyAction::zoomIn);
    case Qt::Key_Plus: return shift ? std::optional(PageKeyAction::zoomIn) : std::nullopt;
    case Qt::Key_Minus: return shift ? std::nullopt : std::optional(PageKeyAction::zoomOut);
    case Qt::Key_0: return shift ? std::nullopt : std::optional(PageKeyAction::zoomReset);
    case Qt::Key_S: return shift ? PageKeyAction::saveSelection : PageKeyAction::savePage;
    default: return std::nullopt;
    }
}

bool CanvasWebView::handlePageKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!acceptsPageKeys || !acceptsPageKeys())
        return false;
    const std::optional<PageKeyAction> action = keyAction(key, modifiers);
    if (!action)
        return false;
    // Every matched key is taken, also when it changes nothing (going back without history).
    switch (*action) {
    case PageKeyAction::find: openPageFind(); break;
    case PageKeyAction::reloadOrStop:
        m_page->triggerAction(m_page->isLoading() ? QWebEnginePage::Stop : QWebEnginePage::Reload);
        break;
    case PageKeyAction::back: m_page->triggerAction(QWebEnginePage::Back); break;
    case PageKeyAction::forward: m_page->triggerAction(QWebEnginePage::Forward); break;
    case PageKeyAction::zoomIn: setPageZoom(pageZoom() * kZoomStep); break;
    case PageKeyAction::zoomOut: setPageZoom(pageZoom() / kZoomStep); break;
    case PageKeyAction::zoomReset: setPageZoom(1); break;
    case PageKeyAction::savePage: saveCurrentPage(); break;
    case PageKeyAction::saveSelection: saveSelection(); break;
    }
    return true;
}

void CanvasWebView::setPageZoom(double zoom, bool quietly)
{
    const double clamped = std::clamp(zoom, minimumZoom, maximumZoom);
    m_page->setZoomFactor(clamped);
    if (!quietly && onZoomChanged)
        onZoomChanged(clamped);
}

double CanvasWebView::pageZoom() const
{
    return m_page->zoomFactor();
}

void CanvasWebView::openPageFind()
{
    if (!m_findBar) {
        m_findBar = new QWidget(this);
        m_findBar->setObjectName(QStringLiteral("pageFindBar"));
        m_findBar->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(m_findBar);
        row->setContentsMargins(6, 4, 6, 4);
        m_findField = new QLineEdit(m_findBar);
        m_findField->setObjectName(QStringLiteral("pageFindField"));
        m_findField->setPlaceholderText(L(QStringLiteral("查找")));
        m_findCounter = new QLabel(m_findBar);
        m_findCounter->setObjectName(QStringLiteral("pageFindCounter"));
        auto* previous = new QPushButton(QStringLiteral("‹"), m_findBar);
        auto* next = new QPushButton(QStringLiteral("›"), m_findBar);
        auto* close = new QPushButton(L(QStringLiteral("关闭")), m_findBar);
        close->setObjectName(QStringLiteral("pageFindClose"));
        for (QPushButton* button : {previous, next})
            button->setFixedWidth(28);
        row->addWidget(m_findField, 1);
        row->addWidget(m_findCounter);
        row->addWidget(previous);
        row->addWidget(next);
        row->addWidget(close);
        connect(m_findField, &QLineEdit::textChanged, this, [this](const QString& text) { runPageFind(text, true); });
        connect(m_findField, &QLineEdit::returnPressed, this, [this] { runPageFind(m_findField->text(), true); });
        connect(next, &QPushButton::clicked, this, [this] { runPageFind(m_findField->text(), true); });
        connect(previous, &QPushButton::clicked, this, [this] { runPageFind(m_findField->text(), false); });
        connect(close, &QPushButton::clicked, this, [this] { closePageFind(); });
        m_findField->installEventFilter(this);
    }
    m_findBar->show();
    m_findBar->raise();
    placeFindBar();
    m_findField->setFocus();
    m_findField->selectAll();
}

void CanvasWebView::runPageFind(const QString& query, bool forward)
{
    if (!m_findBar)
        return;
    if (query.isEmpty()) {
        m_findCounter->clear();
        m_page->findText(QString());
        return;
    }
    const QWebEnginePage::FindFlags flags = forward ? QWebEnginePage::FindFlags() : QWebEnginePage::FindBackward;
    QPointer<CanvasWebView> self(this);
    m_page->findText(query, flags, [self](const QWebEngineFindTextResult& result) {
        if (!self || !self->m_findCounter)
            return;
        self->m_findCounter->setText(result.numberOfMatches() > 0 ? QString() : L(QStringLiteral("无结果")));
    });
}

bool CanvasWebView::findBarIsOpen() const
{
    return m_findBar && m_findBar->isVisibleTo(this);
}

QString CanvasWebView::findCounterText() const
{
    return m_findCounter ? m_findCounter->text() : QString();
}

void CanvasWebView::closePageFind()
{
    if (!m_findBar)
        return;
    m_findBar->hide();
    m_page->findText(QString());
    m_page->runJavaScript(QStringLiteral("window.getSelection().removeAllRanges()"));
    m_view->setFocus();
}

bool CanvasWebView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_findField && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress)
                closePageFind();
            event->accept();
            return true;
        }
        const bool applies = acceptsPageKeys && acceptsPageKeys() && keyAction(key->key(), key->modifiers());
        if (applies) {
            // Taken before the window's own shortcuts see it, so Ctrl+F finds in the page and not
            // on the canvas.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            return handlePageKey(key->key(), key->modifiers());
        }
    }
    if (event->type() == QEvent::MouseMove && watched != m_keepButton && watched != m_pickMoreButton &&
        watched != m_selectionHandle) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (auto* widget = qobject_cast<QWidget*>(watched))
            pointerRestsAt(widget->mapTo(this, move->position().toPoint()));
    }
    // While the page scrolls the button would float over whatever comes under it.
    if (event->type() == QEvent::Wheel)
        scheduleKeepButtonRemoval(true);
    if (event->type() == QEvent::ChildAdded)
        watchChild(static_cast<QChildEvent*>(event)->child());
    return QWidget::eventFilter(watched, event);
}

bool CanvasWebView::event(QEvent* event)
{
    // A page put away takes its keep button with it; it does not come back with the page.
    if (event->type() == QEvent::Hide && m_keepButton) {
        m_keepButton->hide();
        if (m_pickMoreButton)
            m_pickMoreButton->hide();
        m_keepPicture = QUrl();
        m_pictureUnderPointer = false;
    }
    if (event->type() == QEvent::Hide)
        forgetSelection();
    if (event->type() == QEvent::Leave) {
        m_pictureUnderPointer = false;
        if (m_pointerRest)
            m_pointerRest->stop();
        scheduleKeepButtonRemoval(false);
    }
    if (event->type() == QEvent::ChildAdded)
        watchChild(static_cast<QChildEvent*>(event)->child());
    return QWidget::event(event);
}

void CanvasWebView::watchChild(QObject* child)
{
    // The engine's keys arrive on a widget it makes inside the view, later and on its own.
    if (!child || !child->isWidgetType() || child == m_findBar || child == m_keepButton || child == m_pickMoreButton ||
        child == m_selectionHandle)
        return;
    child->removeEventFilter(this);
    child->installEventFilter(this);
    for (QObject* grandChild : child->children())
        watchChild(grandChild);
}

void CanvasWebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    m_progress->setGeometry(0, 0, width(), kLoadingLineHeight);
    placeFindBar();
}

void CanvasWebView::placeFindBar()
{
    if (!m_findBar || !m_findBar->isVisibleTo(this))
        return;
    const int barWidth = std::min(m_findBar->sizeHint().width() + 120, std::max(220, width() - 40));
    const int barHeight = m_findBar->sizeHint().height();
    m_findBar->setGeometry(width() - 20 - barWidth, 10, barWidth, barHeight);
}

void CanvasWebView::refreshLoading()
{
    // The line shows while the page loads and goes once it is done.
    m_progress->setValue(m_loadProgress);
    m_progress->setVisible(m_loading && m_loadProgress < 100);
    if (m_progress->isVisible())
        m_progress->raise();
}

}  // namespace tivorel
