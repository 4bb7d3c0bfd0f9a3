// The canvas host: the sync pass over 1,000 and 10,000 cards, and one pan or zoom frame with
// 5,000 cards drawn off screen. A note's text face: laying out its Markdown, and drawing it.
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/TextCardFaceDocument.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasModel.h"
#include "writing/document/WritingDocument.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace tivorel {
namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "canvas_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qApp)
        new QApplication(argc, argv);  // lives for the whole run
    return *qobject_cast<QApplication*>(qApp);
}

class BenchModel final : public NativeCanvasModel
{
public:
    QList<VelmCard> cards;
    QList<VelmCard> visibleCards() const override { return cards; }
    CanvasViewState viewState(const std::optional<QUuid>&) const override { return {0, 0, 1, true}; }
};

// Cards on a square grid, 260 × 170 apart, around canvas point (0, 0).
QList<VelmCard> grid(int n)
{
    QList<VelmCard> cards;
    const int side = int(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i) {
        VelmCard c;
        c.kind = CardKind::text;
        c.x = (i % side - side / 2) * 260.0;
        c.y = (i / side - side / 2) * 170.0;
        c.width = 220;
        c.height = 140;
        c.body = QStringLiteral("Card %1\nA short note.").arg(i);
        cards.append(c);
    }
    return cards;
}

