// The app draws the canvas from the cards file and looks at the library's folders after, in
// steps: a real store over a library of a few canvases, reopened after other programs changed
// its files while it was closed.
#include "store/content/CardHistoryStore.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace tivorel {
namespace {

constexpr int kLookWaitMs = 20000;
constexpr int kCanvases = 5;

struct ClosedLibrary
{
    test::TempStorage storage;

    ClosedLibrary()
    {
        for (int i = 0; i < kCanvases; ++i)
            test::put(note(i), QStringLiteral("Note of canvas %1\n").arg(i).toUtf8());
        // The first start takes the files in and writes the cards file; then the app is closed.
        auto first = open(false);
        first->flushPersistence();
    }

    // The store as the app opens it (the first look left to the window), or with the look at
    // once as a store without a window does.
    std::unique_ptr<VelmStore> open(bool leavesLookToTheWindow) const
    {
        return std::make_unique<VelmStore>(
            storage.path(), storage.libraryRoot(), true,
            [leavesLookToTheWindow](VelmStore& store) {
                store.library().leavesFirstLookToTheWindow = leavesLookToTheWindow;
            },
            std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    }
    QString folder(int i) const
    {
        return QDir::cleanPath(QDir(storage.libraryRoot()).filePath(QStringLiteral("Canvas %1").arg(i)));
    }
    QString note(int i) const { return folder(i) + QStringLiteral("/Note.md"); }
};

std::optional<VelmCard> cardAt(const VelmStore& store, const QString& path)
{
    for (const VelmCard& card : store.cards()) {
        if (card.filePath && QDir::cleanPath(*card.filePath) == QDir::cleanPath(path))
            return card;
    }
    return std::nullopt;
}

std::optional<VelmCard> cardWithID(const VelmStore& store, const QUuid& id)
{
    for (const VelmCard& card : store.cards()) {
        if (card.id == id)
            return card;
    }
    return std::nullopt;
}

std::optional<QUuid> boardNamed(const VelmStore& store, const QString& name)
{
    for (const VelmBoard& board : store.boards()) {
        if (board.name == name)
            return board.id;
    }
    return std::nullopt;
}

// Paths that more than one card shows.
QStringList pathsShownTwice(const VelmStore& store)
{
    QHash<QString, int> count;
    for (const VelmCard& card : store.cards()) {
        if (card.filePath)
            ++count[QDir::cleanPath(*card.filePath)];
    }
    QStringList twice;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > 1)
            twice << it.key();
    }
    return twice;
}

void appendOutside(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(text);
    file.close();
    // Clearly later than what the cards file recorded, whatever the file system's resolution.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
}

