#include "tests/store/library/LibraryTestHost.h"

#include "app/Localization.h"

#include "relations/TodoCardMarker.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FileCards.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::writeFile;
using test::contents;

using test::LibraryTestHost;
using test::TempStorage;

struct Library
{
    TempStorage storage;
    LibraryTestHost host{storage.filePath(QStringLiteral("Data"))};
    QString root = storage.libraryRoot();

    Library()
    {
        host.library.useExplicitRoot(root);
        host.library.canvasFolders().materializeAllBoardFoldersAndMigrate();
    }
    QString defaultFolder() const { return *host.library.canvasFolders().boardFolderURL(std::nullopt); }
    QUuid addBoard(const QString& name, std::optional<QUuid> parent = std::nullopt)
    {
        QList<VelmBoard> boards = host.boards();
        boards << VelmBoard::make(QUuid::createUuid(), name, parent);
        host.setBoards(boards);
        return boards.constLast().id;
    }
};

TEST(TodoCardMarker, FileTextAndStrip)
{
    struct Case
    {
        const char* name;
        QString body;
        bool todo;
        QString file;
    };
    const QString marker = QStringLiteral("<!-- tivorel:todo -->");
    const std::vector<Case> cases{
        {"plain body unchanged", QStringLiteral("a\n"), false, QStringLiteral("a\n")},
        {"to-do drops one trailing newline", QStringLiteral("buy milk\n"), true, QStringLiteral("buy milk\n\n") + marker},
        {"empty to-do is the marker alone", QString(), true, marker},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TodoCardMarker::file(c.body, c.todo), c.file) << c.name;
        const auto stripped = TodoCardMarker::strip(c.file);
        EXPECT_EQ(stripped.wasTodo, c.todo) << c.name;
        if (c.todo) {
            EXPECT_EQ(stripped.text, QString(c.body).remove(QRegularExpression(QStringLiteral("\n$")))) << c.name;
        }
    }
    // Only the last line marks a file; the words elsewhere are the person's own.
    struct Read
    {
        const char* name;
        QString file;
        bool todo;
        QString text;
    };
    const std::vector<Read> reads{
        {"blank lines after the marker", QStringLiteral("water plants\n\n") + marker + QStringLiteral("\n\n \t\n"), true,
         QStringLiteral("water plants")},
        {"an indented marker", QStringLiteral("water plants\n\n   ") + marker, true, QStringLiteral("water plants")},
        {"written with CRLF", QStringLiteral("water plants\r\n\r\n") + marker + QStringLiteral("\r\n"), true,
         QStringLiteral("water plants\r")},
        {"the marker alone", marker, true, QString()},
        {"a marker first", marker + QStringLiteral("\nwater plants"), false, marker + QStringLiteral("\nwater plants")},
        {"a marker in the middle", QStringLiteral("a\n") + marker + QStringLiteral("\nb"), false,
         QStringLiteral("a\n") + marker + QStringLiteral("\nb")},
        {"other spacing in the comment", QStringLiteral("a\n\n<!--tivorel:todo-->"), false,
         QStringLiteral("a\n\n<!--tivorel:todo-->")},
        {"an escaped to-do stays escaped", QStringLiteral("\\- [ ] not a box\n\n") + marker, true,
         QStringLiteral("\\- [ ] not a box")},
    };
    for (const Read& r : reads) {
        const auto stripped = TodoCardMarker::strip(r.file);
        EXPECT_EQ(stripped.wasTodo, r.todo) << r.name;
        EXPECT_EQ(stripped.text, r.text) << r.name;
    }
}

TEST(TextCardFiles, UntitledNoteNamesAndDisplayName)
{
    const std::vector<std::pair<QString, bool>> names{
        {QStringLiteral("/l/未命名文字 2.md"), true},      {QStringLiteral("/l/Untitled note 12.txt"), true},
        {QStringLiteral("/l/未命名文字.md"), true},        {QStringLiteral("/l/Untitled note2.md"), false},
        {QStringLiteral("/l/Untitled note .md"), false}, {QStringLiteral("/l/My untitled note.md"), false},
    };
    for (const auto& [path, untitled] : names)
        EXPECT_EQ(VelmStore_TextCardFiles::isUntitledNoteFile(path), untitled) << path.toStdString();

    VelmCard card{.body = QStringLiteral("\nsecond line")};
    EXPECT_EQ(VelmStore_TextCardFiles::textCardDisplayName(card), L(QStringLiteral("无标题页面")));
    card.body = QString(50, u'x');
    EXPECT_EQ(VelmStore_TextCardFiles::textCardDisplayName(card), QString(36, u'x'));
}

