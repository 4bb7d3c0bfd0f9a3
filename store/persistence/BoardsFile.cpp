#include "store/persistence/BoardsFile.h"

#include "platform/Clock.h"
#include "store/json/JsonCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutexLocker>

namespace tivorel {

Q_LOGGING_CATEGORY(lcBoardsFile, "tivorel.store.boards")

BoardsFile::BoardsFile(QString primary, QString backup, SaveQueue& queue)
    : m_queue(queue)
    , m_primary(std::move(primary))
    , m_backup(std::move(backup))
{
}

BoardsFile::~BoardsFile()
{
    m_queue.waitForQueuedWork();
}

void BoardsFile::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

QDateTime BoardsFile::now() const
{
    return m_clock ? m_clock() : Clock::nowDateTime();
}

std::optional<QList<VelmBoard>> BoardsFile::decode(const QByteArray& bytes, JsonError* error)
{
    JsonError local;
    JsonError& err = error ? *error : local;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        err.fail(QStringLiteral("expected a list of canvases"));
        return std::nullopt;
    }
    QList<VelmBoard> boards;
    if (!json::read(QJsonValue(document.array()), boards, err))
        return std::nullopt;
    return boards;
}

std::optional<QByteArray> BoardsFile::encode(const QList<VelmBoard>& boards, JsonError* error)
{
    JsonError local;
    JsonError& err = error ? *error : local;
    // Keys in field order, which QJsonDocument would sort.
    const QCborValue array = json::writeInOrder(boards, err);
    if (err.isSet())
        return std::nullopt;
    return json::compactText(array);
}

BoardsFile::LoadResult BoardsFile::load()
{
    const auto tryRead = [](GuardedDataFile& file) -> std::optional<QList<VelmBoard>> {
        const DataFile::ReadResult read = file.read();
        if (read.status == DataFile::ReadStatus::missing)
            return std::nullopt;
        JsonError error;
        if (read.status == DataFile::ReadStatus::ok) {
            if (auto boards = decode(read.bytes, &error))
                return boards;
        } else {
            error.fail(read.error);
        }
        qCWarning(lcBoardsFile) << "cannot use" << file.path() << error.description();
        file.markUnreadable();
        return std::nullopt;
    };

    if (auto boards = tryRead(m_primary)) {
        // Read so the backup is known too: a save of the same canvases then writes neither.
        m_backup.read();
        return {LoadOutcome::loaded, std::move(*boards), std::nullopt};
    }
    if (auto boards = tryRead(m_backup))
        return {LoadOutcome::restoredFromBackup, std::move(*boards), std::nullopt};
    if (m_primary.isWaitingToBeKeptAside())
        return {LoadOutcome::unreadable, {}, m_primary.keepAsideNow(now())};
    return {LoadOutcome::missing, {}, std::nullopt};
}

DataFile::WriteResult BoardsFile::save(const QList<VelmBoard>& boards)
{
    JsonError error;
    auto bytes = encode(boards, &error);
    if (!bytes) {
        qCWarning(lcBoardsFile) << "cannot encode the canvases:" << error.description();
        return {DataFile::WriteResult::Failure::couldNotWrite, error.description()};
    }
    QMutexLocker lock(&m_mutex);
    m_latest = std::move(*bytes);
    // A write already queued and not yet started takes these bytes instead of its own.
    if (!m_writeQueued) {
        m_writeQueued = true;
        // The destructor waits for the queue, so this object outlives the write.
        m_queue.post([this] { writeLatest(); });
    }
    return DataFile::WriteResult::success();
}

void BoardsFile::writeLatest()
{
    std::optional<QByteArray> bytes;
    {
        QMutexLocker lock(&m_mutex);
        bytes.swap(m_latest);
        // A list saved from now on needs a write of its own after this one.
        m_writeQueued = false;
    }
    if (!bytes)
        return;
    const QDateTime at = now();
    DataFile::WriteResult result = m_primary.write(*bytes, at);
    if (result.ok())
        result = m_backup.write(*bytes, at);
    if (!result.ok())
        qCWarning(lcBoardsFile) << "cannot write the canvases:" << result.error;
    QMutexLocker lock(&m_mutex);
    // A later list on disk makes an earlier failure old news; only the latest outcome is told.
    const bool tell = !result.ok() && !m_failure;
    m_failure = result.ok() ? std::nullopt : std::optional(result);
    if (tell)
        QMetaObject::invokeMethod(&m_owner, [this] { tellFailure(); }, Qt::QueuedConnection);
}

void BoardsFile::tellFailure()
{
    std::optional<DataFile::WriteResult> failure;
    {
        QMutexLocker lock(&m_mutex);
        failure.swap(m_failure);
    }
    if (failure && onWriteFailed)
        onWriteFailed(*failure);
}

void BoardsFile::waitForPendingWrites()
{
    m_queue.waitForQueuedWork();
    tellFailure();
}

}  // namespace tivorel
