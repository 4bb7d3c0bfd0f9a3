// Quitting the app as it ships while it copies the notes into the day's snapshot: the quit
// does not wait for every note, and the next start completes the copy.
#include "app/AppComposition.h"
#include "store/core/VelmStore.h"
#include "store/library/LibrarySnapshots.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_Snapshots.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

constexpr int kNotes = 400;

// How many notes a snapshot holds copies of.
qsizetype copiedNotes(const QString& snapshot)
{
    qsizetype count = 0;
    QDirIterator it(snapshot + u'/' + LibrarySnapshots::notesFolderName, {QStringLiteral("*.md")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

QString newestSnapshot(VelmStore& store)
{
    const auto taken = LibrarySnapshots::entries(store.library().snapshots().snapshotFolder());
    return taken.isEmpty() ? QString() : taken[0].folder;
}

TEST(AppEndToEndSnapshot, QuittingDoesNotWaitForTheNotesAndTheNextStartCompletesThem)
{
    test::TempStorage storage;
    const QString dataFolder = QDir(storage.path()).absolutePath();
    auto app = std::make_unique<AppComposition>(dataFolder);
    {
        // A library with many notes, written as files into the default canvas's folder.
        VelmStore& store = app->store();
        const QString folder = *store.library().canvasFolders().boardFolderURL(std::nullopt);
        QList<VelmCard> cards = store.cards();
        for (int i = 0; i < kNotes; ++i) {
            VelmCard card{.kind = CardKind::text, .body = QStringLiteral("note %1").arg(i)};
            card.filePath = folder + QStringLiteral("/note %1.md").arg(i);
            ASSERT_TRUE(test::writeFile(*card.filePath, card.body.toUtf8()));
            cards << card;
        }
        store.setCards(cards);
        store.flushPersistence();
    }
    app.reset();

    // The first start of the day copies the notes; the person quits while it does.
    app = std::make_unique<AppComposition>(dataFolder);
    app->store().library().snapshots().addNotesToTodaysCopy();
    const qsizetype notes = app->store().library().snapshots().noteFilesForSnapshot().size();
    ASSERT_GE(notes, kNotes);
    const QString snapshot = newestSnapshot(app->store());
    ASSERT_FALSE(snapshot.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return copiedNotes(snapshot) > 0; }));
    app->store().flushPersistence();
    app.reset();
    // Counted once the quit has returned: it stopped between two notes.
    EXPECT_LT(copiedNotes(snapshot), notes);
    EXPECT_FALSE(LibrarySnapshots::notesAreComplete(snapshot));

    app = std::make_unique<AppComposition>(dataFolder);
    ASSERT_TRUE(test::waitUntil([&] { return LibrarySnapshots::notesAreComplete(snapshot); }, 120000));
    EXPECT_EQ(newestSnapshot(app->store()), snapshot);
    EXPECT_EQ(copiedNotes(snapshot), notes);
    app->store().flushPersistence();
}

}  // namespace
}  // namespace tivorel