// Edited, removed, added and moved while the app was closed: the canvas first shows the cards
// as the cards file has them, and the look after brings every change in, each card once.
TEST(LibraryFirstLook, ChangesMadeWhileClosedArriveAfterTheCardsFileIsShown)
{
    ClosedLibrary lib;
    std::unique_ptr<VelmStore> before = lib.open(false);
    const VelmCard edited = *cardAt(*before, lib.note(0));
    const VelmCard removed = *cardAt(*before, lib.note(1));
    const VelmCard moved = *cardAt(*before, lib.note(3));
    const qsizetype storedCount = before->cards().size();
    before.reset();

    appendOutside(lib.note(0), "Added in another editor\n");
    ASSERT_TRUE(QFile::remove(lib.note(1)));
    const QString added = lib.folder(2) + QStringLiteral("/Added.md");
    test::put(added, "Written while the app was closed\n");
    const QString movedTo = lib.folder(4) + QStringLiteral("/Moved.md");
    ASSERT_TRUE(QFile::rename(lib.note(3), movedTo));

    auto store = lib.open(true);
    // Before the look: the cards file as it stood.
    EXPECT_TRUE(store->library().isCatchingUpWithFolders());
    EXPECT_EQ(store->cards().size(), storedCount);
    EXPECT_EQ(cardWithID(*store, edited.id)->body, edited.body);
    EXPECT_FALSE(cardWithID(*store, removed.id)->fileIsMissing.value_or(false));
    EXPECT_FALSE(cardAt(*store, added));
    EXPECT_EQ(cardWithID(*store, moved.id)->filePath, moved.filePath);

    store->library().lookAtTheLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }, kLookWaitMs));

    EXPECT_TRUE(cardWithID(*store, edited.id)->body.contains(QStringLiteral("Added in another editor")));
    EXPECT_TRUE(cardWithID(*store, removed.id)->fileIsMissing.value_or(false));
    EXPECT_TRUE(std::any_of(store->externalChanges().cbegin(), store->externalChanges().cend(),
                            [&](const ExternalFileChange& change) { return change.card == removed.id; }));
    ASSERT_TRUE(cardAt(*store, added));
    EXPECT_EQ(cardAt(*store, added)->boardID, boardNamed(*store, QStringLiteral("Canvas 2")));
    // The moved note keeps its card, now on the canvas it was moved to, and is not missing.
    const VelmCard arrived = *cardWithID(*store, moved.id);
    EXPECT_EQ(QDir::cleanPath(arrived.filePath.value_or(QString())), movedTo);
    EXPECT_EQ(arrived.boardID, boardNamed(*store, QStringLiteral("Canvas 4")));
    EXPECT_FALSE(arrived.fileIsMissing.value_or(false));
    EXPECT_EQ(store->cards().size(), storedCount + 1);
    EXPECT_TRUE(pathsShownTwice(*store).isEmpty()) << pathsShownTwice(*store).join(u' ').toStdString();

    // What the look found reaches the cards file: the next start shows it without looking.
    store->flushPersistence();
    store.reset();
    auto next = lib.open(true);
    EXPECT_TRUE(cardAt(*next, added));
    EXPECT_TRUE(cardWithID(*next, edited.id)->body.contains(QStringLiteral("Added in another editor")));
}

// Each step takes the cards as they are then: a change made between two steps stays, and the
// look ends with the same cards a whole look at once would give.
TEST(LibraryFirstLook, ChangesBetweenStepsAreKept)
{
    ClosedLibrary lib;
    test::put(lib.folder(2) + QStringLiteral("/Added.md"), "New\n");
    auto store = lib.open(true);
    const QUuid id = cardAt(*store, lib.note(0))->id;
    bool moved = false;
    QObject::connect(&store->library().folderScan(), &VelmStore_FolderScan::foldersScanned, store.get(), [&] {
        if (moved || !store->library().isCatchingUpWithFolders())
            return;
        moved = true;
        QList<VelmCard> cards = store->cards();
        for (VelmCard& card : cards) {
            if (card.id == id)
                card.x = 4321;
        }
        store->setCards(cards);
    });
    store->library().lookAtTheLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }, kLookWaitMs));
    ASSERT_TRUE(moved);
    EXPECT_EQ(cardWithID(*store, id)->x, 4321);
    EXPECT_TRUE(cardAt(*store, lib.folder(2) + QStringLiteral("/Added.md")));
    EXPECT_TRUE(pathsShownTwice(*store).isEmpty());
}

// A whole look asked for while the steps run (the watcher losing events, say) covers what they
// had left: the look ends, once, with every file in.
TEST(LibraryFirstLook, AWholeLookMeanwhileEndsTheSteps)
{
    ClosedLibrary lib;
    test::put(lib.folder(4) + QStringLiteral("/Added.md"), "New\n");
    auto store = lib.open(true);
    int finished = 0;
    QObject::connect(&store->library().folderScan(), &VelmStore_FolderScan::lookFinished, store.get(),
                     [&] { ++finished; });
    store->library().lookAtTheLibrary();
    ASSERT_TRUE(store->library().isCatchingUpWithFolders());
    store->library().folderScan().scanBoardFolders();
    EXPECT_FALSE(store->library().isCatchingUpWithFolders());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(cardAt(*store, lib.folder(4) + QStringLiteral("/Added.md")));
    // Nothing of the steps is left to run: the step they had queued passes.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(pathsShownTwice(*store).isEmpty());
}

