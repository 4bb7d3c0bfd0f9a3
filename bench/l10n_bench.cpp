// The text lookup runs for nearly every text on every redraw: Chinese must cost next to
// nothing, English one hash lookup, and the formatted form stay cheap.
#include "app/Localization.h"

#include <benchmark/benchmark.h>

using namespace tivorel;

namespace {

// Keys spread over the table, plus one that has no twin.
const QStringList& sampleKeys()
{
    static const QStringList keys = [] {
        QStringList chosen;
        const auto table = englishTable();
        for (std::size_t i = 0; i < table.size(); i += table.size() / 64)
            chosen.append(table[i].chinese.toString());
        chosen.append(QStringLiteral("这段文字不在表里"));
        return chosen;
    }();
    return keys;
}

void lookupAll(benchmark::State& state, ResolvedLanguage language)
{
    Localized::setLanguage(language);
    const QStringList& keys = sampleKeys();
    benchmark::DoNotOptimize(L(keys.first()));  // the dictionary is built outside the timing
    for (auto _ : state) {
        for (const QString& key : keys)
            benchmark::DoNotOptimize(L(key));
    }
    state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_LookupChinese(benchmark::State& state)
{
    lookupAll(state, ResolvedLanguage::chinese);
}
BENCHMARK(BM_LookupChinese);

void BM_LookupEnglish(benchmark::State& state)
{
    lookupAll(state, ResolvedLanguage::english);
}
BENCHMARK(BM_LookupEnglish);

void BM_LookupContextFallback(benchmark::State& state)
{
    Localized::setLanguage(ResolvedLanguage::english);
    const QString key = QStringLiteral("撤回");
    const QString context = QStringLiteral("zoom bar");
    for (auto _ : state)
        benchmark::DoNotOptimize(LContext(key, context));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupContextFallback);

void formatted(benchmark::State& state, ResolvedLanguage language)
{
    Localized::setLanguage(language);
    const QString key = QStringLiteral("放进「%@」%d 张，另有 %d 张已经在了。");
    const QString name = QStringLiteral("收件箱");
    int count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(L(key, name, count % 3, 1));
        ++count;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatChinese(benchmark::State& state)
{
    formatted(state, ResolvedLanguage::chinese);
}
BENCHMARK(BM_FormatChinese);

void BM_FormatEnglishWithPluralRepair(benchmark::State& state)
{
    formatted(state, ResolvedLanguage::english);
}
BENCHMARK(BM_FormatEnglishWithPluralRepair);

void BM_BuildDictionaryFromTable(benchmark::State& state)
{
    // What the first English lookup pays once.
    for (auto _ : state) {
        QHash<QString, QString> pairs;
        for (const EnglishPair& pair : englishTable())
            pairs.insert(QString::fromRawData(pair.chinese.data(), pair.chinese.size()),
                         QString::fromRawData(pair.english.data(), pair.english.size()));
        benchmark::DoNotOptimize(pairs);
    }
    state.SetItemsProcessed(state.iterations() * englishTable().size());
}
BENCHMARK(BM_BuildDictionaryFromTable);

}  // namespace
