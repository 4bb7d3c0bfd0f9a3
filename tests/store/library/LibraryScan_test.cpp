#include "tests/store/library/LibraryTestHost.h"

#include "app/Localization.h"
#include "store/files/DocumentTextExtractor.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FileCards.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "platform/Timestamp.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tivorel {
namespace {

using test::writeFile;

using test::LibraryTestHost;
using test::TempStorage;

void touchLater(const QString& path)
{
    // A modification time clearly different from the one recorded after the last write.
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QFileInfo(path).lastModified().addSecs(5), QFileDevice::FileModificationTime);
}

struct ScannedLibrary
{
    TempStorage storage;
    LibraryTestHost host{storage.filePath(QStringLiteral("Data"))};
    QString root = storage.libraryRoot();

    ScannedLibrary()
    {
        host.library.useExplicitRoot(root);
        host.library.outsideChanges().loadExternalChanges();
        host.library.startLibrary();
    }
    ~ScannedLibrary() { host.library.folderWatching().stopWatching(); }
    QString defaultFolder() const { return *host.library.canvasFolders().boardFolderURL(std::nullopt); }
    const VelmCard* cardAt(const QString& path) const
    {
        for (const VelmCard& card : host.cards()) {
            if (card.filePath == path)
                return &card;
        }
        return nullptr;
    }
    void scan() { host.library.folderScan().scanBoardFolders(); }
};

// Once the grace time is up, lets go of anyone blocked opening one of the FIFOs for reading
// (by opening it for writing, which only succeeds while a reader waits) and counts them. A
// reader that should never have opened a FIFO so fails the test instead of hanging it.
class FifoReleaser
{
public:
    FifoReleaser(QStringList fifos, std::chrono::milliseconds grace)
        : m_thread([this, fifos = std::move(fifos), grace] { run(fifos, grace); })
    {
    }
    ~FifoReleaser() { stop(); }

    // Ends the watch; how many readers had to be let go.
    int stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

private:
    void run(const QStringList& fifos, std::chrono::milliseconds grace)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, grace, [this] { return m_stopping; }))
            return;
        while (!m_stopping) {
            lock.unlock();
            for (const QString& fifo : fifos) {
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ++m_released;
                    ::close(fd);
                }
            }
            lock.lock();
            m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopping; });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::atomic<int> m_released = 0;
    std::thread m_thread;  // last, so it starts once everything it uses exists
};