TEST(CanvasFolders, MarkerReading)
{
    TempStorage storage;
    const QUuid id = QUuid::createUuid();
    const std::vector<std::pair<QByteArray, std::optional<QUuid>>> cases{
        {id.toString(QUuid::WithoutBraces).toUpper().toUtf8(), id},
        {"  " + id.toString(QUuid::WithoutBraces).toUtf8() + "\n", id},
        {"default", std::nullopt},
        {"garbage", std::nullopt},
        {"\xff\xfe", std::nullopt},
    };
    for (const auto& [bytes, expected] : cases) {
        ASSERT_TRUE(writeFile(storage.filePath(QStringLiteral(".kestrune-board")), bytes));
        EXPECT_EQ(VelmStore_CanvasFolders::readBoardMarker(storage.path()), expected) << bytes.toStdString();
    }
    EXPECT_EQ(VelmStore_CanvasFolders::readBoardMarker(storage.filePath(QStringLiteral("none"))), std::nullopt);
}

TEST(CanvasFolders, EveryCanvasGetsItsOwnFolderAndMarkerInsideTheLibrary)
{
    Library lib;
    const QUuid a = lib.addBoard(QStringLiteral("a/b: c"));
    const QUuid twin1 = lib.addBoard(QStringLiteral("Plans"));
    const QUuid twin2 = lib.addBoard(QStringLiteral("Plans"));
    const QUuid blank = lib.addBoard(QStringLiteral("/"));
    const QUuid sub = lib.addBoard(QStringLiteral("Inner"), a);
    const QUuid climber = lib.addBoard(QStringLiteral(".."));
    lib.host.library.canvasFolders().materializeAllBoardFoldersAndMigrate();

    EXPECT_EQ(*lib.host.board(a)->folderPath, lib.root + QStringLiteral("/a-b- c"));
    EXPECT_EQ(*lib.host.board(twin1)->folderPath, lib.root + QStringLiteral("/Plans"));
    EXPECT_EQ(*lib.host.board(twin2)->folderPath, lib.root + QStringLiteral("/Plans 2"));
    EXPECT_EQ(*lib.host.board(blank)->folderPath, QString(lib.root + u'/' + L(QStringLiteral("未命名画布"))));
    EXPECT_EQ(*lib.host.board(sub)->folderPath, lib.root + QStringLiteral("/a-b- c/Inner"));
    EXPECT_TRUE(lib.host.board(climber)->folderPath->startsWith(lib.root + u'/'));
    for (const VelmBoard& board : lib.host.boards())
        EXPECT_EQ(VelmStore_CanvasFolders::readBoardMarker(*board.folderPath), board.id) << board.name.toStdString();
    EXPECT_EQ(contents(lib.defaultFolder() + QStringLiteral("/.kestrune-board")), QByteArray("default"));
}

TEST(CanvasFolders, CreateFolderNumbersTakenNamesAndAdoptsOnlyUnclaimedFolders)
{
    Library lib;
    const QUuid first = lib.addBoard(QStringLiteral("Trip"));
    lib.host.library.canvasFolders().materializeAllBoardFoldersAndMigrate();
    auto& folders = lib.host.library.canvasFolders();

    const VelmBoard second = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Trip"));
    EXPECT_EQ(folders.createFolder(second, false), lib.root + QStringLiteral("/Trip 2"));
    // The folder holds an existing canvas's marker: it is not adopted even when asked to.
    EXPECT_EQ(folders.createFolder(second, true), lib.root + QStringLiteral("/Trip 3"));

    QDir().mkpath(lib.root + QStringLiteral("/Bin"));
    const VelmBoard bin = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Bin"));
    EXPECT_EQ(folders.createFolder(bin, true), lib.root + QStringLiteral("/Bin"));
    EXPECT_NE(first, bin.id);
}

TEST(CanvasFolders, RenameRewritesStoredPathsBelowTheFolderOnly)
{
    Library lib;
    const QUuid trip = lib.addBoard(QStringLiteral("Trip"));
    const QUuid tripper = lib.addBoard(QStringLiteral("Tripper"));
    const QUuid sub = lib.addBoard(QStringLiteral("Day 1"), trip);
    lib.host.library.canvasFolders().materializeAllBoardFoldersAndMigrate();
    const QString oldFolder = lib.root + QStringLiteral("/Trip");
    lib.host.setCards({VelmCard{.kind = CardKind::image, .boardID = trip, .filePath = oldFolder + QStringLiteral("/p.png")},
                       VelmCard{.boardID = tripper, .filePath = lib.root + QStringLiteral("/Tripper/n.md")}});

    auto& folders = lib.host.library.canvasFolders();
    EXPECT_FALSE(folders.renameFolder(oldFolder, lib.root + QStringLiteral("/Tripper")));
    EXPECT_EQ(lib.host.notices.constLast(), L(QStringLiteral("无法重命名：已经有一个叫这个名字的文件夹了。")));

    ASSERT_TRUE(folders.renameFolder(oldFolder, lib.root + QStringLiteral("/Journey")));
    EXPECT_EQ(*lib.host.board(trip)->folderPath, lib.root + QStringLiteral("/Journey"));
    EXPECT_EQ(*lib.host.board(sub)->folderPath, lib.root + QStringLiteral("/Journey/Day 1"));
    EXPECT_EQ(*lib.host.board(tripper)->folderPath, lib.root + QStringLiteral("/Tripper"));
    EXPECT_EQ(*lib.host.cards().at(0).filePath, lib.root + QStringLiteral("/Journey/p.png"));
    EXPECT_EQ(lib.host.cards().at(0).body, lib.root + QStringLiteral("/Journey/p.png"));
    EXPECT_EQ(*lib.host.cards().at(1).filePath, lib.root + QStringLiteral("/Tripper/n.md"));

    // A folder deleted outside: the new one is made and the rename counts as done.
    EXPECT_TRUE(folders.renameFolder(lib.root + QStringLiteral("/Gone"), lib.root + QStringLiteral("/Back")));
    EXPECT_TRUE(QFileInfo(lib.root + QStringLiteral("/Back")).isDir());
    // Never out of the library.
    EXPECT_FALSE(folders.renameFolder(lib.root + QStringLiteral("/Journey"), lib.storage.filePath(QStringLiteral("Out"))));
}

