// Canvas layout at canvas sizes from 1,000 to 10,000 cards: packing a block of cards, packing a
// canvas's units into the visible band, tidying a whole canvas with groups, and finding a free
// spot on a crowded canvas. Each reports its growth over the sizes.
#include "tests/store/layout/LayoutTestStore.h"

#include "store/layout/geometry/CanvasLayoutUnits.h"
#include "store/layout/geometry/CanvasPacking.h"
#include "store/layout/geometry/GroupRules.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace tivorel;

// Cards of the sizes people make, scattered over a square that grows with their number.
QList<VelmCard> scatteredCards(int count)
{
    QRandomGenerator random(7);
    const double side = std::sqrt(double(count)) * 420;
    QList<VelmCard> cards;
    cards.reserve(count);
    for (int i = 0; i < count; ++i) {
        VelmCard card;
        card.id = QUuid::createUuidV5(QUuid(), QString::number(i));
        card.x = random.bounded(side);
        card.y = random.bounded(side);
        card.width = 96 + random.bounded(330);
        card.height = 72 + random.bounded(290);
        card.createdAt = 700000000.0 + random.bounded(100000000);
        cards.append(card);
    }
    return cards;
}

// One group of four cards in every twenty, as a canvas someone has organised a little.
QList<AISuggestedCluster> someGroups(const QList<VelmCard>& cards)
{
    QList<AISuggestedCluster> groups;
    for (qsizetype i = 0; i + 4 <= cards.size(); i += 20) {
        AISuggestedCluster group;
        group.name = QStringLiteral("g%1").arg(i);
        for (qsizetype j = i; j < i + 4; ++j)
            group.cardIDs.append(cards.at(j).id);
        groups.append(group);
    }
    return groups;
}

void BM_PackedLayout(benchmark::State& state)
{
    const QList<VelmCard> cards = scatteredCards(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(VelmStore_Layout::packedLayout(cards, 0, 0));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PackedLayout)->RangeMultiplier(2)->Range(1 << 10, 10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PackIntoVisibleBand(benchmark::State& state)
{
    std::vector<CanvasPacking::Box> boxes;
    for (const VelmCard& card : scatteredCards(int(state.range(0))))
        boxes.push_back({card.width, card.height});
    for (auto _ : state)
        benchmark::DoNotOptimize(CanvasPacking::pack(boxes, 1200, 32, {40, 74}));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PackIntoVisibleBand)->RangeMultiplier(2)->Range(1 << 10, 10000)->Unit(benchmark::kMillisecond)->Complexity();

// A whole tidy: group re-flow, units, ordering, packing, moving, pushing units apart and
// writing the layout states (to a folder in memory where there is one).
void BM_TidyCanvas(benchmark::State& state)
{
    QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tivorel-bench-XXXXXX")
                                                                   : QDir::tempPath() + QStringLiteral("/tivorel-bench-XXXXXX"));
    test::LayoutTestStore store(folder.path());
    const QList<VelmCard> cards = scatteredCards(int(state.range(0)));
    const QList<AISuggestedCluster> groups = someGroups(cards);
    for (auto _ : state) {
        state.PauseTiming();
        store.cardList = cards;
        store.states.clear();
        store.clusterStates.insert(QStringLiteral("default"), groups);
        store.undoManager().removeAllActions();
        state.ResumeTiming();
        store.layoutTidy().tidy();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TidyCanvas)->RangeMultiplier(2)->Range(1 << 10, 10000)->Unit(benchmark::kMillisecond)->Complexity();

// The worst case of the ring search: a canvas packed so tightly that every candidate is taken
// and the card goes beside the rightmost unit after 129 tries.
void BM_FreeSpotOnACrowdedCanvas(benchmark::State& state)
{
    test::LayoutTestStore store;
    const int count = int(state.range(0));
    const int columns = int(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i) {
        VelmCard card;
        card.id = QUuid::createUuidV5(QUuid(), QString::number(i));
        card.x = (i % columns) * 220.0;
        card.y = (i / columns) * 170.0;
        card.width = 200;
        card.height = 150;
        store.cardList.append(card);
    }
    const QPointF middle(columns * 110.0, columns * 85.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.layout().freeSpot(std::nullopt, 320, 190, middle, std::nullopt));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FreeSpotOnACrowdedCanvas)->RangeMultiplier(2)->Range(1 << 10, 10000)->Unit(benchmark::kMillisecond)->Complexity();

// Pushes apart the units of a canvas and reports the time per unit list.
void resolveUnits(benchmark::State& state, const std::vector<LayoutUnit>& units)
{
    std::vector<QRectF> start;
    std::vector<std::optional<QUuid>> clusters;
    for (const LayoutUnit& unit : units) {
        start.push_back(unit.rect);
        clusters.push_back(unit.clusterID);
    }
    for (auto _ : state) {
        std::vector<QRectF> rects = start;
        benchmark::DoNotOptimize(CanvasLayoutUnits::resolveOverlaps(rects, clusters, std::nullopt));
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The units of cards and groups, each group framed around its members as the canvas frames it.
std::vector<LayoutUnit> unitsOf(const QList<VelmCard>& cards, const QList<AISuggestedCluster>& groups)
{
    std::vector<CardFrame> frames;
    QHash<QUuid, QRectF> byID;
    for (const VelmCard& card : cards) {
        const QRectF frame(card.x, card.y, card.width, card.height);
        frames.push_back({card.id, frame});
        byID.insert(card.id, frame);
    }
    const GroupRules::CardFrameLookup frameOf = [&](const QUuid& id) -> std::optional<QRectF> {
        const auto it = byID.constFind(id);
        return it == byID.cend() ? std::nullopt : std::optional<QRectF>(*it);
    };
    return CanvasLayoutUnits::build(frames, groups, [&](const AISuggestedCluster& group) -> std::optional<QRectF> {
        const auto frame = GroupRules::frame(group, frameOf);
        return frame ? std::optional<QRectF>(frame->rect()) : std::nullopt;
    });
}

// Pushing apart a canvas whose units all overlap their neighbours.
void BM_ResolveOverlaps(benchmark::State& state)
{
    resolveUnits(state, unitsOf(scatteredCards(int(state.range(0))), {}));
}
BENCHMARK(BM_ResolveOverlaps)->RangeMultiplier(2)->Range(1 << 10, 10000)->Unit(benchmark::kMillisecond)->Complexity();

// The same canvas with one group for every forty cards whose four members lie far apart, so
// each group's box spans much of the canvas and overlaps thousands of cards and other boxes.
void BM_ResolveOverlapsWithFarApartGroups(benchmark::State& state)
{
    const QList<VelmCard> cards = scatteredCards(int(state.range(0)));
    const qsizetype quarter = cards.size() / 4;
    QList<AISuggestedCluster> groups;
    for (qsizetype g = 0; g < cards.size() / 40; ++g) {
        AISuggestedCluster group;
        group.id = QUuid::createUuidV5(QUuid(), QStringLiteral("group %1").arg(g));
        group.name = QStringLiteral("g%1").arg(g);
        for (qsizetype member = 0; member < 4; ++member)
            group.cardIDs.append(cards.at(g + member * quarter).id);
        groups.append(group);
    }
    resolveUnits(state, unitsOf(cards, groups));
}
BENCHMARK(BM_ResolveOverlapsWithFarApartGroups)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
