// Pouring a browser's bookmark file of 5,000 links into a canvas: reading the file and writing
// the card files (the worker's part), and the whole pour on a real store, with the longest time
// the main thread's event loop went without a turn while it ran; the same whole pour for a chat
// service's export archive of 2,000 conversations.
#include "store/capture/PourIn.h"
#include "store/capture/PourInItems.h"
#include "store/capture/VelmStore_PourIn.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>

namespace tivorel {
namespace {

QCoreApplication& pourApp()
{
    static int argc = 1;
    static char name[] = "pour_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qApp)
        new QApplication(argc, argv);  // lives for the whole run
    return *qApp;
}

// A bookmark file as a browser writes it: folders of 100 links each, every link dated.
QByteArray bookmarkExport(int count)
{
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n"
                      "<DT><H3>Bookmarks Bar</H3>\n<DL><p>\n";
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0)
            html += (i > 0 ? "</DL><p>\n" : "") + QByteArray("<DT><H3>Folder ") + QByteArray::number(i / 100)
                    + "</H3>\n<DL><p>\n";
        html += "<DT><A HREF=\"https://example.org/articles/" + QByteArray::number(i) + "?ref=bookmarks\" ADD_DATE=\""
                + QByteArray::number(1600000000 + i * 37) + "\">An article worth keeping &amp; reading, number "
                + QByteArray::number(i) + "</A>\n";
    }
    html += "</DL><p>\n</DL><p>\n</DL>\n";
    return html;
}

QString writeExport(const QTemporaryDir& dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("bookmarks.html"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bookmarkExport(count));
    return path;
}

// A chat service's export archive as it is downloaded: conversations.json in a dated folder,
// each conversation a few questions and answers long, every one dated.
QString writeChatArchive(const QTemporaryDir& dir, int count)
{
    QByteArray json = "[";
    for (int i = 0; i < count; ++i) {
        json += (i > 0 ? ",\n" : "") + QByteArray("{\"title\": \"Conversation ") + QByteArray::number(i)
                + "\", \"update_time\": " + QByteArray::number(1700000000 + i * 61)
                + ", \"current_node\": \"a3\", \"mapping\": {\"root\": {\"message\": null}";
        QByteArray parent = "root";
        for (int turn = 1; turn <= 3; ++turn) {
            const QByteArray q = "q" + QByteArray::number(turn), a = "a" + QByteArray::number(turn);
            json += ", \"" + q + "\": {\"parent\": \"" + parent
                    + "\", \"message\": {\"author\": {\"role\": \"user\"}, \"content\": {\"parts\": "
                      "[\"How would one go about question "
                    + QByteArray::number(turn) + " of this conversation?\"]}}}";
            json += ", \"" + a + "\": {\"parent\": \"" + q
                    + "\", \"message\": {\"author\": {\"role\": \"assistant\"}, \"content\": {\"parts\": "
                      "[\""
                    + QByteArray("A longer answer that goes on for a while about the question. ").repeated(8)
                    + "\"]}}}";
            parent = a;
        }
        json += "}}";
    }
    json += "]";
    const QString path = dir.filePath(QStringLiteral("chat-export.zip"));
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return path;
    QuaZipFile file(&zip);
    if (file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("export-2024/conversations.json")))) {
        file.write(json);
        file.close();
    }
    zip.close();
    return path;
}

void BM_PourReadBookmarks(benchmark::State& state)
{
    pourApp();
    QTemporaryDir dir;
    const QString path = writeExport(dir, int(state.range(0)));
    for (auto _ : state) {
        const std::optional<PourIn::Export> found = PourIn::read(path);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PourReadBookmarks)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PourWriteCardFiles(benchmark::State& state)
{
    pourApp();
    QTemporaryDir dir;
    const std::optional<PourIn::Export> found = PourIn::read(writeExport(dir, int(state.range(0))));
    const PourInItems::Kept kept = PourInItems::keep(PourInItems::items(*found), {});
    int round = 0;
    for (auto _ : state) {
        const QString folder = dir.filePath(QStringLiteral("canvas-%1").arg(round++));
        QDir().mkpath(folder);
        benchmark::DoNotOptimize(PourInItems::write(kept.items, folder, QUuid::createUuid(), 60));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PourWriteCardFiles)->Arg(5000)->Unit(benchmark::kMillisecond);

// The whole pour as the app runs it, on a fresh store each round; the counter
// longest_stall_ms is the longest gap between two turns of the main event loop meanwhile and
// in the second and a half after it.
void pourIntoCanvas(benchmark::State& state, QString (*writeFile)(const QTemporaryDir&, int))
{
    pourApp();
    double longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = writeFile(dir, int(state.range(0)));
        VelmStore store(dir.path(), std::make_unique<Preferences>(dir.filePath(QStringLiteral("settings.ini"))));
        store.finishRestoringPersistence();
        store.library().useExplicitRoot(dir.filePath(QStringLiteral("Library")));
        // What the new library sets off (its first look at the folders) is over before the pour.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 600 || store.library().isCatchingUpWithFolders())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        bool done = false;
        QObject::connect(&store.pouring(), &VelmStore_PourIn::poured, [&done] { done = true; });
        QElapsedTimer sinceLastTurn;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, double(sinceLastTurn.nsecsElapsed()) / 1e6);
            sinceLastTurn.restart();
        });
        state.ResumeTiming();

        sinceLastTurn.start();
        ticker.start();
        if (!store.pouring().pourInAndSay(path)) {
            state.SkipWithError("the export was not taken");
            break;
        }
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        // What the pour leaves behind runs on the main thread too: the end of the pour itself
        // (seen only by the next turn), the debounced save of the card list and the looks at
        // the folders that follow. The wait for them is not part of the pour's time.
        state.PauseTiming();
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        ticker.stop();
        store.flushPersistence();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PourIntoCanvas(benchmark::State& state)
{
    pourIntoCanvas(state, writeExport);
}
BENCHMARK(BM_PourIntoCanvas)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PourChatArchiveIntoCanvas(benchmark::State& state)
{
    pourIntoCanvas(state, writeChatArchive);
}
BENCHMARK(BM_PourChatArchiveIntoCanvas)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tivorel
