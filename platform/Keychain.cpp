#include "platform/Keychain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace tivorel {

namespace {

// The Secret Service cannot list the items of one service through QtKeychain, so the
// account names are kept in one more item of the same service.
const QString kAccountIndex = QStringLiteral(".accounts");
constexpr int kAnswerTimeoutMs = 5000;

struct Outcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs a job to its end. QtKeychain answers asynchronously; the credential store's callers
// expect an answer now, so wait in a local event loop with a time-out.
Outcome run(QKeychain::Job* job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kAnswerTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    Outcome outcome;
    if (finished) {
        outcome.error = job->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job); read && outcome.error == QKeychain::NoError)
            outcome.data = read->binaryData();
    }
    job->deleteLater();
    return outcome;
}

// Whether anything on the session bus could answer a keyring job: a keyring already running,
// or one the bus starts on demand. Asked of the bus itself, which answers at once, because a
// job sent where no keyring exists can keep the caller waiting until the time-out.
bool keyringOnTheBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon)
        return false;
    // The Secret Service, and the KDE wallet QtKeychain turns to on a KDE desktop.
    const QStringList keyrings = {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
                                  QStringLiteral("org.kde.kwalletd5")};
    for (const QString& name : keyrings) {
        const QDBusReply<bool> registered = daemon->isServiceRegistered(name);
        if (registered.isValid() && registered.value())
            return true;
    }
    const QDBusReply<QStringList> startable = daemon->activatableServiceNames();
    if (!startable.isValid())
        return false;
    for (const QString& name : keyrings) {
        if (startable.value().contains(name))
            return true;
    }
    return false;
}

Outcome readItem(const QString& service, const QString& account)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    return run(job);
}

bool writeItem(const QString& service, const QString& account, const QByteArray& data)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(data);
    return run(job).error == QKeychain::NoError;
}

bool deleteItem(const QString& service, const QString& account)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    const QKeychain::Error error = run(job).error;
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

}  // namespace

SystemKeychain::SystemKeychain(QString service)
    : m_service(std::move(service))
{
}

bool SystemKeychain::answers(const QString& service)
{
    // Asked at every start: without a keyring on the bus, say so at once rather than wait.
    if (!keyringOnTheBus())
        return false;
    const QKeychain::Error error = readItem(service, kAccountIndex).error;
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

std::optional<QString> SystemKeychain::read(const QString& account)
{
    const Outcome outcome = readItem(m_service, account);
    if (outcome.error != QKeychain::NoError)
        return std::nullopt;
    const QString text = QString::fromUtf8(outcome.data);
    if (text.toUtf8() != outcome.data)
        return std::nullopt;  // not UTF-8
    return text;
}

bool SystemKeychain::write(const std::optional<QString>& value, const QString& account)
{
    if (account == kAccountIndex)
        return false;
    QSet<QString> names = accounts();
    if (value) {
        if (!writeItem(m_service, account, value->toUtf8()))
            return false;
        names.insert(account);
    } else {
        if (!deleteItem(m_service, account))
            return false;
        names.remove(account);
    }
    QJsonArray list;
    for (const QString& name : std::as_const(names))
        list.append(name);
    // The index only serves listing; a failure to update it does not undo the change.
    writeItem(m_service, kAccountIndex, QJsonDocument(list).toJson(QJsonDocument::Compact));
    return true;
}

QSet<QString> SystemKeychain::accounts()
{
    const Outcome outcome = readItem(m_service, kAccountIndex);
    QSet<QString> names;
    if (outcome.error != QKeychain::NoError)
        return names;
    for (const QJsonValue& name : QJsonDocument::fromJson(outcome.data).array()) {
        if (name.isString())
            names.insert(name.toString());
    }
    return names;
}

}  // namespace tivorel