TEST(TextCardFiles, NewCardsGetTheirFileAndUntitledNotesAreNamedAfterTheirWords)
{
    Library lib;
    auto& files = lib.host.library.textCardFiles();
    VelmCard card{.body = QString()};
    files.writeTextCardFile(card, std::nullopt, QStringLiteral("未命名文字"));
    ASSERT_TRUE(card.filePath);
    EXPECT_EQ(QFileInfo(*card.filePath).fileName(), QStringLiteral("未命名文字.md"));

    writeFile(lib.defaultFolder() + QStringLiteral("/Plan for May.md"), "taken");
    card.body = QStringLiteral("## Plan for May\nbook tickets");
    lib.host.setCards({card});
    files.scheduleTextFileWrite(card);  // still pending: the rename writes it first
    files.nameUntitledFileAfterItsWords(card.id);
    const VelmCard& renamed = lib.host.cards().at(0);
    EXPECT_EQ(QFileInfo(*renamed.filePath).fileName(), QStringLiteral("Plan for May 2.md"));
    EXPECT_EQ(contents(*renamed.filePath), card.body.toUtf8());
    EXPECT_TRUE(files.ownTextWrites().contains(*renamed.filePath));

    VelmCard blank{.body = QStringLiteral("   \nwords later")};
    files.writeTextCardFile(blank, std::nullopt, QStringLiteral("未命名文字"));
    lib.host.setCards({blank});
    files.nameUntitledFileAfterItsWords(blank.id);
    EXPECT_TRUE(VelmStore_TextCardFiles::isUntitledNoteFile(*lib.host.cards().at(0).filePath)
                || lib.host.cards().at(0).filePath == blank.filePath);

    // A note the card only refers to keeps its owner's file name.
    VelmCard referenced{.body = QStringLiteral("Their words")};
    files.writeTextCardFile(referenced, std::nullopt, QStringLiteral("未命名文字"));
    referenced.isExternalFileReference = true;
    lib.host.setCards({referenced});
    files.nameUntitledFileAfterItsWords(referenced.id);
    EXPECT_EQ(lib.host.cards().at(0).filePath, referenced.filePath);
    EXPECT_TRUE(QFileInfo::exists(*referenced.filePath));
}

TEST(TextCardFiles, ScheduledWritesCollapseAndRecordTheOwnWrite)
{
    Library lib;
    auto& files = lib.host.library.textCardFiles();
    VelmCard card{.body = QStringLiteral("one"), .face = QStringLiteral("todo")};
    files.writeTextCardFile(card, std::nullopt, QStringLiteral("note"));
    lib.host.setCards({card});
    for (const char* text : {"two", "three\n"}) {
        card.body = QString::fromUtf8(text);
        files.scheduleTextFileWrite(card);
    }
    EXPECT_TRUE(files.hasPendingWrite(card.id));
    const QByteArray expected = "three\n\n<!-- tivorel:todo -->";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !files.hasPendingWrite(card.id); }, 3000));
    EXPECT_EQ(contents(*card.filePath), expected);
    EXPECT_TRUE(files.ownTextWrites().contains(*card.filePath));

    VelmCard link{.kind = CardKind::link, .filePath = lib.defaultFolder() + QStringLiteral("/x.webloc")};
    files.scheduleTextFileWrite(link);
    EXPECT_FALSE(files.hasPendingWrite(link.id));
}

TEST(TextCardFiles, AFailedWriteShowsTheNoticeAndKeepsTheCard)
{
    Library lib;
    auto& files = lib.host.library.textCardFiles();
    VelmCard card{.body = QStringLiteral("text"),
                  .filePath = lib.root + QStringLiteral("/gone/also-gone/\n/note.md")};
    QFile blocker(lib.root + QStringLiteral("/gone"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    lib.host.setCards({card});
    files.scheduleTextFileWrite(card);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !files.hasPendingWrite(card.id); }, 3000));
    ASSERT_FALSE(lib.host.notices.isEmpty());
    EXPECT_TRUE(lib.host.notices.constLast().contains(QStringLiteral("note.md")));
    EXPECT_EQ(lib.host.cards().at(0).body, QStringLiteral("text"));
}

}  // namespace
}  // namespace tivorel