// A unix socket bound at `path`; -1 when it cannot be made.
int listeningSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(FolderScan, SpecialFilesArePassedOverWithoutBeingOpened)
{
    ScannedLibrary lib;
    const QString folder = lib.defaultFolder();
    enum class Kind { fifo, socket };
    struct Special
    {
        const char* name;
        Kind kind;
    };
    // Each name leads a different reader to the file: note text, image size, link address,
    // document text, and none at all.
    const std::vector<Special> specials{
        {"pipe.md", Kind::fifo},  {"pipe.png", Kind::fifo},   {"pipe.webloc", Kind::fifo},
        {"pipe.pdf", Kind::fifo}, {"pipe", Kind::fifo},       {"socket.md", Kind::socket},
    };
    QStringList fifos;
    QStringList specialPaths;
    std::vector<int> sockets;
    for (const Special& special : specials) {
        const QString path = folder + u'/' + QString::fromLatin1(special.name);
        specialPaths << path;
        if (special.kind == Kind::fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << special.name;
            fifos << path;
        } else {
            const int fd = listeningSocket(path);
            ASSERT_GE(fd, 0) << special.name;
            sockets.push_back(fd);
        }
    }
    const QString outsidePipe = lib.storage.filePath(QStringLiteral("outside.md"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(outsidePipe).constData(), 0600), 0);
    fifos << outsidePipe;
    const QString note = folder + QStringLiteral("/note.md");
    const QString plain = folder + QStringLiteral("/plain");
    ASSERT_TRUE(writeFile(note, "beside the pipes"));
    ASSERT_TRUE(writeFile(plain, "no extension"));

    FifoReleaser releaser(fifos, std::chrono::seconds(3));
    lib.scan();
    QStringList carded;
    for (const VelmCard& card : lib.host.cards())
        carded << card.filePath.value_or(QString());
    EXPECT_TRUE(carded.contains(note)) << carded.join(u", ").toStdString();
    EXPECT_TRUE(carded.contains(plain)) << carded.join(u", ").toStdString();
    for (const QString& path : specialPaths)
        EXPECT_FALSE(carded.contains(path)) << path.toStdString();
    ASSERT_NE(lib.cardAt(note), nullptr);
    EXPECT_EQ(lib.cardAt(note)->body, QStringLiteral("beside the pipes"));

    // Handed one directly, the readers find no content rather than waiting for one.
    EXPECT_EQ(VelmStore_FileCards::readCardText(folder + QStringLiteral("/pipe.md")), std::nullopt);
    EXPECT_EQ(FileWorkspaceSupport::readWebloc(folder + QStringLiteral("/pipe.webloc")), std::nullopt);
    EXPECT_EQ(DocumentTextExtractor::text(folder + QStringLiteral("/pipe.pdf")), std::nullopt);
    for (const QString& path : specialPaths) {
        const VelmCard card = lib.host.library.fileCards().makeFileCard(path, std::nullopt, {}, false, false);
        EXPECT_NE(card.kind, CardKind::text) << path.toStdString();
        EXPECT_NE(card.kind, CardKind::link) << path.toStdString();
    }
    // Nor is one added from outside: there is nothing to copy.
    const qsizetype before = lib.host.cards().size();
    lib.host.library.addingFiles().importFileAfterWorkspaceReady(outsidePipe, {}, std::nullopt);
    EXPECT_EQ(lib.host.cards().size(), before);
    EXPECT_FALSE(lib.host.notices.isEmpty());

    EXPECT_EQ(releaser.stop(), 0) << "a reader opened a FIFO and blocked on it";
    for (const int fd : sockets)
        ::close(fd);
}

TEST(FileCards, KindsAndSizesFollowTheFile)
{
    TempStorage storage;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        CardKind kind;
        QString title;
        double width, height;
    };
    const QByteArray big(8'000'000, 'a');
    const std::vector<Case> cases{
        {"NOTE.MD", "# Hi\nthere", CardKind::text, QString(), 280, 210},
        {"exact.txt", big, CardKind::text, QString(), 280, 210},
        {"over.txt", big + "a", CardKind::file, QStringLiteral("over.txt"), 280, 160},
        {"latin.txt", "caf\xe9", CardKind::file, QStringLiteral("latin.txt"), 280, 160},
        {"site.webloc", FileWorkspaceSupport::weblocBytes(QStringLiteral("https://example.org/a")), CardKind::link,
         QStringLiteral("site"), 280, 210},
        {"broken.png", "not a picture", CardKind::image, QStringLiteral("broken"), 300, 280},
        {"paper.pdf", "%PDF-1.4", CardKind::file, QStringLiteral("paper.pdf"), 300, 340},
        {"bundle.zip", "PK", CardKind::file, QStringLiteral("bundle.zip"), 280, 160},
        // A page is shown as a page, not opened as a note of its markup.
        {"page.html", "<html><body><p>Hi</p></body></html>", CardKind::file, QStringLiteral("page.html"), 300, 340},
        {"OLD.HTM", "<p>Hi</p>", CardKind::file, QStringLiteral("OLD.HTM"), 300, 340},
    };
    LibraryTestHost host(storage.filePath(QStringLiteral("Data")));
    for (const Case& c : cases) {
        const QString path = storage.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        const VelmCard card = host.library.fileCards().makeFileCard(path, std::nullopt, {10, 20}, false, true);
        EXPECT_EQ(card.kind, c.kind) << c.name;
        EXPECT_EQ(card.title, c.title) << c.name;
        EXPECT_EQ(card.width, c.width) << c.name;
        EXPECT_EQ(card.height, c.height) << c.name;
        EXPECT_EQ(card.tags, QStringList{QStringLiteral("待摆放")}) << c.name;
        EXPECT_TRUE(card.isUnplacedFile.value_or(false)) << c.name;
    }
    const QString link = storage.filePath(QStringLiteral("site.webloc"));
    const VelmCard linkCard = host.library.fileCards().makeFileCard(link, std::nullopt, {}, false, false);
    EXPECT_EQ(linkCard.source, QStringLiteral("example.org"));
    EXPECT_EQ(linkCard.body, QStringLiteral("https://example.org/a"));

    const QString todo = storage.filePath(QStringLiteral("todo.md"));
    writeFile(todo, "water plants\n\n<!-- tivorel:todo -->\n");
    const VelmCard todoCard = host.library.fileCards().makeFileCard(todo, std::nullopt, {}, false, false);
    EXPECT_EQ(todoCard.face, QStringLiteral("todo"));
    EXPECT_EQ(todoCard.body, QStringLiteral("water plants"));
    // The same words at the top are the note's own, not a mark.
    const QString topped = storage.filePath(QStringLiteral("about marks.md"));
    writeFile(topped, "<!-- tivorel:todo -->\nwater plants");
    const VelmCard toppedCard = host.library.fileCards().makeFileCard(topped, std::nullopt, {}, false, false);
    EXPECT_NE(toppedCard.face, QStringLiteral("todo"));
    EXPECT_EQ(toppedCard.body, QStringLiteral("<!-- tivorel:todo -->\nwater plants"));
}

