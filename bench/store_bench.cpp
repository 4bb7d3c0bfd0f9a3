// Reading and writing the cards file: decoding and encoding a 10,000-card velm.json, reading it
// from disk at start-up and the memory that takes, a save with nothing changed, and a save of
// one changed card (an outside edit) through the journal and written whole.
#include "store/persistence/CardsFile.h"
#include "store/persistence/CardsJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

using tivorel::CardKind;
using tivorel::CardsFile;
using tivorel::LinkVisit;
using tivorel::VelmCard;

// A library-sized card list: mostly text cards with a Markdown body, block ids, a board and a
// file; every fourth card a link card with its page state and a short visit history.
QList<VelmCard> makeCards(int count)
{
    QRandomGenerator random(42);
    const QUuid board = QUuid::createUuidV5(QUuid(), QStringLiteral("board"));
    const QString body = QStringLiteral("# 周末要读的\n- [ ] 城市规划的那篇长文\n- [x] Reply to Ana about the draft\n"
                                        "Plain paragraph text that goes on for a while, as notes do.");
    QList<VelmCard> cards;
    cards.reserve(count);
    for (int i = 0; i < count; ++i) {
        VelmCard card{.id = QUuid::createUuidV5(QUuid(), QString::number(i)),
                      .kind = i % 4 == 0 ? CardKind::link : CardKind::text,
                      .title = QStringLiteral("Card %1").arg(i),
                      .body = body,
                      .tags = {QStringLiteral("reading"), QStringLiteral("稍后")},
                      .createdAt = 700000000.0 + random.bounded(100000000),
                      .editedAt = 790000000.25 + i,
                      .x = random.bounded(20000.0),
                      .y = random.bounded(20000.0),
                      .width = 300,
                      .height = 280,
                      .boardID = board,
                      .filePath = QStringLiteral("/home/person/Tivorel/读书/Card %1.md").arg(i),
                      .fileModifiedAt = 790000000.5 + i,
                      .textBlockIDs = QList<QUuid>{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(),
                                                   QUuid::createUuid()}};
        if (card.kind == CardKind::link) {
            card.body = QStringLiteral("https://example.org/articles/%1").arg(i);
            card.previewTitle = QStringLiteral("An article worth reading later");
            card.previewScrollY = 1234.5;
            card.previewReadFraction = 0.42;
            card.linkHistory = QList<LinkVisit>{
                LinkVisit{.url = card.body, .title = card.previewTitle, .visitedAt = 790000000.0 + i},
                LinkVisit{.url = card.body + QStringLiteral("/2"), .visitedAt = 790000100.0 + i}};
        }
        cards.append(std::move(card));
    }
    return cards;
}