// A canvas folder of more notes than the look reads in one turn is read in slices: every note
// arrives, new or changed, each as one card, and a note moved there from another canvas keeps
// its card, whichever slice it is in.
TEST(LibraryFirstLook, AFolderOfMoreNotesThanOneSliceArrivesWholeAndOnce)
{
    constexpr int kNotes = 450;
    ClosedLibrary lib;
    const auto many = [&](int i) -> QString { return lib.folder(0) + QStringLiteral("/Many %1.md").arg(i); };
    std::unique_ptr<VelmStore> before = lib.open(false);
    const QUuid movedID = cardAt(*before, lib.note(3))->id;
    const qsizetype storedCount = before->cards().size();
    before.reset();
    for (int i = 0; i < kNotes; ++i)
        test::put(many(i), QStringLiteral("Note %1 written while the app was closed\n").arg(i).toUtf8());
    const QString movedTo = lib.folder(0) + QStringLiteral("/Moved here.md");
    ASSERT_TRUE(QFile::rename(lib.note(3), movedTo));

    // Opened, looked at, and each note checked; `changed` says what the notes should hold.
    const auto lookAndCheck = [&](const QByteArray& changed) {
        auto store = lib.open(true);
        int looksAtTheBigFolder = 0;
        QObject::connect(&store->library().folderScan(), &VelmStore_FolderScan::foldersScanned, store.get(),
                         [&](const QStringList& folders) {
                             for (const QString& folder : folders)
                                 looksAtTheBigFolder += QDir::cleanPath(folder) == lib.folder(0) ? 1 : 0;
                         });
        store->library().lookAtTheLibrary();
        EXPECT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }, kLookWaitMs));
        EXPECT_GT(looksAtTheBigFolder, 1) << "the folder fitted in one slice";
        EXPECT_EQ(store->cards().size(), storedCount + kNotes);
        EXPECT_TRUE(pathsShownTwice(*store).isEmpty()) << pathsShownTwice(*store).join(u' ').toStdString();
        const auto canvas = boardNamed(*store, QStringLiteral("Canvas 0"));
        for (int i = 0; i < kNotes; ++i) {
            const auto card = cardAt(*store, many(i));
            ASSERT_TRUE(card) << i;
            EXPECT_EQ(card->boardID, canvas) << i;
            EXPECT_TRUE(card->body.contains(QString::fromUtf8(changed))) << i << qPrintable(card->body);
        }
        const auto moved = cardWithID(*store, movedID);
        ASSERT_TRUE(moved);
        EXPECT_EQ(QDir::cleanPath(moved->filePath.value_or(QString())), movedTo);
        EXPECT_EQ(moved->boardID, canvas);
        store->flushPersistence();
    };
    lookAndCheck("written while the app was closed");

    // Every note edited by another program while the app was closed.
    for (int i = 0; i < kNotes; ++i)
        appendOutside(many(i), "Edited elsewhere\n");
    lookAndCheck("Edited elsewhere");
}


// Notes edited while the app was closed, found by one look: each is recorded as an outside
// change, the store is told, and the records reach the list's file.
TEST(LibraryFirstLook, EditsFoundTogetherAreRecordedAndWritten)
{
    ClosedLibrary lib;
    const auto extra = [&](int i) -> QString { return lib.folder(0) + QStringLiteral("/Extra %1.md").arg(i); };
    constexpr int kEdited = 4;
    for (int i = 0; i < kEdited; ++i)
        test::put(extra(i), QStringLiteral("Extra note %1\n").arg(i).toUtf8());
    std::unique_ptr<VelmStore> before = lib.open(false);
    QList<QUuid> editedIDs;
    for (int i = 0; i < kEdited; ++i)
        editedIDs << cardAt(*before, extra(i))->id;
    before->flushPersistence();
    before.reset();
    for (int i = 0; i < kEdited; ++i)
        appendOutside(extra(i), "Changed in another editor\n");

    auto store = lib.open(true);
    int told = 0;
    QObject::connect(store.get(), &VelmStore::externalChangesChanged, store.get(), [&] { ++told; });
    store->library().lookAtTheLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }, kLookWaitMs));
    EXPECT_GE(told, 1);
    for (const QUuid& id : editedIDs) {
        EXPECT_TRUE(cardWithID(*store, id)->body.contains(QStringLiteral("Changed in another editor")));
        EXPECT_TRUE(std::any_of(store->externalChanges().cbegin(), store->externalChanges().cend(),
                                [&](const ExternalFileChange& change) { return change.card == id; }));
    }
    // What was told is what was written: a store opened next has every record.
    store->flushPersistence();
    store.reset();
    auto next = lib.open(false);
    for (const QUuid& id : editedIDs) {
        EXPECT_TRUE(std::any_of(next->externalChanges().cbegin(), next->externalChanges().cend(),
                                [&](const ExternalFileChange& change) { return change.card == id; }));
    }
}