TEST(FolderScan, NewFilesBecomeWaitingCardsAndNothingChangesOnAQuietScan)
{
    ScannedLibrary lib;
    lib.host.viewport = CanvasViewport{0, 0, 1000, 800};
    ASSERT_TRUE(writeFile(lib.defaultFolder() + QStringLiteral("/idea.md"), "an idea"));
    for (const char* ignored : {"AGENTS.md", "CLAUDE.md", ".DS_Store", ".secret.md"})
        writeFile(lib.defaultFolder() + u'/' + QString::fromLatin1(ignored), "x");
    lib.scan();
    ASSERT_EQ(lib.host.cards().size(), 1);
    const VelmCard& card = lib.host.cards().at(0);
    EXPECT_EQ(card.body, QStringLiteral("an idea"));
    EXPECT_TRUE(card.isUnplacedFile.value_or(false));
    EXPECT_EQ(card.x, 670);  // 330 left of the viewport's right edge
    EXPECT_EQ(card.y, 44);
    EXPECT_EQ(lib.host.arrivals.size(), 1);

    const int cardsAssigned = lib.host.cardsAssignments;
    const int boardsAssigned = lib.host.boardsAssignments;
    lib.scan();
    EXPECT_EQ(lib.host.cardsAssignments, cardsAssigned);
    EXPECT_EQ(lib.host.boardsAssignments, boardsAssigned);
    EXPECT_TRUE(lib.host.library.outsideChanges().externalChanges().isEmpty());
}

TEST(FolderScan, FoundPagesBecomeFileCardsWhilePagesKeptAsTextCardsStayText)
{
    ScannedLibrary lib;
    // A library from before pages had their own cards holds an HTML file as a text card; its
    // person may have edited it as text, so a scan leaves that card as it is.
    const QString kept = lib.defaultFolder() + QStringLiteral("/kept.html");
    ASSERT_TRUE(writeFile(kept, "<p>kept</p>"));
    VelmCard old;
    old.kind = CardKind::text;
    old.filePath = kept;
    old.body = QStringLiteral("<p>kept</p>");
    old.fileResourceIdentifier = FileWorkspaceSupport::resourceIdentifier(kept);
    old.fileModifiedAt = fromDateTime(QFileInfo(kept).lastModified());
    lib.host.setCards({old});

    const QString found = lib.defaultFolder() + QStringLiteral("/found.html");
    ASSERT_TRUE(writeFile(found, "<html><body><p>found</p></body></html>"));
    lib.scan();

    ASSERT_EQ(lib.host.cards().size(), 2);
    const VelmCard* page = lib.cardAt(found);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kind, CardKind::file);
    EXPECT_EQ(page->title, QStringLiteral("found.html"));
    const VelmCard* text = lib.cardAt(kept);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind, CardKind::text);
    EXPECT_EQ(text->body, QStringLiteral("<p>kept</p>"));
}

