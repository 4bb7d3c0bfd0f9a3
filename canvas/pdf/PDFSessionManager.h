#pragma once

#include "canvas/live/LivePDFSessions.h"
#include "platform/Timestamp.h"

#include <QHash>
#include <QPdfView>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QTimer;

namespace tivorel {

// Every live PDF view of the canvas, one session per card, kept within limits because a live
// view holds a whole document: at most six live views, the active one counted, and two
// suspended ones kept for a quick return, dropped two minutes after their last use. Each time a
// view stops being the active one or is suspended, where the person was reading goes to
// `onSaveState`, so the next view of that card opens there. Main thread only.
class PDFSessionManager final : public LivePDFSessions
{
    Q_OBJECT
public:
    static constexpr int maximumSuspendedSessions = 2;
    static constexpr int maximumResidentSessions = 6;
    static constexpr double expirationInterval = 120;  // seconds

    explicit PDFSessionManager(QObject* parent = nullptr);
    ~PDFSessionManager() override;

    // Makes the card's session live and active and returns its view, in no parent, for the card
    // to show; none when the file does not open as a PDF. The position is the card's stored one,
    // used only for a new view: a session kept for the same file comes back as it was left.
    QPdfView* activate(const QUuid& cardID, const QString& filePath, qint64 pageIndex, QPointF point,
                       std::optional<double> scaleFactor, QObject* host, PauseHandler onPaused) override;
    // Makes a live session the active one again; a suspended or missing one stays as it is.
    void select(const QUuid& cardID, QObject* host, PauseHandler onPaused) override;
    // The view stays in its card but is no longer the active one; its position is saved.
    void deactivate(const QUuid& cardID) override;
    // Suspends the card's live view: saves its position, takes the view out of its card and tells the card.
    void pause(const QUuid& cardID) override;
    // Drops the card's session at once, without saving or telling anyone.
    void discard(const QUuid& cardID);
    // At quit: every live position is saved and every session dropped.
    void prepareForTermination() override;
    // Every live view but the active one is paused, then every suspended one dropped.
    void handleMemoryPressure() override;
    // Drops suspended sessions not used for longer than the expiration interval; also runs
    // every 30 seconds on its own.
    void discardExpiredSessions();

    bool hasSession(const QUuid& cardID) const { return m_sessions.contains(cardID); }
    bool isSuspended(const QUuid& cardID) const;
    std::optional<QUuid> activeCardID() const { return m_activeCardID; }
    int liveCount() const;
    int suspendedCount() const;

    // Where a view is reading now.
    static PDFSavedState captureState(const QUuid& cardID, const QPdfView& view);

private:
    struct Session
    {
        QPointer<QPdfView> view;
        QString filePath;
        Timestamp lastUsedAt = 0;
        bool isSuspended = false;
        QPointer<QObject> host;
        PauseHandler onPaused;
    };

    QList<QUuid> oldestFirst(bool suspended) const;
    void drop(const QUuid& cardID);
    void enforceResidentLimit();
    void enforceSuspendedLimit();
    void navigate(QPdfView* view, qint64 pageIndex, QPointF point, std::optional<double> scaleFactor);

    QHash<QUuid, Session> m_sessions;
    std::optional<QUuid> m_activeCardID;
    QTimer* m_expirationTimer = nullptr;
};

}  // namespace tivorel
