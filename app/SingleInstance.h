#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace tivorel {

// One running app per storage folder. The first start listens on a local socket named after
// the folder; a later start hands its arguments to it and exits.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& storageFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process became the running instance. False when another instance took
    // the arguments (the caller then exits).
    bool claimOrForward(const QStringList& arguments, int timeoutMs = 2000);

    static QString serverName(const QString& storageFolder);

signals:
    // Arguments a later start handed over; an empty list means "show yourself".
    void argumentsReceived(const QStringList& arguments);

private:
    bool forward(const QStringList& arguments, int timeoutMs);
    bool listen();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

}  // namespace tivorel
