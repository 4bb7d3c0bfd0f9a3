#include "store/persistence/CardsFile.h"

#include "platform/Clock.h"
#include "store/json/JsonCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>

namespace tivorel {

Q_LOGGING_CATEGORY(lcCardsFile, "tivorel.store.cards")

CardsFile::CardsFile(SavePlaces places, SaveQueue& queue, QObject* parent)
    : QObject(parent)
    , m_places(std::move(places))
    , m_queue(queue)
    , m_primary(m_places.primary)
    , m_backup(m_places.backup)
{
}

CardsFile::~CardsFile()
{
    // Queued writes refer to this object; let them finish first.
    m_queue.waitForQueuedWork();
}

void CardsFile::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

QDateTime CardsFile::now() const
{
    return m_clock ? m_clock() : Clock::nowDateTime();
}

std::optional<QList<VelmCard>> CardsFile::decode(const QByteArray& bytes, JsonError* error)
{
    JsonError local;
    JsonError& err = error ? *error : local;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        err.fail(QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
        return std::nullopt;
    }
    if (!document.isArray()) {
        err.fail(QStringLiteral("expected a list of cards"));
        return std::nullopt;
    }
    QList<VelmCard> cards;
    if (!json::read(QJsonValue(document.array()), cards, err))
        return std::nullopt;
    return cards;
}

std::optional<QByteArray> CardsFile::encode(const QList<VelmCard>& cards, JsonError* error)
{
    JsonError local;
    JsonError& err = error ? *error : local;
    const QJsonValue array = json::write(cards, err);
    if (err.isSet())
        return std::nullopt;
    return QJsonDocument(array.toArray()).toJson(QJsonDocument::Compact);
}

CardsFile::LoadResult CardsFile::load()
{
    const auto tryRead = [](GuardedDataFile& file) -> std::optional<QList<VelmCard>> {
        const DataFile::ReadResult read = file.read();
        if (read.status == DataFile::ReadStatus::missing)
            return std::nullopt;
        JsonError error;
        if (read.status == DataFile::ReadStatus::ok) {
            if (auto cards = decode(read.bytes, &error))
                return cards;
        } else {
            error.fail(read.error);
        }
        qCWarning(lcCardsFile) << "cannot use" << file.path() << error.description();
        // Never written over before its bytes are kept aside: it may hold more than the
        // file that is used instead (a card from a newer version, say).
        file.markUnreadable();
        return std::nullopt;
    };

    if (auto cards = tryRead(m_primary))
        return {LoadOutcome::loaded, std::move(*cards), std::nullopt};
    if (auto cards = tryRead(m_backup))
        return {LoadOutcome::restoredFromBackup, std::move(*cards), std::nullopt};
    if (m_primary.isWaitingToBeKeptAside()) {
        LoadResult result{LoadOutcome::unreadable, {}, m_primary.keepAsideNow(now())};
        return result;
    }
    return {LoadOutcome::missing, {}, std::nullopt};
}

void CardsFile::setLargeLossSnapshot(LargeLossSnapshot snapshot)
{
    m_largeLossSnapshot = std::move(snapshot);
}

bool CardsFile::isLargeLoss(int previousCount, int newCount)
{
    return previousCount >= 8 && double(previousCount) * 0.75 > double(newCount);
}

std::optional<CardsSaveFailure> CardsFile::writeCards(const QList<VelmCard>& cards, int previousCount)
{
    const QDateTime at = now();
    if (isLargeLoss(previousCount, int(cards.size())) && m_largeLossSnapshot)
        m_largeLossSnapshot(m_places, previousCount, at);

    JsonError encodeError;
    const auto bytes = encode(cards, &encodeError);
    if (!bytes) {
        qCWarning(lcCardsFile) << "cannot encode the cards:" << encodeError.description();
        return CardsSaveFailure{CardsSaveFailure::Kind::couldNotEncode, encodeError.description()};
    }

    const auto failure = [](const DataFile::WriteResult& result, const QString& path) {
        qCWarning(lcCardsFile) << "cannot write" << path << result.error;
        const auto kind = result.failure == DataFile::WriteResult::Failure::couldNotKeepUnreadable
            ? CardsSaveFailure::Kind::couldNotKeepUnreadable
            : CardsSaveFailure::Kind::couldNotWrite;
        return CardsSaveFailure{kind, result.error, path};
    };
    const DataFile::WriteResult primary = m_primary.write(*bytes, at);
    if (!primary.ok())
        return failure(primary, m_places.primary);
    const DataFile::WriteResult backup = m_backup.write(*bytes, at);
    if (!backup.ok())
        return failure(backup, m_places.backup);
    return std::nullopt;
}

void CardsFile::saveInBackground(const QList<VelmCard>& cards, int previousCount)
{
    // The destructor waits for the queue, so this object outlives the write; the outcome is
    // posted back to it and dropped if it is gone by then.
    m_queue.post([this, cards, previousCount] {
        const auto result = writeCards(cards, previousCount);
        const int count = int(cards.size());
        QMetaObject::invokeMethod(
            this, [this, result, count] { emit saveFinished(result, count); }, Qt::QueuedConnection);
    });
}

std::optional<CardsSaveFailure> CardsFile::saveNow(const QList<VelmCard>& cards, int previousCount)
{
    std::optional<CardsSaveFailure> result;
    m_queue.run([&] { result = writeCards(cards, previousCount); });
    return result;
}

void CardsFile::waitForPendingWrites()
{
    m_queue.waitForQueuedWork();
}

}  // namespace tivorel
