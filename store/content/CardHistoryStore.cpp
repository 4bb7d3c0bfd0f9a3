#include "store/content/CardHistoryStore.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/json/JsonCodec.h"
#include "store/persistence/DataFile.h"
#include "store/persistence/SaveQueue.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcHistory, "tivorel.store.cardhistory")
}

std::optional<CardVersion> CardVersion::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    CardVersion version;
    reader.required("at"_L1, version.at)
        .required("text"_L1, version.text)
        .required("reason"_L1, version.reason)
        .required("device"_L1, version.device);
    if (!reader.ok())
        return std::nullopt;
    return version;
}

QJsonObject CardVersion::toJson() const
{
    QJsonObject object;
    object.insert("at"_L1, at);
    object.insert("text"_L1, text);
    object.insert("reason"_L1, rawValue(reason));
    object.insert("device"_L1, device);
    return object;
}

CardHistoryStore::CardHistoryStore(QString folder, SaveQueue& queue)
    : m_folder(std::move(folder))
    , m_queue(queue)
{
}

CardHistoryStore::~CardHistoryStore()
{
    for (const Burst& burst : std::as_const(m_writing))
        burst.work->stop();
    // Queued writes use this object.
    m_queue.waitForQueuedWork();
}

QString CardHistoryStore::fileOf(const QUuid& card) const
{
    return QDir(m_folder).filePath(card.toString(QUuid::WithoutBraces).toLower() + ".json"_L1);
}

QList<CardVersion> CardHistoryStore::versions(const QUuid& card, int* unreadable) const
{
    if (unreadable)
        *unreadable = 0;
    const DataFile::ReadResult read = DataFile::read(fileOf(card));
    if (read.status == DataFile::ReadStatus::missing)
        return {};
    QJsonParseError parseError;
    const QJsonDocument document = read.status == DataFile::ReadStatus::ok
                                       ? QJsonDocument::fromJson(read.bytes, &parseError)
                                       : QJsonDocument();
    if (read.status != DataFile::ReadStatus::ok || parseError.error != QJsonParseError::NoError
        || !document.isArray()) {
        if (unreadable)
            *unreadable = -1;
        return {};
    }
    QList<CardVersion> result;
    for (const QJsonValue& value : document.array()) {
        JsonError error;
        if (auto version = CardVersion::fromJson(value, &error)) {
            result.append(*version);
        } else {
            qCWarning(lcHistory) << "version unreadable:" << error.description();
            if (unreadable)
                ++*unreadable;
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const CardVersion& a, const CardVersion& b) { return a.at > b.at; });
    return result;
}

void CardHistoryStore::keep(const QString& text, const QUuid& card, CardVersion::Reason reason, const QString& device,
                            Timestamp at)
{
    // One queue for every card keeps each card's versions in the order they were kept.
    m_queue.post([this, version = CardVersion{at, text, reason, device}, card] { write(version, card); });
}

void CardHistoryStore::write(const CardVersion& version, const QUuid& card)
{
    const Timestamp at = version.at;
    int unreadable = 0;
    QList<CardVersion> list = versions(card, &unreadable);
    if (!list.isEmpty() && list.first().text == version.text)
        return;
    list.prepend(version);
    const Timestamp oldest = at - keptFor;
    list.erase(std::remove_if(list.begin() + 1, list.end(), [&](const CardVersion& v) { return v.at < oldest; }),
               list.end());
    if (list.size() > maxVersions)
        list.resize(maxVersions);

    const QString path = fileOf(card);
    std::optional<Failure> failed;
    // A file read only in part still holds texts nobody else has: its bytes go aside before
    // the readable versions and the new one replace it.
    if (unreadable != 0) {
        QString error;
        if (!DataFile::keepAside(path, Clock::nowDateTime(), &error)) {
            qCWarning(lcHistory) << "not replacing unreadable" << path << error;
            failed = Failure{path, true};
        }
    }
    if (!failed) {
        QJsonArray array;
        for (const CardVersion& kept : std::as_const(list))
            array.append(kept.toJson());
        const DataFile::WriteResult written =
            DataFile::write(path, QJsonDocument(array).toJson(QJsonDocument::Compact));
        if (!written.ok()) {
            qCWarning(lcHistory) << "could not write" << path << written.error;
            failed = Failure{path, written.failure == DataFile::WriteResult::Failure::couldNotKeepUnreadable};
        }
    }
    if (!failed)
        return;
    QMutexLocker lock(&m_mutex);
    m_failures.append(*failed);
    if (m_failures.size() == 1)
        QMetaObject::invokeMethod(&m_owner, [this] { tellFailures(); }, Qt::QueuedConnection);
}

void CardHistoryStore::tellFailures()
{
    QList<Failure> failures;
    {
        QMutexLocker lock(&m_mutex);
        failures.swap(m_failures);
    }
    for (const Failure& failure : std::as_const(failures)) {
        if (onWriteFailed)
            onWriteFailed(failure.path, failure.couldNotKeepUnreadable);
    }
}

void CardHistoryStore::waitForPendingWrites()
{
    m_queue.waitForQueuedWork();
    tellFailures();
}

void CardHistoryStore::wrote(const QUuid& card, const QString& before, const QString& now)
{
    auto found = m_writing.find(card);
    if (found == m_writing.end()) {
        keep(before, card, CardVersion::Reason::editing, L(QStringLiteral("电脑")), Clock::now());
        // A settle runs inside the timer's own signal, so the timer is let go later, never
        // deleted under itself.
        std::shared_ptr<QTimer> timer(new QTimer, [](QTimer* t) { t->deleteLater(); });
        timer->setSingleShot(true);
        // The timer belongs to this object, so a settle never outlives it.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, card] { settle(card); });
        found = m_writing.insert(card, Burst{QString(), timer});
    }
    found->latest = now;
    found->work->start(int(quietAfter * 1000));
}

void CardHistoryStore::settle(const QUuid& card)
{
    const auto found = m_writing.constFind(card);
    if (found == m_writing.cend())
        return;
    const QString latest = found->latest;
    found->work->stop();
    m_writing.erase(found);
    keep(latest, card, CardVersion::Reason::editing, L(QStringLiteral("电脑")), Clock::now());
}

void CardHistoryStore::settleAll()
{
    const QList<QUuid> open = m_writing.keys();
    for (const QUuid& card : open)
        settle(card);
}

void CardHistoryStore::forget(const QUuid& card)
{
    if (const auto found = m_writing.constFind(card); found != m_writing.cend()) {
        found->work->stop();
        m_writing.erase(found);
    }
    // After the writes queued for the card, so none of them brings the file back.
    m_queue.post([path = fileOf(card)] { QFile::remove(path); });
}

}  // namespace tivorel
