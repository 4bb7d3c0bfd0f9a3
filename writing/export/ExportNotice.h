#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QTimer;

namespace tivorel {

// How the last PDF export went, for the small notice at the top of the window: working, done
// with the file written (hidden again after a few seconds), or failed with the reason and a way
// to try the same export again (shown until the person closes it or another export starts).
class ExportNotice final : public QObject
{
    Q_OBJECT
public:
    enum class State { done, failed, hidden, working };
    static constexpr int hideDoneAfterMs = 4000;

    explicit ExportNotice(QObject* parent = nullptr);

    State state() const { return m_state; }
    QUrl file() const { return m_file; }
    QString reason() const { return m_reason; }
    bool canRetry() const { return bool(m_retry); }

    // An export has started; a failure's retry is kept until the outcome is known.
    void working();
    void done(const QUrl& file);
    void failed(const QString& reason, std::function<void()> retry);
    void hide();
    // Runs the failed export again, when there is one to run.
    void retry();

signals:
    void changed();

private:
    void setState(State state);

    State m_state = State::hidden;
    QUrl m_file;
    QString m_reason;
    std::function<void()> m_retry;
    QTimer* m_hideTimer = nullptr;
};

}  // namespace tivorel
