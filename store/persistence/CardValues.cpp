#include "store/persistence/CardValues.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace tivorel::CardValues {

namespace {

// Runs per thread: enough that threads finishing early find more to read.
constexpr qsizetype kRunsPerThread = 4;

// Hands the bytes of a run's values to `done` once their cards are made, a span of a few
// hundred kilobytes at a time: often enough that little is kept beside the cards made from
// it, seldom enough that handing it costs nothing next to reading it.
class SpansDone final
{
public:
    SpansDone(const QList<QByteArrayView>& values, qsizetype first, const DoneWith& done)
        : m_values(values)
        , m_from(first)
        , m_done(done)
    {
    }

    // The card of value `i` is made; `end` is where the run stops.
    void made(qsizetype i, qsizetype end)
    {
        if (!m_done)
            return;
        const char* start = m_values.at(m_from).data();
        const bool last = i + 1 == end;
        const char* upTo = last ? m_values.at(i).data() + m_values.at(i).size() : m_values.at(i + 1).data();
        if (!last && upTo - start < kDoneEvery)
            return;
        m_done(QByteArrayView(start, upTo - start));
        m_from = i + 1;
    }

private:
    const QList<QByteArrayView>& m_values;
    qsizetype m_from;
    const DoneWith& m_done;
};

}  // namespace

QList<std::pair<qsizetype, qsizetype>> runsFor(qsizetype count, int threads)
{
    QList<std::pair<qsizetype, qsizetype>> runs;
    if (count <= 0)
        return runs;
    const qsizetype most = std::max<qsizetype>(1, qsizetype(std::max(threads, 1)) * kRunsPerThread);
    const qsizetype number = std::clamp<qsizetype>(count / kShortestRun, 1, most);
    runs.reserve(number);
    // The first `count % number` runs take one value more, so no run is more than one longer.
    const qsizetype base = count / number;
    const qsizetype longer = count % number;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < number; ++i) {
        const qsizetype end = begin + base + (i < longer ? 1 : 0);
        runs.append({begin, end});
        begin = end;
    }
    return runs;
}

std::optional<VelmCard> cardOf(QByteArrayView value)
{
    // Parsed where it lies in the file's bytes: a value with anything after it fails, as does
    // one that is not an object, which no card can be read from.
    const QByteArray bytes = QByteArray::fromRawData(value.data(), value.size());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // Read as it is: a card made empty first would draw a new identifier and read the clock
    // for nothing, which showed in the start-up of a large library.
    return VelmCard::fromJson(QJsonValue(document.object()));
}

std::optional<QList<VelmCard>> cardsOf(const QList<QByteArrayView>& values, const DoneWith& done)
{
    const qsizetype count = values.size();
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    if (count < kReadInParallelFrom || threads < 2) {
        QList<VelmCard> cards;
        cards.reserve(count);
        SpansDone spans(values, 0, done);
        for (qsizetype i = 0; i < count; ++i) {
            std::optional<VelmCard> card = cardOf(values.at(i));
            if (!card)
                return std::nullopt;
            cards.append(std::move(*card));
            spans.made(i, count);
        }
        return cards;
    }

    // Each card is written into its own place, so the threads never touch the same element.
    // The places start as empty cards made without an identifier or a clock reading.
    QList<VelmCard> cards(count, VelmCard{.id = QUuid(), .createdAt = 0});
    struct Shared
    {
        QList<std::pair<qsizetype, qsizetype>> runs;
        const QList<QByteArrayView>* values = nullptr;
        const DoneWith* done = nullptr;
        VelmCard* places = nullptr;
        std::atomic<qsizetype> next{0};
        std::atomic<bool> failed{false};
        QSemaphore runsDone;
    };
    // Shared, not on this stack: a helper the pool starts only after every run was taken must
    // still find the counter that tells it so.
    auto shared = std::make_shared<Shared>();
    shared->runs = runsFor(count, threads);
    shared->values = &values;
    shared->done = &done;
    shared->places = cards.data();
    const auto readRuns = [shared] {
        while (true) {
            const qsizetype taken = shared->next.fetch_add(1);
            if (taken >= shared->runs.size())
                return;
            const auto [begin, end] = shared->runs.at(taken);
            SpansDone spans(*shared->values, begin, *shared->done);
            for (qsizetype i = begin; i < end && !shared->failed.load(std::memory_order_relaxed); ++i) {
                std::optional<VelmCard> card = cardOf(shared->values->at(i));
                if (!card) {
                    shared->failed = true;
                    break;
                }
                shared->places[i] = std::move(*card);
                spans.made(i, end);
            }
            shared->runsDone.release();
        }
    };
    const qsizetype helpers = std::min<qsizetype>(threads, shared->runs.size()) - 1;
    for (qsizetype i = 0; i < helpers; ++i)
        pool->start(readRuns);
    // This thread reads too, so the runs are all read even when the pool is busy elsewhere.
    readRuns();
    shared->runsDone.acquire(int(shared->runs.size()));
    if (shared->failed)
        return std::nullopt;
    return cards;
}

}  // namespace tivorel::CardValues