// Notes renamed while the app was closed, each old name taken by a new file: every note keeps
// its card, its words and its history, and every new file gets a card of its own, whichever of
// the two names the folder lists first and whether the look runs at once or in steps. Several
// names per folder, so both listing orders occur.
TEST(LibraryFirstLook, ANoteRenamedWhileClosedKeepsItsCardAndANewFileTakingItsNameGetsOne)
{
    for (const bool inSteps : {false, true}) {
        SCOPED_TRACE(inSteps ? "look in steps" : "look at once");
        ClosedLibrary lib;
        const auto name = [&](int canvas, int n, const char* kind) -> QString {
            return lib.folder(canvas) + QStringLiteral("/%1 %2-%3.md").arg(QLatin1String(kind)).arg(canvas).arg(n);
        };
        constexpr int kPerCanvas = 3;
        for (int c = 0; c < kCanvases; ++c) {
            for (int n = 0; n < kPerCanvas; ++n)
                test::put(name(c, n, "Note"), QStringLiteral("Kept note %1-%2\n").arg(c).arg(n).toUtf8());
        }
        std::unique_ptr<VelmStore> before = lib.open(false);
        QHash<QString, QUuid> renamed;  // new path -> the card of the note
        for (int c = 0; c < kCanvases; ++c) {
            for (int n = 0; n < kPerCanvas; ++n)
                renamed.insert(name(c, n, "Renamed"), cardAt(*before, name(c, n, "Note"))->id);
        }
        // The first note of each canvas as one the app wrote itself: its card never recorded
        // which file it is, only the file's date.
        QList<VelmCard> cards = before->cards();
        for (VelmCard& card : cards) {
            if (card.filePath && QFileInfo(*card.filePath).fileName().startsWith(QStringLiteral("Note "))
                && card.filePath->endsWith(QStringLiteral("-0.md")))
                card.fileResourceIdentifier.reset();
        }
        before->setCards(cards);
        const qsizetype storedCount = before->cards().size();
        before->flushPersistence();
        before.reset();
        for (int c = 0; c < kCanvases; ++c) {
            for (int n = 0; n < kPerCanvas; ++n) {
                ASSERT_TRUE(QFile::rename(name(c, n, "Note"), name(c, n, "Renamed")));
                test::put(name(c, n, "Note"), QStringLiteral("New file %1-%2\n").arg(c).arg(n).toUtf8());
            }
        }

        auto store = lib.open(inSteps);
        if (inSteps) {
            store->library().lookAtTheLibrary();
            ASSERT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }, kLookWaitMs));
        }
        store->waitForPendingWrites();
        EXPECT_EQ(store->cards().size(), storedCount + renamed.size());
        EXPECT_TRUE(pathsShownTwice(*store).isEmpty()) << pathsShownTwice(*store).join(u' ').toStdString();
        for (int c = 0; c < kCanvases; ++c) {
            for (int n = 0; n < kPerCanvas; ++n) {
                const QString kept = QStringLiteral("Kept note %1-%2").arg(c).arg(n);
                const QUuid id = renamed.value(name(c, n, "Renamed"));
                const auto note = cardWithID(*store, id);
                ASSERT_TRUE(note);
                EXPECT_EQ(QDir::cleanPath(note->filePath.value_or(QString())), name(c, n, "Renamed"));
                EXPECT_TRUE(note->body.contains(kept)) << note->body.toStdString();
                EXPECT_FALSE(note->fileIsMissing.value_or(false));
                // Nothing overwrote the note: no earlier version was kept, no outside change told.
                EXPECT_TRUE(store->cardHistory().versions(id).isEmpty());
                EXPECT_FALSE(std::any_of(store->externalChanges().cbegin(), store->externalChanges().cend(),
                                         [&](const ExternalFileChange& change) { return change.card == id; }));

                const auto arrived = cardAt(*store, name(c, n, "Note"));
                ASSERT_TRUE(arrived) << name(c, n, "Note").toStdString();
                EXPECT_NE(arrived->id, id);
                EXPECT_TRUE(arrived->body.contains(QStringLiteral("New file %1-%2").arg(c).arg(n)));
                EXPECT_EQ(arrived->boardID, boardNamed(*store, QStringLiteral("Canvas %1").arg(c)));
            }
        }
    }
}

