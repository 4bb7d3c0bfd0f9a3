#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "store/services/ExternalAIGuide.h"
#include "store/services/OutsideAIAccess.h"
#include "tests/store/library/LibraryNotes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::TempStorage;

// A real store on a temporary library; whatever it would hand to the system is collected.
struct StoreOnLibrary
{
    TempStorage storage;
    VelmStore store{storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini")))};
    QList<QUrl> opened;

    explicit StoreOnLibrary(bool withLibrary = true)
    {
        store.library().openExternally = [this](const QUrl& url) { opened << url; };
        if (withLibrary)
            store.library().useExplicitRoot(storage.libraryRoot());
        store.finishRestoringPersistence();
        store.library().startLibrary();
    }
    OutsideAIAccess& outsideAI() { return *store.library().outsideAI(); }
    QString guide() const { return QDir(storage.libraryRoot()).filePath(QStringLiteral("AGENTS.md")); }
    VelmCard addNote(const QString& body) { return test::addNoteWithItsFile(store, body); }
    // What an agent does: rewrites the note's file with its own header.
    ExternalFileChange editOutside(const VelmCard& card, const QString& text)
    {
        QFile file(*card.filePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        ExternalFileChange change;
        change.card = card.id;
        change.path = *card.filePath;
        change.kind = ExternalFileChange::Kind::changed;
        change.at = 1000;
        change.before = card.body;
        store.library().outsideChanges().noteExternalChange(change);
        return change;
    }
};

TEST(LibraryOutsideAI, TheScanKeepsGuideFilesOnlyForAConnectedLibrary)
{
    StoreOnLibrary app;
    app.store.library().folderScan().scanBoardFolders();
    EXPECT_FALSE(QFileInfo::exists(app.guide())) << "a library nobody connected gets no guide";

    app.outsideAI().connectExternalAI();
    ASSERT_TRUE(QFileInfo::exists(app.guide()));
    const QByteArray addText = test::contents(app.guide());

    // A guide removed from outside comes back with the next scan, at the level chosen now.
    QFile::remove(app.guide());
    app.outsideAI().setOutsideAIPermission(OutsideAIPermission::read);
    QFile::remove(app.guide());
    app.store.library().folderScan().scanBoardFolders();
    ASSERT_TRUE(QFileInfo::exists(app.guide()));
    EXPECT_NE(test::contents(app.guide()), addText);
    EXPECT_EQ(test::contents(app.guide()), ExternalAIGuide::text(OutsideAIPermission::read).toUtf8());

    // A guide the person rewrote is theirs.
    QFile mine(app.guide());
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mine.write("my own rules");
    mine.close();
    app.store.library().folderScan().scanBoardFolders();
    EXPECT_EQ(test::contents(app.guide()), QByteArray("my own rules"));
}

TEST(LibraryOutsideAI, AnOutsideEditMarksTheCardAndNamesTheAppAtWork)
{
    StoreOnLibrary app;
    const VelmCard card = app.addNote(QStringLiteral("first line\nsecond line"));
    ASSERT_TRUE(card.filePath);
    EXPECT_FALSE(app.store.library().outsideChanges().outsideEditLabel(card.id));

    app.editOutside(card, QStringLiteral("---\nEdited-By: \"Claude Code\"\n---\nfirst line\nsecond line, longer"));
    EXPECT_EQ(app.outsideAI().connectedOutsideAI(), ExternalAIOpener::claude);

    const auto label = app.store.library().outsideChanges().outsideEditLabel(card.id);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, L(QStringLiteral("%@ 改过"), QStringLiteral("Claude Code")));
    EXPECT_EQ(label->app, ExternalAIOpener::claude);

    const auto comparison = app.store.library().outsideChanges().outsideEditComparison(card.id);
    ASSERT_TRUE(comparison);
    EXPECT_EQ(comparison->who, QStringLiteral("Claude Code"));
    EXPECT_EQ(comparison->now, QStringLiteral("first line\nsecond line, longer"));
    EXPECT_EQ(comparison->before, QStringLiteral("first line\nsecond line"));

    // Keeping the change ends the mark.
    app.store.library().outsideChanges().keepExternalChange(card.id);
    EXPECT_FALSE(app.store.library().outsideChanges().outsideEditLabel(card.id));
}

TEST(LibraryOutsideAI, AnEditWithoutAKnownAppLeavesTheAppAtWorkAsItWas)
{
    StoreOnLibrary app;
    app.outsideAI().setConnectedOutsideAI(ExternalAIOpener::chatGPT);
    const VelmCard plain = app.addNote(QStringLiteral("plain"));
    app.editOutside(plain, QStringLiteral("plain, changed in an editor"));
    const VelmCard other = app.addNote(QStringLiteral("other"));
    app.editOutside(other, QStringLiteral("---\nedited-by: vim\n---\nother, changed"));
    EXPECT_EQ(app.outsideAI().connectedOutsideAI(), ExternalAIOpener::chatGPT);

    const auto label = app.store.library().outsideChanges().outsideEditLabel(plain.id);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, L(QStringLiteral("外面改过")));
    EXPECT_FALSE(label->app);
    EXPECT_EQ(app.store.library().outsideChanges().outsideEditComparison(plain.id)->who, L(QStringLiteral("外面")));
}

TEST(LibraryOutsideAI, OpeningTheLibraryAsksForOneFirstAndHandsItToTheSystem)
{
    StoreOnLibrary app(false);
    int asked = 0;
    app.store.presentLibraryRootPicker = [&](std::function<void(bool)> done) {
        ++asked;
        done(false);
    };
    app.store.library().openLibraryRoot();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(app.opened.isEmpty()) << "nothing opens when no folder was chosen";

    const QString chosen = app.storage.libraryRoot();
    app.store.presentLibraryRootPicker = [&](std::function<void(bool)> done) {
        ++asked;
        app.store.library().activateLibraryRoot(chosen);
        done(true);
    };
    app.store.library().openLibraryRoot();
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(app.opened.size(), 1);
    EXPECT_EQ(QFileInfo(app.opened.first().toLocalFile()).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());

    // With a library an app that is not installed gets the folder, and the library is connected.
    const auto url = app.outsideAI().openLibrary(ExternalAIOpener::claude, false, std::nullopt);
    ASSERT_TRUE(url);
    EXPECT_EQ(app.opened.last(), *url);
    EXPECT_TRUE(app.outsideAI().isConnected());
}

}  // namespace
}  // namespace tivorel
