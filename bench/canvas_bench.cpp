// The canvas host: the sync pass over 1,000 and 10,000 cards; one step of a selection sweep
// over 5,000 cards on a real store; one pan or zoom frame with
// 5,000 cards drawn in a view shown at 1440 × 900, far out (glance plates) and near enough that faces are drawn;
// the same frames with full faces (notes, to-do lists and links);
// a canvas of photographs, opened and panned; a note's text face: laying out its Markdown,
// and drawing it.
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardPictureCache.h"
#include "canvas/cardview/faces/TextCardFaceDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasModel.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "writing/document/WritingDocument.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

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
    double zoom = 1;
    QList<VelmCard> visibleCards() const override { return cards; }
    CanvasViewState viewState(const std::optional<QUuid>&) const override { return {0, 0, zoom, true}; }
};

void layOut();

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
// belongs near the viewport, in a view shown at 1440 × 900. The document's clock is a counter:
// each reading moves it half a millisecond on, as if every card took that long to build, so
// the time budgets let the same cards be built in every run whatever the machine's load
// ("built" is the same in every run) and the build order still follows the app's budgets.
void BM_SyncBuild(benchmark::State& state)
{
    app();
    BenchModel model;
    model.cards = grid(int(state.range(0)));
    for (auto _ : state) {
        NativeCanvasDocument document;
        document.clock = [readings = 0]() mutable { return ++readings * 0.0005; };
        NativeCanvasScrollView scroll(&document);
        scroll.resize(1440, 900);
        scroll.show();
        layOut();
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

// One step of a selection sweep across 5,000 cards and the frame that shows it: the pointer
// moves, the marquee follows, the store selects what it touches, the canvas's update pass marks
// the selected cards, and the view is drawn into an image, as the screen would draw it. The
// argument is the magnification in hundredths: at 0.1 every card is on screen as a glance plate
// (about 2,200 picked per step); at 0.3 cards show their faces and their selection rings. The
// sweep alternates between two rectangles a row and a column apart, so every step changes the
// selection. The canvas is shown to start the sweep on empty canvas, then hidden, so that only
// the drawing here is measured.
void BM_MarqueeSweep5000(benchmark::State& state)
{
    app();
    const double magnification = double(state.range(0)) / 100;
    QTemporaryDir storage;
    VelmStore store(storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    store.finishRestoringPersistence();
    store.setCards(grid(5000));
    NativeCanvasStoreModel model(&store);
    NativeCanvas canvas;
    canvas.resize(1440, 900);
    canvas.show();
    layOut();
    canvas.setModel(&model);
    NativeCanvasScrollView& scroll = *canvas.scrollView();
    // The grid's top left corner near the view's top left, with empty canvas to start from.
    const auto settle = [&] {
        for (int i = 0; i < 200 && (i < 3 || canvas.document()->buildingIsScheduled()); ++i)
            QCoreApplication::processEvents();
    };
    settle();
    scroll.setMagnificationCentred(
        magnification, NativeCanvasGeometry::toDocument({-9400 + 720 / magnification, -6250 + 450 / magnification}));
    scroll.publishViewport();
    settle();
    // Every card in view built, as once the person has looked at the canvas a moment: a sweep
    // itself builds no cards, so without this the frames would draw only the first few.
    for (int i = 0; i < 2000; ++i) {
        const qsizetype built = canvas.document()->cardViews().size();
        scroll.publishViewport();
        QCoreApplication::processEvents();
        if (canvas.document()->cardViews().size() == built)
            break;
    }
    NativeCanvasController& controller = scroll.controller();
    const auto send = [&](QEvent::Type type, QPointF at) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, scroll.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            controller.mousePress(&event);
        else if (type == QEvent::MouseMove)
            controller.mouseMove(&event);
        else
            controller.mouseRelease(&event);
    };
    send(QEvent::MouseButtonPress, QPointF(6, 6));
    if (!controller.isMarqueePressed()) {
        state.SkipWithError("the sweep did not start on empty canvas");
        return;
    }
    canvas.hide();
    QImage frame(scroll.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // The first frame draws every face once; the sweep's frames follow it.
    {
        QPainter p(&frame);
        scroll.render(&p);
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        send(QEvent::MouseMove, step % 2 ? QPointF(1300, 820) : QPointF(1274, 803));
        QCoreApplication::processEvents();
        QPainter p(&frame);
        scroll.render(&p);
    }
    state.counters["picked"] = double(store.multiSelection().size());
    state.counters["views"] = double(canvas.document()->cardViews().size());
    send(QEvent::MouseButtonRelease, QPointF(1300, 820));
}
BENCHMARK(BM_MarqueeSweep5000)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// A view that is never shown lays out its viewport only when its posted events run; until then
// frames would be drawn from a smaller viewport, scaled up.
void layOut()
{
    QCoreApplication::sendPostedEvents();
}

// 5,000 live cards in a 1440 × 900 view around canvas point (0, 0), at a magnification: at
// 0.1 every card is on screen as a glance plate; from about 0.12 on, cards draw their faces.
struct FiveThousandOnScreen
{
    QApplication& application = app();  // before any widget or scene exists
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll{&document};

    explicit FiveThousandOnScreen(double magnification)
    {
        // Shown, so the viewport is the window's 1440 × 900 and not a hidden view's default.
        scroll.resize(1440, 900);
        scroll.show();
        layOut();
        for (const VelmCard& c : grid(5000))
            document.buildCardView(c);
        scroll.setMagnificationCentred(magnification, NativeCanvasGeometry::toDocument({0, 0}));
        document.updateViewport(scroll.unobscuredDocumentRect(), scroll.magnification());
    }
};

// Cards drawn with their faces (not glancing) in the last frame.
int facesShown(const NativeCanvasDocument& document, const QRectF& viewport)
{
    int faces = 0;
    for (const NativeCardView* v : document.cardViews())
        faces += !v->isGlancing() && v->frame().intersects(viewport) ? 1 : 0;
    return faces;
}

// One frame of a canvas with 5,000 live cards: pan a little or zoom a step (5 %), then draw the
// view into an image, as the screen would. The argument is the magnification in hundredths.
void frameBench(benchmark::State& state, bool zooms)
{
    const double magnification = double(state.range(0)) / 100;
    FiveThousandOnScreen canvas(magnification);
    QImage frame(canvas.scroll.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (zooms)
            canvas.scroll.setMagnification(step % 2 ? magnification * 1.05 : magnification, QPointF(720, 450));
        else
            canvas.scroll.panBy(QPointF(step % 2 ? 12 : -12, 0));
        canvas.document.updateViewport(canvas.scroll.unobscuredDocumentRect(), canvas.scroll.magnification());
        QPainter p(&frame);
        canvas.scroll.render(&p);
    }
    state.counters["cards"] = double(canvas.document.cardViews().size());
    state.counters["faces"] = facesShown(canvas.document, canvas.scroll.unobscuredDocumentRect());
    state.counters["viewportWidth"] = canvas.scroll.viewport()->width();
}
void BM_PanFrame5000(benchmark::State& state) { frameBench(state, false); }
void BM_ZoomFrame5000(benchmark::State& state) { frameBench(state, true); }
BENCHMARK(BM_PanFrame5000)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomFrame5000)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

// The frame after a zoom has settled: every one of 5,000 faces is drawn afresh at the new size.
// It happens once per zoom gesture; the frames during the gesture are the zoom frames above.
void BM_RedrawAfterZoom5000(benchmark::State& state)
{
    FiveThousandOnScreen canvas(0.1);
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

// 5,000 cards with full faces, as a working canvas has them: notes with a heading, emphasis,
// a quote, a table and code; to-do lists; link cards. One frame at a magnification (in
// hundredths) either when every face on screen is drawn afresh (as after their inputs
// changed), or while panning, when faces come from their cached pictures.
QList<VelmCard> fullFaceGrid(int n)
{
    static const QString note = QStringLiteral(
        "# Weekend plans %1\n\nCall **Anna** about the _trip_ and book the `early` train.\n> Pack light.\n\n"
        "| What | How many |\n| --- | ---: |\n| Apples | 3 |\n\n```\ntotal = apples + bread\n```\n");
    static const QString todo = QStringLiteral("Groceries %1\n- [ ] Milk\n- [x] Bread\n- [ ] Eggs\n- [x] Coffee\n- [ ] Tea\n");
    QList<VelmCard> cards = grid(n);
    for (int i = 0; i < cards.size(); ++i) {
        VelmCard& c = cards[i];
        switch (i % 3) {
        case 0: c.body = note.arg(i); break;
        case 1: c.body = todo.arg(i); break;
        default:
            c.kind = CardKind::link;
            c.body = QStringLiteral("https://site%1.example.org/article/%2").arg(i % 40).arg(i);
            c.previewTitle = QStringLiteral("An article worth reading, number %1").arg(i);
            break;
        }
    }
    return cards;
}

void fullFaceFrameBench(benchmark::State& state, bool afresh)
{
    QApplication& application = app();
    Q_UNUSED(application);
    const double magnification = double(state.range(0)) / 100;
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll(&document);
    scroll.resize(1440, 900);
    scroll.show();
    layOut();
    for (const VelmCard& c : fullFaceGrid(5000))
        document.buildCardView(c);
    scroll.setMagnificationCentred(magnification, NativeCanvasGeometry::toDocument({0, 0}));
    document.updateViewport(scroll.unobscuredDocumentRect(), scroll.magnification());
    QImage frame(scroll.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&frame);
        scroll.render(&p);  // every face drawn once before the clock runs
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (afresh) {
            // As after a change of their inputs: each face on screen drops its cached picture.
            const QRectF visible = scroll.unobscuredDocumentRect();
            for (NativeCardView* v : document.cardViews())
                if (v->frame().intersects(visible))
                    v->update();
        } else {
            scroll.panBy(QPointF(step % 2 ? 12 : -12, 0));
            document.updateViewport(scroll.unobscuredDocumentRect(), scroll.magnification());
        }
        QPainter p(&frame);
        scroll.render(&p);
    }
    state.counters["cards"] = double(document.cardViews().size());
    state.counters["faces"] = facesShown(document, scroll.unobscuredDocumentRect());
    state.counters["viewportWidth"] = scroll.viewport()->width();
}
void BM_FullFacesFrameAfresh5000(benchmark::State& state) { fullFaceFrameBench(state, true); }
void BM_FullFacesFramePanning5000(benchmark::State& state) { fullFaceFrameBench(state, false); }
BENCHMARK(BM_FullFacesFrameAfresh5000)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullFacesFramePanning5000)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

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

// A canvas of photographs: 48 picture files of 3 to 6 megapixels (JPEG and PNG, with detail
// enough that decoding costs what a photo costs), one card each, 300 × 200 points apart by 20.
struct PhotoFolder
{
    static constexpr int count = 48;
    QTemporaryDir folder;
    QStringList paths;

    PhotoFolder()
    {
        QRandomGenerator random(7);
        for (int i = 0; i < count; ++i) {
            const bool png = i % 4 == 3;
            const QSize size = png ? QSize(2000, 1500) : QSize(3000, 2000);
            QImage photo(size, QImage::Format_RGB32);
            QPainter p(&photo);
            QLinearGradient sky(0, 0, size.width(), size.height());
            sky.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 230));
            sky.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 90));
            p.fillRect(photo.rect(), sky);
            for (int k = 0; k < 400; ++k) {
                p.setPen(QPen(QColor::fromRgb(random.generate()), 1 + random.bounded(6)));
                p.drawLine(random.bounded(size.width()), random.bounded(size.height()),
                           random.bounded(size.width()), random.bounded(size.height()));
            }
            p.end();
            const QString path = folder.filePath(QStringLiteral("photo-%1.%2").arg(i).arg(png ? "png" : "jpg"));
            photo.save(path, nullptr, png ? -1 : 85);
            paths.append(path);
        }
    }

    // New modification times, so the shared cache takes every file for a new one.
    void touch(int round)
    {
        const QDateTime when = QDateTime::currentDateTime().addSecs(round);
        for (const QString& path : paths) {
            QFile file(path);
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(when, QFileDevice::FileModificationTime);
        }
    }

    QList<VelmCard> cards() const
    {
        QList<VelmCard> out;
        for (int i = 0; i < count; ++i) {
            VelmCard c;
            c.kind = CardKind::image;
            c.body = paths[i];
            c.x = (i % 8 - 4) * 320.0;
            c.y = (i / 8 - 3) * 220.0;
            c.width = 300;
            c.height = 200;
            out.append(c);
        }
        return out;
    }
};

