// One note edited in another program, in a library of 1,000, 10,000 and 50,000 cards: the look
// at its folder that the watcher asks for, up to the card holding the new text in the store's
// list. The library holds one canvas of notes on disk, the one edited, and the rest of the
// cards on a second canvas whose folder the look does not touch.
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/FileFacts.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tivorel {
namespace {

// The application object the store's timers and the save queue need; a QApplication, since
// the canvas figures in this executable need one.
void outsideEditApplication()
{
    static int argc = 1;
    static char name[] = "outside_edit_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qApp)
        new QApplication(argc, argv);  // lives for the whole run
}

constexpr int kNotesOnDisk = 20;

// Cards of the second canvas, as notes of a library look: a title, a few paragraphs, tags,
// block ids and a file of their own.
QList<VelmCard> archiveCards(int count, const QUuid& board, const QString& folder)
{
    const QString body = QStringLiteral("# 周末要读的\n- [ ] 城市规划的那篇长文\n- [x] Reply to Ana about the draft\n"
                                        "Plain paragraph text that goes on for a while, as notes do.");
    QList<VelmCard> cards;
    cards.reserve(count);
    for (int i = 0; i < count; ++i) {
        cards.append(VelmCard{.id = QUuid::createUuid(),
                              .kind = CardKind::text,
                              .title = QStringLiteral("Note %1").arg(i),
                              .body = body,
                              .tags = {QStringLiteral("reading"), QStringLiteral("稍后")},
                              .createdAt = 700000000.0 + i,
                              .editedAt = 790000000.25 + i,
                              .x = 300.0 * (i % 100),
                              .y = 300.0 * (i / 100),
                              .width = 300,
                              .height = 280,
                              .boardID = board,
                              .filePath = QStringLiteral("%1/Note %2.md").arg(folder).arg(i),
                              .fileIsMissing = false,
                              .fileModifiedAt = 790000000.5 + i,
                              .textBlockIDs = QList<QUuid>{QUuid::createUuid(), QUuid::createUuid()}});
    }
    return cards;
}

// A library of `total` cards: `notesOnDisk` notes written into the first canvas's folder and
// taken in by a look, and the rest on a second canvas; saved once, as a running app has.
struct TwoCanvasLibrary
{
    QTemporaryDir storage;
    std::unique_ptr<VelmStore> store;
    VelmBoard notes;
    QString notesFolder;

    bool writeNote(int i, const QByteArray& text) const
    {
        QFile file(QStringLiteral("%1/Note %2.md").arg(notesFolder).arg(i));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }

    // Another editor's edit of one note: a longer text each round, so the file's size changes
    // whatever its date's precision.
    bool editOneNote(int round) const
    {
        return writeNote(7, QByteArray("Edited in another editor\n") + QByteArray(round % 1000 + 1, 'x'));
    }
};

std::unique_ptr<TwoCanvasLibrary> twoCanvasLibrary(int total, int notesOnDisk, const QByteArray& noteText)
{
    outsideEditApplication();
    auto library = std::make_unique<TwoCanvasLibrary>();
    const QString root = QDir(library->storage.path()).filePath(QStringLiteral("Library"));
    QDir().mkpath(root);
    library->store = std::make_unique<VelmStore>(
        library->storage.path(), root, false,
        std::make_unique<Preferences>(QDir(library->storage.path()).filePath(QStringLiteral("settings.ini"))));
    VelmStore& store = *library->store;
    store.library().useExplicitRoot(root);
    store.setCards({});
    library->notes = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Notes"), std::nullopt, std::nullopt);
    const VelmBoard archive = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Archive"), std::nullopt, std::nullopt);
    store.setBoards({library->notes, archive});
    store.library().canvasFolders().materializeAllBoardFoldersAndMigrate();
    library->notesFolder = LibraryPaths::standardized(*store.library().canvasFolders().boardFolderURL(library->notes.id));
    const QString archiveFolder = QDir::cleanPath(*store.library().canvasFolders().boardFolderURL(archive.id));
    for (int i = 0; i < notesOnDisk; ++i)
        library->writeNote(i, noteText);
    store.library().folderScan().scanBoardFolders();
    store.appendCards(archiveCards(std::max(0, total - int(store.cards().size())), archive.id, archiveFolder));
    if (!store.saveCardsNow())
        return nullptr;
    return library;
}

void BM_OutsideEditRescan(benchmark::State& state)
{
    const std::unique_ptr<TwoCanvasLibrary> library =
        twoCanvasLibrary(int(state.range(0)), kNotesOnDisk, QByteArray("A note on disk\n"));
    if (!library) {
        state.SkipWithError("the first save failed");
        return;
    }
    VelmStore& store = *library->store;
    const QString& notesFolder = library->notesFolder;
    const QSet<QString> reported{notesFolder};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!library->editOneNote(++round)) {
            state.SkipWithError("the note could not be written");
            break;
        }
        state.ResumeTiming();
        store.library().folderScan().scanReportedFolders(reported);
        state.PauseTiming();
        // The save that follows the edit in the app, on the save queue, before the next edit.
        store.saveCardsNow();
        state.ResumeTiming();
    }
    state.counters["cards"] = double(store.cards().size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OutsideEditRescan)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

constexpr int kNotesInLargeFolder = 800;

// The step that holds the main thread once the watcher's wait for an edit in a folder of 800
// notes ends, up to the shown list of that canvas made again, in a library of 1,000, 10,000 and
// 50,000 cards. Second argument 0: the folder is listed and its files read on the main thread
// (scanFoldersThatReallyChanged); 1: a worker has listed and read them (`worker_ms`, not in the
// time), and the main thread looks at what it read (scanReportedFolders with the facts).
void BM_OutsideEditMainThreadStep(benchmark::State& state)
{
    const bool readAhead = state.range(1) != 0;
    const std::unique_ptr<TwoCanvasLibrary> library = twoCanvasLibrary(
        int(state.range(0)), kNotesInLargeFolder, QByteArray("A note on disk, with a line or two of what it is about.\n"));
    if (!library) {
        state.SkipWithError("the first save failed");
        return;
    }
    VelmStore& store = *library->store;
    const QString& notesFolder = library->notesFolder;
    store.setActiveBoardID(library->notes.id);
    // The watched folders are known, so a report names one; the events themselves stay off.
    VelmStore_FolderWatching& watching = store.library().folderWatching();
    watching.rebuildFolderMonitors();
    watching.stopWatching();
    const QSet<QString> reported{notesFolder};
    double workerMs = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!library->editOneNote(++round)) {
            state.SkipWithError("the note could not be written");
            break;
        }
        std::optional<QHash<QString, VelmStore_FolderScan::ListedFolder>> listed;
        FileFacts facts;
        if (readAhead) {
            // What the worker does, on this thread and outside the time.
            QElapsedTimer worker;
            worker.start();
            VelmStore_FolderScan::ListedFolder folder = VelmStore_FolderScan::listWithDates(notesFolder);
            for (const QFileInfo& entry : std::as_const(folder.entries))
                facts.take(entry.filePath());
            listed.emplace();
            listed->insert(notesFolder, std::move(folder));
            workerMs += double(worker.nsecsElapsed()) / 1e6;
        } else {
            // Reported as the watcher reports it, without its wait.
            watching.handleReportedPaths({notesFolder});
            watching.stopWatching();
        }
        state.ResumeTiming();
        if (readAhead)
            store.library().folderScan().scanReportedFolders(reported, *listed, &facts);
        else
            watching.scanFoldersThatReallyChanged();
        benchmark::DoNotOptimize(store.visibleCards().size());
        state.PauseTiming();
        store.saveCardsNow();
        state.ResumeTiming();
    }
    state.counters["cards"] = double(store.cards().size());
    state.counters["worker_ms"] = state.iterations() ? workerMs / double(state.iterations()) : 0;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OutsideEditMainThreadStep)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tivorel
