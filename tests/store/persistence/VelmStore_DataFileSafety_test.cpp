// What the store does with data files it cannot use or cannot write: it never writes over
// bytes it could not read without keeping them first, and it tells the person when a write fails.
#include "store/records/AISuggestedCluster.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct SafetyFixture
{
    test::TempStorage storage;
    QString settings = storage.filePath(QStringLiteral("settings.ini"));

    std::unique_ptr<VelmStore> start()
    {
        return std::make_unique<VelmStore>(storage.path(), storage.libraryRoot(), false,
                                           std::make_unique<Preferences>(settings));
    }
    QString file(const QString& name) const { return QDir(storage.path()).filePath(name); }
    // The bytes of every "<base>-corrupt-…" copy beside the data files.
    QList<QByteArray> keptCopies(const QString& base) const
    {
        QList<QByteArray> copies;
        for (const QString& name : QDir(storage.path()).entryList({base + QStringLiteral("-corrupt-*")}, QDir::Files))
            copies.append(test::contents(file(name)));
        return copies;
    }
};

TEST(VelmStoreDataFiles, UnusableFilesAreKeptAsideBeforeTheirFirstOverwrite)
{
    struct Case
    {
        const char* file;
        const char* base;
        std::function<void(VelmStore&)> change;
    };
    const QByteArray unusable = "{\"cut off";
    const QList<Case> cases{
        {"boards.json", "boards", [](VelmStore& s) { s.setBoards({VelmBoard{.id = QUuid::createUuid(), .name = QStringLiteral("New")}}); }},
        {"first-steps.json", "first-steps", [](VelmStore& s) { s.setFirstSteps(FirstStepsState{.collapsed = true}); }},
        {"view-states.json", "view-states", [](VelmStore& s) { s.saveViewStates(); }},
        {"ai-clusters.json", "ai-clusters", [](VelmStore& s) { s.saveAIClusters(); }},
        {"hidden-files.json", "hidden-files",
         [](VelmStore& s) {
             s.library().folderWatching().loadHiddenFiles();
             s.library().folderWatching().saveHiddenFiles();
         }},
    };
    for (const Case& c : cases) {
        SafetyFixture f;
        // Not a first run, so nothing is seeded over the files.
        test::put(f.file(QStringLiteral("velm.json")), "[]");
        test::put(f.file(QStringLiteral("velm.backup.json")), "[]");
        test::put(f.file(QString::fromLatin1(c.file)), unusable);
        auto store = f.start();
        c.change(*store);
        store->waitForPendingWrites();
        EXPECT_EQ(f.keptCopies(QString::fromLatin1(c.base)), QList<QByteArray>{unusable}) << c.file;
        EXPECT_NE(test::contents(f.file(QString::fromLatin1(c.file))), unusable) << c.file;
    }
}

TEST(VelmStoreDataFiles, AnUnreadableCanvasListIsToldAndANewLibraryDoesNotOverwriteStepsItCannotRead)
{
    SafetyFixture f;
    test::put(f.file(QStringLiteral("velm.json")), "[]");
    test::put(f.file(QStringLiteral("boards.json")), "[{");
    auto store = f.start();
    ASSERT_TRUE(store->notice().has_value());

    // A new library over an old first-steps file that cannot be read keeps that file.
    SafetyFixture fresh;
    test::put(fresh.file(QStringLiteral("first-steps.json")), "not json");
    auto seeded = fresh.start();
    ASSERT_TRUE(seeded->firstSteps().has_value());
    EXPECT_EQ(fresh.keptCopies(QStringLiteral("first-steps")), QList<QByteArray>{QByteArray("not json")});
}

TEST(VelmStoreDataFiles, AFailedWriteOfAnyDataFileIsReported)
{
    struct Case
    {
        const char* file;
        std::function<void(VelmStore&)> write;
    };
    const QList<Case> cases{
        {"ai-clusters.json", [](VelmStore& s) { s.saveAIClusters(); }},
        {"view-states.json", [](VelmStore& s) { s.saveViewStates(); }},
        {"boards.json", [](VelmStore& s) { s.saveBoards(); }},
        {"first-steps.json", [](VelmStore& s) { s.setFirstSteps(FirstStepsState{.collapsed = true}); }},
    };
    for (const Case& c : cases) {
        SafetyFixture f;
        auto store = f.start();
        store->setNotice(std::nullopt);
        // A folder where the file should be makes every write fail, even for root.
        QFile::remove(f.file(QString::fromLatin1(c.file)));
        ASSERT_TRUE(QDir().mkpath(f.file(QString::fromLatin1(c.file)))) << c.file;
        c.write(*store);
        // The canvas list is written in the background and told once written.
        store->waitForPendingWrites();
        EXPECT_TRUE(store->notice().has_value()) << c.file;
    }
}

}  // namespace
}  // namespace tivorel
