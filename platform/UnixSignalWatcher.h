#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace tivorel {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so they can take the
// ordinary quit path (flush pending saves, then exit 0) instead of killing the process.
class UnixSignalWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

signals:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace tivorel
