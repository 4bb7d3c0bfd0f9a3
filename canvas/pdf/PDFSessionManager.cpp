#include "canvas/pdf/PDFSessionManager.h"

#include "platform/Clock.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QTimer>

#include <algorithm>

namespace tivorel {

PDFSessionManager::PDFSessionManager(QObject* parent)
    : LivePDFSessions(parent)
{
    m_expirationTimer = new QTimer(this);
    m_expirationTimer->setInterval(30'000);
    connect(m_expirationTimer, &QTimer::timeout, this, &PDFSessionManager::discardExpiredSessions);
    m_expirationTimer->start();
}

PDFSessionManager::~PDFSessionManager()
{
    for (const QUuid& id : m_sessions.keys())
        drop(id);
}

bool PDFSessionManager::isSuspended(const QUuid& cardID) const
{
    const auto it = m_sessions.constFind(cardID);
    return it != m_sessions.cend() && it->isSuspended;
}

int PDFSessionManager::liveCount() const
{
    return int(std::count_if(m_sessions.cbegin(), m_sessions.cend(), [](const Session& s) { return !s.isSuspended; }));
}

int PDFSessionManager::suspendedCount() const
{
    return int(m_sessions.size()) - liveCount();
}

QPdfView* PDFSessionManager::activate(const QUuid& cardID, const QString& filePath, qint64 pageIndex, QPointF point,
                                      std::optional<double> scaleFactor, QObject* host, PauseHandler onPaused)
{
    if (m_activeCardID && *m_activeCardID != cardID)
        deactivate(*m_activeCardID);

    const QString wanted = QFileInfo(filePath).absoluteFilePath();
    if (auto it = m_sessions.find(cardID); it != m_sessions.end() && it->view &&
                                           QFileInfo(it->filePath).absoluteFilePath() == wanted) {
        it->isSuspended = false;
        it->lastUsedAt = Clock::now();
        it->host = host;
        it->onPaused = std::move(onPaused);
        it->view->setParent(nullptr);
        QPdfView* view = it->view;
        m_activeCardID = cardID;
        enforceResidentLimit();
        return view;
    }

    // A session for another file is replaced by the new one.
    if (m_sessions.contains(cardID))
        drop(cardID);
    auto* document = new QPdfDocument;
    if (document->load(filePath) != QPdfDocument::Error::None || document->pageCount() <= 0) {
        delete document;
        return nullptr;
    }
    auto* view = new QPdfView(nullptr);
    document->setParent(view);
    view->setDocument(document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setPageSpacing(8);
    view->setZoomMode(scaleFactor && *scaleFactor > 0 ? QPdfView::ZoomMode::Custom : QPdfView::ZoomMode::FitToWidth);
    m_sessions.insert(cardID, Session{.view = view,
                                      .filePath = filePath,
                                      .lastUsedAt = Clock::now(),
                                      .isSuspended = false,
                                      .host = host,
                                      .onPaused = std::move(onPaused)});
    m_activeCardID = cardID;
    enforceResidentLimit();
    // After the card has placed the view, so the page and zoom apply to its real size.
    QPointer<QPdfView> weakView(view);
    QTimer::singleShot(0, this, [this, cardID, weakView, pageIndex, point, scaleFactor] {
        const auto it = m_sessions.constFind(cardID);
        if (!weakView || it == m_sessions.cend() || it->view != weakView)
            return;
        navigate(weakView, pageIndex, point, scaleFactor);
    });
    return view;
}

void PDFSessionManager::navigate(QPdfView* view, qint64 pageIndex, QPointF point, std::optional<double> scaleFactor)
{
    const int pageCount = view->document() ? view->document()->pageCount() : 0;
    if (pageCount <= 0)
        return;
    const int page = int(std::clamp<qint64>(pageIndex, 0, pageCount - 1));
    if (scaleFactor && *scaleFactor > 0)
        view->setZoomFactor(*scaleFactor);
    view->pageNavigator()->jump(page, point);
}

void PDFSessionManager::select(const QUuid& cardID, QObject* host, PauseHandler onPaused)
{
    if (m_activeCardID && *m_activeCardID != cardID)
        deactivate(*m_activeCardID);
    auto it = m_sessions.find(cardID);
    if (it == m_sessions.end() || it->isSuspended)
        return;
    it->lastUsedAt = Clock::now();
    it->host = host;
    it->onPaused = std::move(onPaused);
    m_activeCardID = cardID;
    enforceResidentLimit();
}

void PDFSessionManager::deactivate(const QUuid& cardID)
{
    auto it = m_sessions.find(cardID);
    if (it == m_sessions.end() || it->isSuspended || !it->view)
        return;
    const PDFSavedState state = captureState(cardID, *it->view);
    it->lastUsedAt = Clock::now();
    if (m_activeCardID == cardID)
        m_activeCardID.reset();
    if (onSaveState)
        onSaveState(state);
    enforceResidentLimit();
}

void PDFSessionManager::pause(const QUuid& cardID)
{
    auto it = m_sessions.find(cardID);
    if (it == m_sessions.end() || it->isSuspended || !it->view)
        return;
    const PDFSavedState state = captureState(cardID, *it->view);
    it->lastUsedAt = Clock::now();
    it->isSuspended = true;
    QPointer<QObject> host = std::exchange(it->host, nullptr);
    PauseHandler onPaused = std::exchange(it->onPaused, {});
    it->view->hide();
    it->view->setParent(nullptr);
    if (m_activeCardID == cardID)
        m_activeCardID.reset();
    if (onSaveState)
        onSaveState(state);
    if (host && onPaused)
        onPaused(state);
    enforceSuspendedLimit();
}

void PDFSessionManager::discard(const QUuid& cardID)
{
    if (m_sessions.contains(cardID))
        drop(cardID);
}

void PDFSessionManager::prepareForTermination()
{
    for (const QUuid& id : m_sessions.keys())
        pause(id);
    for (const QUuid& id : m_sessions.keys())
        drop(id);
}

void PDFSessionManager::handleMemoryPressure()
{
    for (const QUuid& id : m_sessions.keys()) {
        if (id != m_activeCardID)
            pause(id);
    }
    for (const QUuid& id : m_sessions.keys()) {
        if (m_sessions.value(id).isSuspended)
            drop(id);
    }
}

void PDFSessionManager::discardExpiredSessions()
{
    const Timestamp cutoff = Clock::now() - expirationInterval;
    for (const QUuid& id : oldestFirst(true)) {
        if (m_sessions.value(id).lastUsedAt < cutoff)
            drop(id);
    }
}

PDFSavedState PDFSessionManager::captureState(const QUuid& cardID, const QPdfView& view)
{
    PDFSavedState state{.cardID = cardID};
    if (!view.document() || view.document()->pageCount() <= 0)
        return state;
    state.pageIndex = std::max(0, view.pageNavigator()->currentPage());
    state.point = view.pageNavigator()->currentLocation();
    state.scaleFactor = view.zoomMode() == QPdfView::ZoomMode::Custom ? view.zoomFactor() : 0;
    return state;
}

QList<QUuid> PDFSessionManager::oldestFirst(bool suspended) const
{
    QList<QUuid> ids;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
        if (it->isSuspended == suspended)
            ids.append(it.key());
    }
    std::stable_sort(ids.begin(), ids.end(), [this](const QUuid& a, const QUuid& b) {
        return m_sessions.value(a).lastUsedAt < m_sessions.value(b).lastUsedAt;
    });
    return ids;
}

void PDFSessionManager::drop(const QUuid& cardID)
{
    const Session session = m_sessions.take(cardID);
    if (m_activeCardID == cardID)
        m_activeCardID.reset();
    if (session.view) {
        session.view->hide();
        session.view->setParent(nullptr);
        session.view->setDocument(nullptr);
        session.view->deleteLater();
    }
}

void PDFSessionManager::enforceResidentLimit()
{
    QList<QUuid> candidates = oldestFirst(false);
    candidates.removeAll(m_activeCardID.value_or(QUuid()));
    const int excess = std::max(0, liveCount() - maximumResidentSessions);
    for (int i = 0; i < excess && i < candidates.size(); ++i)
        pause(candidates.at(i));
}

void PDFSessionManager::enforceSuspendedLimit()
{
    const QList<QUuid> suspended = oldestFirst(true);
    for (qsizetype i = 0; i < suspended.size() - maximumSuspendedSessions; ++i)
        drop(suspended.at(i));
}

}  // namespace tivorel