TEST(FolderScan, FoldersBecomeCanvasesAndRenamedFilesKeepTheirCards)
{
    ScannedLibrary lib;
    QDir().mkpath(lib.root + QStringLiteral("/Projects/Garden"));
    lib.scan();
    lib.scan();  // sub-canvases are adopted on the scan after their parent
    ASSERT_EQ(lib.host.boards().size(), 2);
    const VelmBoard projects = lib.host.boards().at(0);
    EXPECT_EQ(projects.name, QStringLiteral("Projects"));
    EXPECT_EQ(VelmStore_CanvasFolders::readBoardMarker(*projects.folderPath), projects.id);
    EXPECT_EQ(lib.host.boards().at(1).parentID, projects.id);

    const QString before = *projects.folderPath + QStringLiteral("/a.md");
    writeFile(before, "words");
    lib.scan();
    ASSERT_EQ(lib.host.cards().size(), 1);
    const QUuid id = lib.host.cards().at(0).id;
    const QString after = *projects.folderPath + QStringLiteral("/b.md");
    ASSERT_TRUE(QFile::rename(before, after));
    lib.scan();
    ASSERT_EQ(lib.host.cards().size(), 1);
    EXPECT_EQ(lib.host.cards().at(0).id, id);
    EXPECT_EQ(lib.host.cards().at(0).filePath, after);
    EXPECT_TRUE(lib.host.library.outsideChanges().externalChanges().isEmpty());
}

TEST(FolderScan, OutsideEditsAndRemovalsAreRecorded)
{
    ScannedLibrary lib;
    const QString note = lib.defaultFolder() + QStringLiteral("/note.md");
    const QString picture = lib.defaultFolder() + QStringLiteral("/pic.png");
    const QString empty = lib.defaultFolder() + QStringLiteral("/empty.md");
    writeFile(note, "# First\nversion one");
    writeFile(picture, "png");
    writeFile(empty, "");
    writeFile(lib.defaultFolder() + QStringLiteral("/stays.txt"), "so the folder is not emptied");
    lib.scan();
    ASSERT_EQ(lib.host.cards().size(), 4);
    const QUuid noteID = lib.cardAt(note)->id;

    writeFile(note, "---\nedited-by: someone\n---\nversion two");
    touchLater(note);
    lib.scan();
    EXPECT_EQ(lib.cardAt(note)->body, QStringLiteral("---\nedited-by: someone\n---\nversion two"));
    auto changes = lib.host.library.outsideChanges().externalChanges();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).kind, ExternalFileChange::Kind::changed);
    EXPECT_EQ(changes.at(0).before, QStringLiteral("# First\nversion one"));
    EXPECT_EQ(changes.at(0).beforeTitle, QStringLiteral("First"));
    lib.scan();
    EXPECT_EQ(lib.host.library.outsideChanges().externalChanges().size(), 1);

    QFile::remove(note);
    QFile::remove(picture);
    QFile::remove(empty);
    lib.scan();
    changes = lib.host.library.outsideChanges().externalChanges();
    ASSERT_EQ(changes.size(), 2);  // the empty note is only marked missing
    EXPECT_EQ(changes.at(0).kind, ExternalFileChange::Kind::removed);
    EXPECT_EQ(changes.at(0).before, QStringLiteral("# First\nversion one"));  // from before the first change
    EXPECT_EQ(changes.at(1).kind, ExternalFileChange::Kind::removedFile);
    EXPECT_EQ(changes.at(1).beforeTitle, QStringLiteral("pic"));
    EXPECT_TRUE(lib.cardAt(note)->fileIsMissing.value_or(false));
    EXPECT_TRUE(lib.cardAt(empty)->fileIsMissing.value_or(false));

    // Putting the text back writes the file again and ends the record.
    lib.host.library.outsideChanges().restoreExternalChange(noteID);
    EXPECT_TRUE(QFileInfo::exists(note));
    EXPECT_EQ(lib.host.card(noteID)->body, QStringLiteral("# First\nversion one"));
    EXPECT_FALSE(lib.host.card(noteID)->fileIsMissing.value_or(true));
    EXPECT_EQ(lib.host.library.outsideChanges().externalChanges().size(), 1);
    lib.host.library.outsideChanges().restoreExternalChange(lib.host.library.outsideChanges().externalChanges().at(0).card);
    EXPECT_EQ(lib.host.library.outsideChanges().externalChanges().size(), 1);  // a file record cannot be restored
}

