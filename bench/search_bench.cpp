// Search over a library of 100,000 cards on 50 canvases: what the search dropdown reads for a
// text it has not seen yet (canvases by name, matches here, matches elsewhere), and for a text
// that grew by one letter, which narrows the previous result. One frame is about 16 ms. The
// search looks through the library on several threads, so the time on the clock is what counts;
// the time spent is that of every thread.
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_SearchMatches.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using tivorel::CardKind;
using tivorel::Preferences;
using tivorel::VelmBoard;
using tivorel::VelmCard;
using tivorel::VelmStore;
using tivorel::VelmStore_SearchMatches;

// The rows of each list the dropdown shows.
constexpr qsizetype kShown = 6;

struct SearchLibrary
{
    QTemporaryDir dir;
    std::unique_ptr<VelmStore> store;
    std::unique_ptr<VelmStore_SearchMatches> matches;

    explicit SearchLibrary(int count)
    {
        store = std::make_unique<VelmStore>(dir.path(), dir.filePath(QStringLiteral("Library")), false,
                                            std::make_unique<Preferences>(dir.filePath(QStringLiteral("settings.ini"))));
        QList<VelmBoard> boards;
        for (int b = 0; b < 50; ++b)
            boards << VelmBoard::make(QUuid::createUuidV5(QUuid(), QStringLiteral("board %1").arg(b)),
                                      QStringLiteral("Canvas %1").arg(b));
        store->setBoards(boards);
        const QStringList words{QStringLiteral("harbour"), QStringLiteral("城市规划"), QStringLiteral("reply"),
                                QStringLiteral("draft"), QStringLiteral("garden"), QStringLiteral("稍后")};
        QRandomGenerator random(7);
        QList<VelmCard> cards;
        cards.reserve(count);
        for (int i = 0; i < count; ++i) {
            const QString word = words[random.bounded(int(words.size()))];
            // One card in a hundred also names a rarer thing.
            const QString rare = i % 100 == 0 ? QStringLiteral(" lighthouse") : QString();
            cards << VelmCard{.kind = i % 4 == 0 ? CardKind::link : CardKind::text,
                              .title = QStringLiteral("Card %1 %2%3").arg(i).arg(word, rare),
                              .body = QStringLiteral("Plain paragraph text about the %1 that goes on for a while, as "
                                                     "notes do. 周末要读的 %2").arg(word).arg(i),
                              .tags = {QStringLiteral("reading")},
                              .createdAt = 700000000.0 + i,
                              .width = 300,
                              .height = 280,
                              .boardID = i % 51 == 0 ? std::nullopt : std::optional(boards[i % 50].id)};
        }
        store->setCards(cards);
        matches = std::make_unique<VelmStore_SearchMatches>(*store);
        // Each card's searchable text is made once and kept while the card stays the same; the
        // first search pays for all of it, later ones only for the cards that changed.
        store->setQuery(QStringLiteral("warm"));
        matches->matchesOnOtherCanvases(kShown);
        matches->matchesOnThisCanvas(kShown);
    }

    void search(const QString& text)
    {
        store->setQuery(text);
        benchmark::DoNotOptimize(matches->canvasMatches());
        benchmark::DoNotOptimize(matches->matchesOnThisCanvas(kShown));
        benchmark::DoNotOptimize(matches->matchesOnOtherCanvases(kShown));
    }
};

// A new text each time: the whole library is looked through. A rare word finds one card in a
// hundred; a common one one card in six, all of which are weighed for the few shown.
void searchNewText(benchmark::State& state, const QStringList& texts)
{
    SearchLibrary library(int(state.range(0)));
    int i = 0;
    for (auto _ : state)
        library.search(texts[i++ % texts.size()]);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_SearchNewRareText(benchmark::State& state)
{
    searchNewText(state, {QStringLiteral("lighthouse"), QStringLiteral("ighthouse")});
}
void BM_SearchNewCommonText(benchmark::State& state)
{
    searchNewText(state, {QStringLiteral("harb"), QStringLiteral("garden"), QStringLiteral("规划"), QStringLiteral("draft")});
}
// Latin letters typed for Chinese text: found through the pinyin of every card, which is
// worked out once and kept while the card stays the same.
void BM_SearchNewPinyinText(benchmark::State& state)
{
    searchNewText(state, {QStringLiteral("guihua"), QStringLiteral("sh"), QStringLiteral("zmyd")});
}
BENCHMARK(BM_SearchNewRareText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SearchNewPinyinText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SearchNewCommonText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The first search after one card changed: only that card's text is made again.
void searchAfterACardChanged(benchmark::State& state, const QString& text)
{
    SearchLibrary library(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VelmCard card = library.store->cards()[(i++ * 997) % library.store->cards().size()];
        card.title += QLatin1Char('.');
        library.store->setCard(card);
        state.ResumeTiming();
        library.search(text);
    }
}
void BM_SearchAfterACardChanged(benchmark::State& state)
{
    searchAfterACardChanged(state, QStringLiteral("lighthouse"));
}
void BM_SearchCommonTextAfterACardChanged(benchmark::State& state)
{
    searchAfterACardChanged(state, QStringLiteral("harbour"));
}
BENCHMARK(BM_SearchAfterACardChanged)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SearchCommonTextAfterACardChanged)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The first search after a card was added in the middle of the list, or taken out again: the
// cards after it stand one place further on, but their texts are not made again.
void BM_SearchAfterACardAddedMidList(benchmark::State& state)
{
    SearchLibrary library(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Let go of before the search, so the store's list is not shared while it is searched.
            QList<VelmCard> cards = library.store->cards();
            const qsizetype place = (qsizetype(i) * 7919) % (cards.size() / 2);
            if (i++ % 2 == 0) {
                VelmCard added = cards[place];
                added.id = QUuid::createUuid();
                added.title += QStringLiteral(" copy");
                cards.insert(place, added);
            } else {
                cards.removeAt(place);
            }
            library.store->setCards(cards);
        }
        state.ResumeTiming();
        library.search(QStringLiteral("harbour"));
    }
}
BENCHMARK(BM_SearchAfterACardAddedMidList)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Typing on: "har" then "harb", narrowed from the cards "har" found.
void BM_SearchTypingOn(benchmark::State& state)
{
    SearchLibrary library(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        library.search(QStringLiteral("har"));
        state.ResumeTiming();
        library.search(QStringLiteral("harb"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchTypingOn)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
