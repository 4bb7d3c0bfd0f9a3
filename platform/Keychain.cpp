#include "platform/Keychain.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <future>

namespace tivorel {

namespace {

// The Secret Service cannot list the items of one service through QtKeychain, so the
// account names are kept in one more item of the same service.
const QString kAccountIndex = QStringLiteral(".accounts");
// How long the worker waits for one answer of the keyring, and how much longer the caller
// waits for the worker, which may still be finishing the call before.
constexpr int kAnswerTimeoutMs = 2000;
constexpr int kCallerMarginMs = 1000;

// One worker thread for every keyring call, so calls run one at a time in the order made.
struct KeyringWorker
{
    KeyringWorker() { pool.setMaxThreadCount(1); }
    QThreadPool pool;
};
Q_GLOBAL_STATIC(KeyringWorker, keyringWorker)

struct Outcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs a job to its end on the keyring worker, where waiting in an event loop of its own
// holds up nothing else. QtKeychain answers asynchronously, through this thread's events.
Outcome runHere(QKeychain::Job* job)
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
        loop.exec();
    Outcome outcome;
    if (finished) {
        outcome.error = job->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job); read && outcome.error == QKeychain::NoError)
            outcome.data = read->binaryData();
    }
    delete job;
    return outcome;
}

// Hands the work to the keyring worker and waits for it without running this thread's event
// loop. A worker that does not finish in time counts as a keyring that did not answer.
template<typename Work>
auto onWorker(Work work, decltype(work()) failed) -> decltype(work())
{
    using Result = decltype(work());
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    keyringWorker()->pool.start([promise, work] { promise->set_value(work()); });
    if (result.wait_for(std::chrono::milliseconds(2 * kAnswerTimeoutMs + kCallerMarginMs)) != std::future_status::ready)
        return failed;
    return result.get();
}

// Whether anything on the session bus could answer a keyring job: a keyring already running,
// or one the bus starts on demand. Asked of the bus itself, which answers at once, because a
// job sent where no keyring exists can keep the worker waiting until the time-out.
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

// The three keyring operations, on the worker.
Outcome readHere(const QString& service, const QString& account)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    return runHere(job);
}

bool writeHere(const QString& service, const QString& account, const QByteArray& data)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(data);
    return runHere(job).error == QKeychain::NoError;
}

bool deleteHere(const QString& service, const QString& account)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    const QKeychain::Error error = runHere(job).error;
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

Outcome readItem(const QString& service, const QString& account)
{
    return onWorker([service, account] { return readHere(service, account); }, Outcome{});
}

bool writeItem(const QString& service, const QString& account, const QByteArray& data)
{
    return onWorker([service, account, data] { return writeHere(service, account, data); }, false);
}

bool deleteItem(const QString& service, const QString& account)
{
    return onWorker([service, account] { return deleteHere(service, account); }, false);
}

}  // namespace

SystemKeychain::SystemKeychain(QString service)
    : m_service(std::move(service))
{
}

KeyringProbe SystemKeychain::probe(const QString& service)
{
    return [service](std::function<void(std::shared_ptr<CredentialKeychain>)> answered) {
        // The answer is handed back through the event loop of the thread that asked.
        QPointer<QObject> receiver(QCoreApplication::instance());
        keyringWorker()->pool.start([service, answered = std::move(answered), receiver] {
            bool answers = keyringOnTheBus();
            if (answers) {
                const QKeychain::Error error = readHere(service, kAccountIndex).error;
                answers = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
            }
            if (!receiver)
                return;
            QMetaObject::invokeMethod(
                receiver.data(),
                [service, answered, answers] {
                    answered(answers ? std::make_shared<SystemKeychain>(service) : nullptr);
                },
                Qt::QueuedConnection);
        });
    };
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