// A library of more files than the look judges in one turn: the files removed while the app
// was closed are found wherever their cards stand in the list, each marked missing and told
// once, and a note moved to another canvas keeps its card and is not taken for removed.
TEST(LibraryFirstLook, FilesGoneFromALargeLibraryAreEachFoundOnce)
{
    constexpr int kNotes = 1100;
    ClosedLibrary lib;
    const auto many = [&](int i) -> QString { return lib.folder(0) + QStringLiteral("/Many %1.md").arg(i); };
    for (int i = 0; i < kNotes; ++i)
        test::put(many(i), QStringLiteral("Note %1\n").arg(i).toUtf8());
    std::unique_ptr<VelmStore> before = lib.open(false);
    const qsizetype storedCount = before->cards().size();
    QList<QUuid> removed;
    for (const int i : {0, 1, 549, 550, 1098, 1099})
        removed << cardAt(*before, many(i))->id;
    const QUuid movedID = cardAt(*before, many(700))->id;
    before->flushPersistence();
    before.reset();
    for (const int i : {0, 1, 549, 550, 1098, 1099})
        ASSERT_TRUE(QFile::remove(many(i)));
    const QString movedTo = lib.folder(3) + QStringLiteral("/Moved.md");
    ASSERT_TRUE(QFile::rename(many(700), movedTo));

    auto store = lib.open(true);
    store->library().lookAtTheLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }, kLookWaitMs));

    EXPECT_EQ(store->cards().size(), storedCount);
    EXPECT_TRUE(pathsShownTwice(*store).isEmpty()) << pathsShownTwice(*store).join(u' ').toStdString();
    for (const QUuid& id : std::as_const(removed)) {
        SCOPED_TRACE(qPrintable(id.toString()));
        EXPECT_TRUE(cardWithID(*store, id)->fileIsMissing.value_or(false));
        EXPECT_EQ(std::count_if(store->externalChanges().cbegin(), store->externalChanges().cend(),
                                [&](const ExternalFileChange& change) { return change.card == id; }),
                  1);
    }
    const auto moved = cardWithID(*store, movedID);
    ASSERT_TRUE(moved);
    EXPECT_EQ(QDir::cleanPath(moved->filePath.value_or(QString())), movedTo);
    EXPECT_FALSE(moved->fileIsMissing.value_or(false));
    const qsizetype missing = std::count_if(store->cards().cbegin(), store->cards().cend(),
                                            [](const VelmCard& card) { return card.fileIsMissing.value_or(false); });
    EXPECT_EQ(missing, removed.size());
}

// Keeps every thread of the shared pool busy until released, so that a folder the look lists
// on a worker thread stays being listed for as long as a case needs.
class BusyWorkers
{
public:
    BusyWorkers()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_release.acquire();
            });
        m_started.acquire(m_threads);
    }
    ~BusyWorkers() { release(); }
    void release()
    {
        if (std::exchange(m_held, false))
            m_release.release(m_threads);
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int m_threads = 0;
    bool m_held = true;
    QSemaphore m_started;
    QSemaphore m_release;
};

