#pragma once

#include "platform/Timestamp.h"
#include "store/json/JsonEnum.h"
#include "store/json/JsonError.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tivorel {

class SaveQueue;

// One earlier full text of a card, front matter included.
struct CardVersion
{
    enum class Reason { sync, outside, editing };

    Timestamp at = 0;
    QString text{};
    Reason reason = Reason::editing;
    QString device{};  // display label of the machine the text was written on

    bool operator==(const CardVersion&) const = default;

    static std::optional<CardVersion> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson() const;
};

inline constexpr RawValueTable<CardVersion::Reason, 3> kCardVersionReasonValues{{{
    {CardVersion::Reason::sync, "sync"},
    {CardVersion::Reason::outside, "outside"},
    {CardVersion::Reason::editing, "editing"},
}}};
constexpr const auto& rawValueTable(CardVersion::Reason) { return kCardVersionReasonValues; }

// Every text card's short history of earlier texts, one compact JSON file per card
// (`<folder>/<card id in lower case>.json`, newest first, at most 50 versions, none more than
// 30 days older than the newest), so a text overwritten by typing, by an outside program or by
// the phone stays on disk. Typing is kept in bursts: the text before the first edit at once,
// the latest text once typing has paused for `quietAfter` seconds, or at quit.
// Each file is read, trimmed and written (with a sync to disk) on the save queue, in the order
// the versions were kept, so a look at many edited notes never holds the window on the disk.
// Used from the main thread only.
class CardHistoryStore final
{
public:
    static constexpr int maxVersions = 50;
    static constexpr double keptFor = 30 * 24 * 60 * 60;

    // A history file is never replaced before one it could not read whole is kept aside;
    // `onWriteFailed` hears, on the thread that made the store, of every file that could not be
    // written (and whether the unreadable one could not be kept). The queue outlives the store.
    CardHistoryStore(QString folder, SaveQueue& queue);
    ~CardHistoryStore();

    double quietAfter = 300;
    std::function<void(const QString& path, bool couldNotKeepUnreadable)> onWriteFailed;

    const QString& folder() const { return m_folder; }
    QString fileOf(const QUuid& card) const;

    // Newest first by time, equal times in file order; records that cannot be read are left
    // out (`unreadable` says how many, or -1 when the file as a whole could not be used).
    // What is on disk: versions still queued are not in it before waitForPendingWrites().
    QList<CardVersion> versions(const QUuid& card, int* unreadable = nullptr) const;

    // Queued: the file has the version once the writes queued before it are done.
    void keep(const QString& text, const QUuid& card, CardVersion::Reason reason, const QString& device, Timestamp at);
    // One edit typed on this computer.
    void wrote(const QUuid& card, const QString& before, const QString& now);
    // Closes the card's typing burst and keeps its latest text.
    void settle(const QUuid& card);
    // Every open burst, as when the app quits.
    void settleAll();
    bool hasOpenBurst(const QUuid& card) const { return m_writing.contains(card); }
    // Drops the card's open burst (its latest text is not kept) and its history file, after
    // the writes already queued for it.
    void forget(const QUuid& card);
    // Until every queued write and removal is on disk; failures among them are told before it returns.
    void waitForPendingWrites();

private:
    struct Burst
    {
        QString latest;
        std::shared_ptr<QTimer> work;
    };

    struct Failure
    {
        QString path;
        bool couldNotKeepUnreadable = false;
    };

    // On the save queue.
    void write(const CardVersion& version, const QUuid& card);
    void tellFailures();

    const QString m_folder;
    SaveQueue& m_queue;
    QHash<QUuid, Burst> m_writing;
    QObject m_owner;  // on the thread that made the store; failures are posted to it
    QMutex m_mutex;
    QList<Failure> m_failures;  // written on the queue, not yet told
};

}  // namespace tivorel