void BM_CardsFileDecode(benchmark::State& state)
{
    const QByteArray bytes = *CardsFile::encode(makeCards(int(state.range(0))));
    for (auto _ : state) {
        auto cards = CardsFile::decode(bytes);
        benchmark::DoNotOptimize(cards);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["file_bytes"] = double(bytes.size());
}
// Wall time: a large list is read on several threads, whose work the calling thread's CPU time leaves out.
BENCHMARK(BM_CardsFileDecode)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CardsFileEncode(benchmark::State& state)
{
    const QList<VelmCard> cards = makeCards(int(state.range(0)));
    qint64 size = 0;
    for (auto _ : state) {
        auto bytes = CardsFile::encode(cards);
        size = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_CardsFileEncode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// What one start-up read plus one save costs the CPU, without the disk.
void BM_CardsFileDecodeEncode(benchmark::State& state)
{
    const QByteArray bytes = *CardsFile::encode(makeCards(int(state.range(0))));
    for (auto _ : state) {
        auto again = CardsFile::encode(*CardsFile::decode(bytes));
        benchmark::DoNotOptimize(again);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CardsFileDecodeEncode)->Arg(10000)->Unit(benchmark::kMillisecond);

// A save of the list both files already hold, as a flush at quit or on focus loss makes when
// nothing changed: an edited copy of the list (equal, not shared) and the list itself.
void BM_CardsFileSaveUnchanged(benchmark::State& state)
{
    QTemporaryDir folder;
    tivorel::SaveQueue queue;
    CardsFile file(tivorel::SavePlaces{.primary = folder.filePath(QStringLiteral("velm.json")),
                                       .backup = folder.filePath(QStringLiteral("velm.backup.json"))},
                   queue);
    const QList<VelmCard> cards = makeCards(int(state.range(0)));
    // The writer itself, on this thread: the save queue's thread needs an application object.
    if (file.writeCards(cards, int(cards.size()))) {
        state.SkipWithError("the first save failed");
        return;
    }
    QList<VelmCard> equal = cards;
    equal.detach();
    const bool shared = state.range(1) != 0;
    for (auto _ : state) {
        auto failure = file.writeCards(shared ? cards : equal, int(cards.size()));
        benchmark::DoNotOptimize(failure);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CardsFileSaveUnchanged)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// One card changed, as an outside edit leaves the list: the save that puts it on disk. Arg 1
// picks the way: 2 through the journal, told by the store which card changed (what the app
// does), 1 through the journal with every card compared (a save not told), 0 both files
// written whole (what every save did before the journal, measured with a writer that knows no
// base). Each run changes the same card again, so the journal holds one card throughout.
void BM_OneChangedCardSaved(benchmark::State& state)
{
    QTemporaryDir folder;
    tivorel::SaveQueue queue;
    const tivorel::SavePlaces places{.primary = folder.filePath(QStringLiteral("velm.json")),
                                     .backup = folder.filePath(QStringLiteral("velm.backup.json"))};
    QList<VelmCard> cards = makeCards(int(state.range(0)));
    const bool journal = state.range(1) != 0;
    const bool told = state.range(1) == 2;
    auto file = std::make_unique<CardsFile>(places, queue);
    // The writer itself, on this thread: the save queue's thread needs an application object.
    if (file->writeCards(cards, int(cards.size()), tivorel::CardsSaveChange{.from = -1, .to = 0})) {
        state.SkipWithError("the first save failed");
        return;
    }
    const qsizetype edited = cards.size() / 2;
    int round = 0;
    for (auto _ : state) {
        cards[edited].body = QStringLiteral("Edited in another editor, round %1").arg(++round);
        if (!journal) {
            state.PauseTiming();
            file = std::make_unique<CardsFile>(places, queue);
            state.ResumeTiming();
        }
        // Revisions as the store counts them: the list saved at round - 1 became this one.
        const std::optional<tivorel::CardsSaveChange> change =
            told ? std::optional(tivorel::CardsSaveChange{.from = round - 1, .to = round, .changedAt = {edited}})
                 : std::nullopt;
        auto failure = file->writeCards(cards, int(cards.size()), change);
        if (failure) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    state.counters["journal_bytes"] = double(QFileInfo(tivorel::CardsJournal::pathFor(places.primary)).size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneChangedCardSaved)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({1000, 2})
    ->Args({10000, 2})
    ->Args({50000, 1})
    ->Args({50000, 2})
    ->Unit(benchmark::kMillisecond);

// Peak memory gained while `read` runs over what the process held before, from the kernel's
// high-water mark, which writing 5 to clear_refs sets back to what is held now.
template<typename Read>
double peakMegabytesDuring(Read&& read)
{
    const auto kilobytes = [](const char* key) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0.0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(key))
                return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toDouble();
        }
        return 0.0;
    };
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const double before = kilobytes("VmRSS:");
    read();
    return (kilobytes("VmHWM:") - before) / 1024.0;
}

// The start-up read of the cards file from disk, Arg 1 picking the way: 1 card by card with
// the pages of the bytes handed back as their cards are made (what load() does first), 0 the
// file read whole and then decoded (what it does when that fails, and what it did before).
// Reports the peak memory one read adds, which holds the cards and whatever bytes are still
// kept beside them.
void BM_CardsFileReadFromDisk(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("velm.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*CardsFile::encode(makeCards(int(state.range(0))))) < 0) {
            state.SkipWithError("cannot write the cards file");
            return;
        }
    }
    const bool cardByCard = state.range(1) != 0;
    tivorel::GuardedDataFile file(path);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<QList<VelmCard>> cards;
        state.ResumeTiming();
        const double gained = peakMegabytesDuring([&] {
            if (cardByCard) {
                if (auto read = CardsFile::readCardByCard(file, false))
                    cards = std::move(read->cards);
            } else {
                cards = CardsFile::decode(file.read().bytes);
            }
        });
        peak = std::max(peak, gained);
        if (!cards) {
            state.SkipWithError("the cards file did not read");
            break;
        }
        state.PauseTiming();
        cards.reset();
        // Freed memory back to the system, so the next read's peak is not hidden in what the
        // allocator kept.
        ::malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Wall time: the cards are read on several threads.
BENCHMARK(BM_CardsFileReadFromDisk)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