TEST(OutsideChanges, RestoreKeepsTheOutsideVersionFirstOrDoesNotGoOn)
{
    ScannedLibrary lib;
    const QString note = lib.defaultFolder() + QStringLiteral("/note.md");
    writeFile(note, "mine");
    writeFile(lib.defaultFolder() + QStringLiteral("/stays.txt"), "so the folder is not emptied");
    lib.scan();
    const QUuid noteID = lib.cardAt(note)->id;
    writeFile(note, "theirs");
    touchLater(note);
    lib.scan();
    ASSERT_EQ(lib.host.library.outsideChanges().externalChanges().size(), 1);

    // The place for the kept copy cannot be made: nothing is written over.
    const QString replaced = lib.host.dataFolder() + QStringLiteral("/Replaced");
    writeFile(replaced, "a file where the folder should be");
    lib.host.library.outsideChanges().restoreExternalChange(noteID);
    EXPECT_EQ(test::contents(note), QByteArray("theirs"));
    EXPECT_EQ(lib.host.card(noteID)->body, QStringLiteral("theirs"));
    EXPECT_EQ(lib.host.library.outsideChanges().externalChanges().size(), 1);
    ASSERT_FALSE(lib.host.notices.isEmpty());

    // With the copy kept, the restore goes on.
    QFile::remove(replaced);
    lib.host.library.outsideChanges().restoreExternalChange(noteID);
    EXPECT_EQ(lib.host.card(noteID)->body, QStringLiteral("mine"));
    EXPECT_TRUE(lib.host.library.outsideChanges().externalChanges().isEmpty());
    const QStringList kept = QDir(replaced).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(test::contents(replaced + u'/' + kept[0] + QStringLiteral("/note.md")), QByteArray("theirs"));
}

TEST(FolderScan, AFolderEmptiedFromOutsideRaisesTheEmptiedStateInsteadOfRemovals)
{
    ScannedLibrary lib;
    for (int i = 0; i < 3; ++i)
        writeFile(lib.defaultFolder() + QStringLiteral("/n%1.md").arg(i), "text");
    lib.scan();
    ASSERT_EQ(lib.host.cards().size(), 3);
    for (int i = 0; i < 3; ++i)
        QFile::remove(lib.defaultFolder() + QStringLiteral("/n%1.md").arg(i));
    lib.scan();
    EXPECT_TRUE(lib.host.library.folderScan().libraryLooksEmptied());
    EXPECT_TRUE(lib.host.library.folderScan().emptiedFolders().contains(lib.defaultFolder()));
    EXPECT_TRUE(lib.host.library.outsideChanges().externalChanges().isEmpty());
    for (const VelmCard& card : lib.host.cards())
        EXPECT_FALSE(card.fileIsMissing.value_or(false));
    EXPECT_EQ(lib.host.library.outsideChanges().emptiedCanvasNames(), QStringList{QStringLiteral("随手放")});

    // Nothing is written while the library looks emptied; the change waits for the folder.
    lib.host.library.textCardFiles().scheduleTextFileWrite(lib.host.cards().at(0));
    EXPECT_TRUE(lib.host.library.textCardFiles().hasPendingWrite(lib.host.cards().at(0).id));
    EXPECT_FALSE(QFileInfo::exists(*lib.host.cards().at(0).filePath));

    writeFile(lib.defaultFolder() + QStringLiteral("/n0.md"), "back");
    lib.scan();
    EXPECT_FALSE(lib.host.library.folderScan().libraryLooksEmptied());
}

