#include "store/content/CardContentHost.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_Snapshots.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tivorel {
namespace {


QStringList changedFiles(const QHash<QString, QByteArray>& before, const QHash<QString, QByteArray>& after)
{
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            changed << it.key();
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            changed << it.key();
    }
    changed.sort();
    return changed;
}

struct QuietFlush : ::testing::Test
{
    test::TempStorage storage;
    QString settingsPath = storage.filePath(QStringLiteral("settings.ini"));

    // A start with its own writes done: the saves it queued and the day's copy of the library.
    std::unique_ptr<VelmStore> start()
    {
        auto store = std::make_unique<VelmStore>(storage.path(), storage.libraryRoot(), false,
                                                 std::make_unique<Preferences>(settingsPath));
        store->waitForPendingWrites();
        store->library().snapshots().waitForCopies();
        return store;
    }

    // A library that has been used: notes with their files, a canvas and a view.
    void useALibrary()
    {
        auto store = start();
        CardContentHost& host = *store;
        host.appendTextCard(QStringLiteral("first note"), QPointF(10, 10), std::nullopt, std::nullopt);
        host.appendTextCard(QStringLiteral("second note"), QPointF(400, 10), std::nullopt, std::nullopt);
        QList<VelmBoard> boards = store->boards();
        boards << VelmBoard{.name = QStringLiteral("Plans")};
        store->setBoards(boards);
        store->viewStateFeature().updateViewState(std::nullopt, CanvasViewport{5, 5, 800, 600}, 1);
        store->flushPersistence();
    }

    QString dataFile(const VelmStore& store, const QString& name) const
    {
        return QDir(store.dataFolderPath()).filePath(name);
    }
};

TEST_F(QuietFlush, NothingChangedWritesNothingAtFocusLossOrQuit)
{
    useALibrary();
    auto store = start();
    const auto before = test::fileStamps(storage.path());
    ASSERT_TRUE(before.contains(QDir(storage.path()).relativeFilePath(store->dataURL())));
    // Focus loss flushes once; a quit flushes when it is asked and again as the loop ends.
    store->flushPersistence();
    store->flushPersistence();
    store->flushPersistence();
    const QStringList changed = changedFiles(before, test::fileStamps(storage.path()));
    EXPECT_TRUE(changed.isEmpty()) << qPrintable(changed.join(u' '));
}

TEST_F(QuietFlush, WhatChangedIsWrittenAndOnlyThat)
{
    useALibrary();
    auto store = start();
    const QDir root(storage.path());
    const auto inData = [&](const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths << root.relativeFilePath(QDir(store->dataFolderPath()).filePath(name));
        paths.sort();
        return paths;
    };
    struct Case
    {
        const char* name;
        std::function<void(VelmStore&)> change;
        QStringList written;
    };
    const std::vector<Case> cases{
        {"a card moved",
         [](VelmStore& s) {
             QList<VelmCard> cards = s.cards();
             cards.first().x += 40;
             s.setCards(cards);
         },
         // One card changed: its record goes to the journal, and both cards files stay.
         inData({QStringLiteral("velm.journal")})},
        {"a canvas renamed",
         [](VelmStore& s) {
             QList<VelmBoard> boards = s.boards();
             boards.first().name = QStringLiteral("Renamed");
             s.setBoards(boards);
         },
         inData({QStringLiteral("boards.json"), QStringLiteral("boards.backup.json")})},
        {"the view scrolled",
         [](VelmStore& s) { s.viewStateFeature().updateViewState(std::nullopt, CanvasViewport{90, 90, 800, 600}, 1); },
         inData({QStringLiteral("view-states.json")})},
    };
    for (const Case& c : cases) {
        const auto before = test::fileStamps(storage.path());
        c.change(*store);
        store->flushPersistence();
        const QStringList changed = changedFiles(before, test::fileStamps(storage.path()));
        EXPECT_EQ(changed, c.written) << c.name << ": " << qPrintable(changed.join(u' '));
    }
    // What was written is what the next start reads.
    const QList<VelmCard> cards = store->cards();
    store.reset();
    EXPECT_EQ(start()->cards(), cards);
}

TEST_F(QuietFlush, AFileRemovedFromOutsideIsWrittenAgain)
{
    useALibrary();
    auto store = start();
    const QStringList removed{store->dataBackupURL(), store->boardsURL(), store->viewStatesURL()};
    for (const QString& path : removed)
        ASSERT_TRUE(QFile::remove(path)) << qPrintable(path);
    store->flushPersistence();
    for (const QString& path : removed)
        EXPECT_TRUE(QFile::exists(path)) << qPrintable(path);
    EXPECT_EQ(test::contents(store->dataBackupURL()), test::contents(store->dataURL()));
}

}  // namespace
}  // namespace tivorel