// Building: the first pass over a canvas and then the build passes until nothing waits that
// belongs near the viewport.
void BM_SyncBuild(benchmark::State& state)
{
    app();
    BenchModel model;
    model.cards = grid(int(state.range(0)));
    for (auto _ : state) {
        NativeCanvasDocument document;
        NativeCanvasScrollView scroll(&document);
        scroll.resize(1440, 900);
        scroll.showCanvas(NativeCanvasGeometry::toDocument({0, 0}));
        const int builtBefore = NativeCanvasDocument::cardsBuilt;
        document.sync(model.cards, &model, &scroll);
        // Run the lazy passes at once rather than one per frame.
        int passes = 0;
        while (!document.cardsWaitingToBeBuilt().isEmpty()) {
            const auto batch = document.cardsToBuildNow(scroll.unobscuredDocumentRect());
            if (batch.isEmpty())
                break;
            ++passes;
            for (const VelmCard& c : batch)
                document.buildOrBringBack(c);
        }
        benchmark::DoNotOptimize(document.cardViews().size());
        state.PauseTiming();
        state.counters["live"] = double(document.cardViews().size());
        state.counters["passes"] = passes;
        state.counters["built"] = NativeCanvasDocument::cardsBuilt - builtBefore;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// An update pass in which every tenth card moved.
void BM_SyncUpdate(benchmark::State& state)
{
    app();
    BenchModel model;
    model.cards = grid(int(state.range(0)));
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll(&document);
    scroll.resize(1440, 900);
    scroll.showCanvas(NativeCanvasGeometry::toDocument({0, 0}));
    document.sync(model.cards, &model, &scroll);
    double shift = 0;
    for (auto _ : state) {
        shift += 1;
        for (int i = 0; i < model.cards.size(); i += 10)
            model.cards[i].x += (int(shift) % 2 ? 1 : -1);
        document.sync(model.cards, &model, &scroll);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Release: the pass that empties the canvas and puts every view away.
void BM_SyncRelease(benchmark::State& state)
{
    app();
    BenchModel model;
    model.cards = grid(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<NativeCanvasDocument>();
        NativeCanvasScrollView scroll(document.get());
        scroll.resize(1440, 900);
        document->sync(model.cards, &model, &scroll);
        for (const VelmCard& c : document->cardsWaitingToBeBuilt().cards())
            document->buildOrBringBack(c);
        state.ResumeTiming();
        document->sync({}, &model, &scroll);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncRelease)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// 5,000 live cards in a 1440 × 900 view, zoomed out far enough that every card is on screen,
// as the host reports it.
struct FiveThousandOnScreen
{
    QApplication& application = app();  // before any widget or scene exists
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll{&document};

    FiveThousandOnScreen()
    {
        scroll.resize(1440, 900);
        for (const VelmCard& c : grid(5000))
            document.buildCardView(c);
        scroll.setMagnificationCentred(0.1, NativeCanvasGeometry::toDocument({0, 0}));
        document.updateViewport(scroll.unobscuredDocumentRect(), scroll.magnification());
    }
};

// One frame of a canvas with 5,000 live cards: pan a little or zoom a step, then draw the view
// into an image, as the screen would.
void frameBench(benchmark::State& state, bool zooms)
{
    FiveThousandOnScreen canvas;
    QImage frame(canvas.scroll.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (zooms)
            canvas.scroll.setMagnification(step % 2 ? 0.105 : 0.1, QPointF(720, 450));
        else
            canvas.scroll.panBy(QPointF(step % 2 ? 12 : -12, 0));
        canvas.document.updateViewport(canvas.scroll.unobscuredDocumentRect(), canvas.scroll.magnification());
        QPainter p(&frame);
        canvas.scroll.render(&p);
    }
    state.counters["cards"] = double(canvas.document.cardViews().size());
}
void BM_PanFrame5000(benchmark::State& state) { frameBench(state, false); }
void BM_ZoomFrame5000(benchmark::State& state) { frameBench(state, true); }
BENCHMARK(BM_PanFrame5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomFrame5000)->Unit(benchmark::kMillisecond);

// The frame after a zoom has settled: every one of 5,000 faces is drawn afresh at the new size.
// It happens once per zoom gesture; the frames during the gesture are the zoom frames above.
void BM_RedrawAfterZoom5000(benchmark::State& state)
{
    FiveThousandOnScreen canvas;
    QImage frame(canvas.scroll.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        ++step;
        canvas.scroll.setMagnification(step % 2 ? 0.105 : 0.1, QPointF(720, 450));
        canvas.document.updateViewport(canvas.scroll.unobscuredDocumentRect(), canvas.scroll.magnification());
        canvas.document.releaseHeldNotes();
        QPainter p(&frame);
        canvas.scroll.render(&p);
    }
}
BENCHMARK(BM_RedrawAfterZoom5000)->Unit(benchmark::kMillisecond);

// A note of the usual kind: a heading, words with emphasis, to-dos, a small table and code.
TextCardFaceDocument::Input textFaceInput()
{
    const WritingDocument note = WritingDocument::decode(QStringLiteral(
        "# Weekend plans\n\nCall **Anna** about the _trip_ and book the `early` train.\n"
        "- [ ] Buy apples\n- [x] Find the tickets\n- [ ] Pack the blue bag\n\n"
        "| What | How many |\n| --- | ---: |\n| Apples | 3 |\n| Bread | 1 |\n\n"
        "```\nlet total = apples + bread\n```\nAnd then some closing words that wrap onto a second line."));
    TextCardFaceDocument::Input input;
    input.heading = TextCardFaceDocument::Heading::firstLine;
    input.text = note.text;
    input.kinds = note.blockKinds;
    input.width = 268;
    input.colors = {Qt::black, Qt::darkGray, Qt::gray, Qt::white};
    return input;
}

// Laying the note out for its face: once per change of its text or width.
void BM_TextFaceLayout(benchmark::State& state)
{
    app();
    const TextCardFaceDocument::Input input = textFaceInput();
    for (auto _ : state) {
        TextCardFaceDocument face(input);
        benchmark::DoNotOptimize(face.height());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextFaceLayout)->Unit(benchmark::kMicrosecond);

// Drawing a laid-out face: each time the card's cached picture is redrawn.
void BM_TextFaceDraw(benchmark::State& state)
{
    app();
    const TextCardFaceDocument face(textFaceInput());
    QImage picture(300, 320, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&picture);
        face.draw(p, QPointF(16, 16), 280);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextFaceDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tivorel
