#include "writing/export/ExportNotice.h"

#include <QTimer>

namespace tivorel {

ExportNotice::ExportNotice(QObject* parent)
    : QObject(parent)
    , m_hideTimer(new QTimer(this))
{
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(hideDoneAfterMs);
    connect(m_hideTimer, &QTimer::timeout, this, [this] { setState(State::hidden); });
}

void ExportNotice::working()
{
    m_hideTimer->stop();
    setState(State::working);
}

void ExportNotice::done(const QUrl& file)
{
    m_retry = {};
    m_file = file;
    setState(State::done);
    m_hideTimer->start();
}

void ExportNotice::failed(const QString& reason, std::function<void()> retry)
{
    m_hideTimer->stop();
    m_retry = std::move(retry);
    m_reason = reason;
    setState(State::failed);
}

void ExportNotice::hide()
{
    m_hideTimer->stop();
    setState(State::hidden);
}

void ExportNotice::retry()
{
    // A copy: the retry may replace itself by failing again.
    if (const std::function<void()> action = m_retry)
        action();
}

void ExportNotice::setState(State state)
{
    m_state = state;
    emit changed();
}

}  // namespace tivorel
