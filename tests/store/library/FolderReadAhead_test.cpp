// The look at a folder an outside edit changed, from what a worker read of it ahead: the file
// helpers answer from those facts exactly as from the files, and what the app did to the cards
// or its own notes while the worker read is never overruled by what it read before.
#include "tests/store/library/LibraryTestHost.h"

#include "store/library/FileFacts.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tivorel {
namespace {

namespace fws = FileWorkspaceSupport;
using test::LibraryTestHost;
using test::TempStorage;
using test::writeFile;

// Every answer the file helpers give about a path, to compare a fresh look with one from facts.
struct Answers
{
    bool found = false;
    bool exists = false;
    std::optional<QDateTime> date;
    std::optional<QString> identity;
    std::optional<fws::FileStamp> stamp;
    bool regular = false;
    bool linkInside = false;
    bool operator==(const Answers&) const = default;
};

Answers answersFor(const QString& path, const QString& root)
{
    struct stat status {};
    return Answers{.found = fws::statusOf(path, &status),
                   .exists = fws::exists(path),
                   .date = fws::modificationDate(path),
                   .identity = fws::resourceIdentifier(path),
                   .stamp = fws::fileStamp(path),
                   .regular = fws::isRegularFile(path),
                   .linkInside = fws::linkStaysInside(path, root)};
}

TEST(FileFacts, AnswerForEveryKindOfEntryAsTheFileItselfDoes)
{
    TempStorage storage;
    const QString root = storage.libraryRoot();
    const QString folder = root + QStringLiteral("/Canvas");
    const QString outside = storage.filePath(QStringLiteral("elsewhere.txt"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    writeFile(folder + QStringLiteral("/note.md"), "words");
    writeFile(outside, "not the library's");
    QFile::link(folder + QStringLiteral("/note.md"), folder + QStringLiteral("/inside-link.md"));
    QFile::link(outside, folder + QStringLiteral("/outside-link.txt"));
    QFile::link(folder + QStringLiteral("/gone.md"), folder + QStringLiteral("/broken-link.md"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600), 0);

    const QStringList names{QStringLiteral("note.md"),          QStringLiteral("sub"),
                            QStringLiteral("inside-link.md"),   QStringLiteral("outside-link.txt"),
                            QStringLiteral("broken-link.md"),   QStringLiteral("pipe"),
                            QStringLiteral("never-there.md")};
    FileFacts facts;
    for (const QString& name : names)
        facts.take(folder + u'/' + name);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + u'/' + name;
        const Answers fresh = answersFor(path, root);
        const FileFacts::Scope scope(&facts);
        EXPECT_EQ(answersFor(path, root), fresh);
    }
}

TEST(FileFacts, AnswerAsTheFileWasOnlyWhileTheirScopeLasts)
{
    TempStorage storage;
    const QString note = storage.filePath(QStringLiteral("note.md"));
    const QString later = storage.filePath(QStringLiteral("later.md"));
    writeFile(note, "first");
    FileFacts facts;
    facts.take(note);
    const auto before = fws::fileStamp(note);

    // Changed since the facts were read: a longer text, a later date.
    writeFile(note, "changed since, and longer");
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QFileInfo(note).lastModified().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    writeFile(later, "made after");
    const auto after = fws::fileStamp(note);
    ASSERT_NE(before, after);
    {
        const FileFacts::Scope scope(&facts);
        EXPECT_EQ(fws::fileStamp(note), before);
        // A path the facts do not hold is looked at afresh.
        EXPECT_TRUE(fws::exists(later));
        {
            const FileFacts::Scope none(nullptr);
            EXPECT_EQ(fws::fileStamp(note), before);
        }
    }
    EXPECT_EQ(fws::fileStamp(note), after);
}

// A library with one note of the app's own on the default canvas, looked at once, with the
// watcher's own reports stopped so the test says when the folder is weighed.
struct WeighedLibrary
{
    TempStorage storage;
    LibraryTestHost host{storage.filePath(QStringLiteral("Data"))};
    VelmCard note{.body = QStringLiteral("first")};

    WeighedLibrary()
    {
        host.library.useExplicitRoot(storage.libraryRoot());
        host.library.outsideChanges().loadExternalChanges();
        host.library.startLibrary();
        host.library.textCardFiles().writeTextCardFile(note, std::nullopt, QStringLiteral("note"));
        host.setCards({note});
        host.library.folderScan().scanBoardFolders();
    }
    ~WeighedLibrary() { watching().stopWatching(); }
    VelmStore_FolderWatching& watching() { return host.library.folderWatching(); }
    QString folder() const { return LibraryPaths::standardized(*host.library.canvasFolders().boardFolderURL(std::nullopt)); }
    const VelmCard* card(const QUuid& id) const
    {
        for (const VelmCard& card : host.cards()) {
            if (card.id == id)
                return &card;
        }
        return nullptr;
    }
    // Another program adds a file, the folder is reported and the worker reads it; what it read
    // waits on this thread until `meanwhile` has run.
    template <typename Meanwhile>
    void weighWhile(Meanwhile meanwhile)
    {
        writeFile(folder() + QStringLiteral("/from outside.md"), "outside");
        watching().handleReportedPaths({folder()});
        watching().stopWatching();  // the reported folder stays, its wait does not
        QSignalSpy weighed(&watching(), &VelmStore_FolderWatching::folderReportsWeighed);
        watching().weighReportedFolders();
        ASSERT_TRUE(watching().isWeighingInTheBackground());
        QThreadPool::globalInstance()->waitForDone();
        meanwhile();
        ASSERT_TRUE(weighed.wait(3000));
    }
};

TEST(FolderReadAhead, ANoteTheAppWroteWhileTheWorkerReadStaysItsOwnWrite)
{
    WeighedLibrary lib;
    const QString path = LibraryPaths::standardized(*lib.note.filePath);
    VelmCard typed = lib.note;
    typed.body = QStringLiteral("typed more while the worker read");
    lib.weighWhile([&] {
        VelmStore_TextCardFiles& files = lib.host.library.textCardFiles();
        files.scheduleTextFileWrite(typed);
        files.flushTextWrite(typed);
    });
    // Read from before the write, the note would have looked changed outside and lost the
    // record that tells the app's own write.
    EXPECT_TRUE(lib.host.library.textCardFiles().ownTextWrite(path).has_value());
    ASSERT_NE(lib.card(lib.note.id), nullptr);
    EXPECT_EQ(lib.card(lib.note.id)->body, u"first");
    for (const ExternalFileChange& change : lib.host.library.outsideChanges().externalChanges())
        EXPECT_NE(change.card, lib.note.id);
}

TEST(FolderReadAhead, ANoteTheAppRenamedWhileTheWorkerReadKeepsItsNewName)
{
    WeighedLibrary lib;
    const QString renamed = lib.folder() + QStringLiteral("/renamed.md");
    lib.weighWhile([&] {
        ASSERT_TRUE(QFile::rename(*lib.note.filePath, renamed));
        VelmCard moved = lib.note;
        moved.filePath = renamed;
        lib.host.setCards({moved});
    });
    // Read from before the rename, the card would have followed its file back to the old name.
    const VelmCard* card = lib.card(lib.note.id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->filePath, renamed);
    EXPECT_FALSE(card->fileIsMissing.value_or(false));
    EXPECT_EQ(lib.host.cards().size(), 2);  // the note and the file from outside, once each
}

}  // namespace
}  // namespace tivorel