TEST(FolderScan, ShelfRowsKeepClearOfCardsAndWrap)
{
    VelmStore_FolderScan::UnplacedShelf shelf{.originX = 0, .originY = 0, .rowWidth = 1000};
    shelf.obstacles << QRectF(300, 0, 100, 100);
    EXPECT_EQ(shelf.place(280, 160), QPointF(432, 0));  // past the obstacle with 32 to spare
    EXPECT_EQ(shelf.place(280, 100), QPointF(0, 184));    // no room left: a row below the tallest card
    EXPECT_EQ(shelf.place(280, 100), QPointF(304, 184));  // 24 apart
}

TEST(OutsideChanges, SameWordsAndUnreadableListIsKeptAside)
{
    EXPECT_TRUE(VelmStore_OutsideChanges::sameWords(QStringLiteral("---\na: 1\n---\nwords\n\n"), QStringLiteral("words")));
    EXPECT_FALSE(VelmStore_OutsideChanges::sameWords(QStringLiteral("words"), QStringLiteral("other words")));

    TempStorage storage;
    const QString data = storage.filePath(QStringLiteral("Data"));
    writeFile(data + QStringLiteral("/external-changes.json"), "[{\"card\":\"x\",\"kind\":\"strange\"}]");
    LibraryTestHost host(data);
    host.library.outsideChanges().loadExternalChanges();
    EXPECT_TRUE(host.library.outsideChanges().externalChanges().isEmpty());
    host.library.outsideChanges().noteExternalChange(
        {.card = QUuid::createUuid(), .path = QStringLiteral("/x"), .kind = ExternalFileChange::Kind::removedFile});
    const QStringList kept = QDir(data).entryList({QStringLiteral("external-changes-corrupt-*")});
    EXPECT_EQ(kept.size(), 1);
}

TEST(FolderWatching, FilesDroppedEditedAndDeletedWhileRunningReachTheCards)
{
    ScannedLibrary lib;
    QSignalSpy scans(&lib.host.library.folderWatching(), &VelmStore_FolderWatching::folderScanRan);
    const QString note = lib.defaultFolder() + QStringLiteral("/dropped.md");
    writeFile(note, "dropped in");
    EXPECT_TRUE(QTest::qWaitFor([&] { return lib.cardAt(note) != nullptr; }, 3000));

    writeFile(note, "edited outside");
    touchLater(note);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lib.cardAt(note) && lib.cardAt(note)->body == u"edited outside"; }, 3000));
    EXPECT_EQ(lib.host.library.outsideChanges().externalChanges().size(), 1);

    QFile::remove(note);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lib.cardAt(note) && lib.cardAt(note)->fileIsMissing.value_or(false); }, 3000));
    EXPECT_EQ(lib.host.library.outsideChanges().externalChanges().at(0).kind, ExternalFileChange::Kind::removed);
}

TEST(FolderWatching, TheAppsOwnWritesStartNoScan)
{
    ScannedLibrary lib;
    VelmCard card{.body = QStringLiteral("first")};
    lib.host.library.textCardFiles().writeTextCardFile(card, std::nullopt, QStringLiteral("note"));
    lib.host.setCards({card});
    lib.scan();  // the new file is known and its folder listing remembered
    QSignalSpy scans(&lib.host.library.folderWatching(), &VelmStore_FolderWatching::folderScanRan);
    QSignalSpy weighed(&lib.host.library.folderWatching(), &VelmStore_FolderWatching::folderReportsWeighed);

    card.body = QStringLiteral("typed more");
    lib.host.setCards({card});
    lib.host.library.textCardFiles().scheduleTextFileWrite(card);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lib.host.library.textCardFiles().hasPendingWrite(card.id); }, 3000));
    // The watchers report the folder; the decision finds only the app's own write.
    ASSERT_TRUE(weighed.wait(3000));
    EXPECT_EQ(weighed.first().at(0).toBool(), false);
    EXPECT_EQ(scans.size(), 0);

    writeFile(lib.defaultFolder() + QStringLiteral("/other.md"), "outside");
    ASSERT_TRUE(scans.wait(3000));
    EXPECT_EQ(weighed.last().at(0).toBool(), true);
}

}  // namespace
}  // namespace tivorel