// What can happen while a canvas folder is being listed away from the window: the listing
// arrives after the library changed again, or after the app quit. Every card the cards file
// had stays, a note added while the app was closed arrives once, and nothing crashes.
TEST(LibraryFirstLook, WhatHappensWhileAFolderIsListedLosesNothingAndShowsNothingTwice)
{
    struct Case
    {
        const char* name;
        // Done while the folder is listed; may replace the store (a quit and the next start).
        std::function<void(const ClosedLibrary&, std::unique_ptr<VelmStore>&, BusyWorkers&)> meanwhile;
        // How many times the look (or looks) said they were over, when the store was kept.
        int finished;
        // A note added to the listed folder while it was listed: the watcher brings it in.
        bool addsLater = false;
    };
    const Case cases[] = {
        {"the app quits and starts again",
         [](const ClosedLibrary& lib, std::unique_ptr<VelmStore>& store, BusyWorkers& workers) {
             store.reset();
             workers.release();
             QCoreApplication::processEvents();
             store = lib.open(true);
             store->library().lookAtTheLibrary();
         },
         -1},
        {"a whole look, then a new look in steps",
         [](const ClosedLibrary&, std::unique_ptr<VelmStore>& store, BusyWorkers&) {
             store->library().folderScan().scanBoardFolders();
             store->library().folderScan().scanBoardFoldersInSteps();
         },
         2},
        {"the folder being listed is removed",
         [](const ClosedLibrary&, std::unique_ptr<VelmStore>& store, BusyWorkers&) {
             ASSERT_TRUE(QDir(store->library().folderScan().folderBeingListed()).removeRecursively());
         },
         1},
        {"a note is added to the folder being listed",
         [](const ClosedLibrary&, std::unique_ptr<VelmStore>& store, BusyWorkers&) {
             test::put(store->library().folderScan().folderBeingListed() + QStringLiteral("/Later.md"), "Later\n");
         },
         1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClosedLibrary lib;
        std::unique_ptr<VelmStore> before = lib.open(false);
        QList<QUuid> stored;
        for (const VelmCard& card : before->cards())
            stored << card.id;
        before.reset();
        const QString added = lib.folder(4) + QStringLiteral("/Added.md");
        test::put(added, "Written while the app was closed\n");

        auto store = lib.open(true);
        int finished = 0;
        QObject::connect(&store->library().folderScan(), &VelmStore_FolderScan::lookFinished, store.get(),
                         [&] { ++finished; });
        QString listed;
        {
            BusyWorkers workers;
            store->library().lookAtTheLibrary();
            ASSERT_TRUE(test::waitUntil(
                [&] { return !store->library().folderScan().folderBeingListed().isEmpty(); }, kLookWaitMs));
            listed = store->library().folderScan().folderBeingListed();
            c.meanwhile(lib, store, workers);
        }
        ASSERT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }, kLookWaitMs));
        // A listing that arrives late finds nothing left to do.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (c.finished >= 0)
            EXPECT_EQ(finished, c.finished);
        EXPECT_FALSE(store->library().folderScan().isLookingInSteps());

        for (const QUuid& id : std::as_const(stored))
            EXPECT_TRUE(cardWithID(*store, id)) << qPrintable(id.toString());
        EXPECT_TRUE(pathsShownTwice(*store).isEmpty()) << pathsShownTwice(*store).join(u' ').toStdString();
        if (c.addsLater) {
            const QString later = QDir::cleanPath(listed + QStringLiteral("/Later.md"));
            EXPECT_TRUE(test::waitUntil([&] { return cardAt(*store, later).has_value(); }, kLookWaitMs));
            EXPECT_TRUE(pathsShownTwice(*store).isEmpty());
        }
        if (QDir::cleanPath(listed) != lib.folder(4) || QFileInfo::exists(added)) {
            ASSERT_TRUE(cardAt(*store, added));
            EXPECT_EQ(cardAt(*store, added)->boardID, boardNamed(*store, QStringLiteral("Canvas 4")));
        }
    }
}

}  // namespace
}  // namespace tivorel