PhotoFolder& photos()
{
    static PhotoFolder folder;  // made once for the whole run, removed at its end
    return folder;
}

// The picture cards the viewport shows, and how many of them have their picture.
std::pair<int, int> picturesInView(const NativeCanvasDocument& document, const QRectF& viewport)
{
    int shown = 0;
    int ready = 0;
    for (const NativeCardView* v : document.cardViews()) {
        if (v->card().kind != CardKind::image || !v->frame().intersects(viewport))
            continue;
        ++shown;
        ready += v->shownPicture().isNull() ? 0 : 1;
    }
    return {shown, ready};
}

// A canvas of photographs opened at a magnification (in hundredths), pictures decoded afresh.
struct PhotoCanvas
{
    QApplication& application = app();
    BenchModel model;
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll{&document};
    QImage frame{QSize(1440, 900), QImage::Format_ARGB32_Premultiplied};

    explicit PhotoCanvas(double magnification)
    {
        model.cards = photos().cards();
        model.zoom = magnification;  // the canvas opens where it was left
        scroll.resize(1440, 900);
        layOut();
        scroll.setMagnificationCentred(magnification, NativeCanvasGeometry::toDocument({0, 0}));
        document.sync(model.cards, &model, &scroll);
        document.updateViewport(scroll.unobscuredDocumentRect(), scroll.magnification());
    }
    void draw()
    {
        QPainter p(&frame);
        scroll.render(&p);
    }
    // Draws frames, as the screen would while pictures arrive, until every card in view has its
    // picture; the number of frames it took.
    int drawUntilEveryPictureIsIn()
    {
        int frames = 0;
        for (;;) {
            draw();
            ++frames;
            const auto [shown, ready] = picturesInView(document, scroll.unobscuredDocumentRect());
            if (ready == shown && document.cardsWaitingToBeBuilt().isEmpty())
                return frames;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
};

// Opening a canvas of photographs: the first frame (what the main thread does before the canvas
// shows, placeholders included), then until every picture in view is drawn.
void BM_OpenPhotoCanvas(benchmark::State& state)
{
    app();
    const double magnification = double(state.range(0)) / 100;
    double firstFrame = 0;
    double allIn = 0;
    int round = 0;
    const int decodingsBefore = CardPictureCache::shared().decodingsStarted();
    for (auto _ : state) {
        state.PauseTiming();
        photos().touch(++round * 10);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        PhotoCanvas canvas(magnification);
        canvas.draw();
        firstFrame += clock.nsecsElapsed() / 1e6;
        canvas.drawUntilEveryPictureIsIn();
        allIn += clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        state.counters["pictures"] = picturesInView(canvas.document, canvas.scroll.unobscuredDocumentRect()).first;
        state.ResumeTiming();
    }
    state.counters["firstFrameMs"] = firstFrame / double(state.iterations());
    state.counters["allPicturesMs"] = allIn / double(state.iterations());
    state.counters["decodings"] =
        double(CardPictureCache::shared().decodingsStarted() - decodingsBefore) / double(state.iterations());
    state.counters["cacheMB"] = double(CardPictureCache::shared().bytesHeld()) / (1024 * 1024);
}
BENCHMARK(BM_OpenPhotoCanvas)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of panning over a canvas of photographs whose pictures are in.
void BM_PanPhotoCanvas(benchmark::State& state)
{
    PhotoCanvas canvas(double(state.range(0)) / 100);
    canvas.drawUntilEveryPictureIsIn();
    int step = 0;
    for (auto _ : state) {
        ++step;
        canvas.scroll.panBy(QPointF(step % 2 ? 12 : -12, 0));
        canvas.document.updateViewport(canvas.scroll.unobscuredDocumentRect(), canvas.scroll.magnification());
        canvas.draw();
    }
    state.counters["pictures"] = picturesInView(canvas.document, canvas.scroll.unobscuredDocumentRect()).first;
}
BENCHMARK(BM_PanPhotoCanvas)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// What a picture costs to decode: whole, as a card once did on the main thread, and covering
// the box a 300 × 200 card needs on a screen of twice the pixels.
void BM_DecodePhoto(benchmark::State& state)
{
    const bool whole = state.range(0) == 0;
    const int box = CardPictureCache::boxFor(QSizeF(600, 400));
    photos();  // made before the clock runs
    int i = 0;
    for (auto _ : state) {
        const QString& path = photos().paths[i++ % PhotoFolder::count];
        if (whole)
            benchmark::DoNotOptimize(QImage(path).bits());
        else
            benchmark::DoNotOptimize(CardPictureCache::decode(path, box));
    }
    state.SetLabel(whole ? "whole" : "for a card");
}
BENCHMARK(BM_DecodePhoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tivorel
