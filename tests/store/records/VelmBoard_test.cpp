#include "store/records/VelmBoard.h"

#include "store/persistence/BoardsFile.h"
#include "tests/store/records/RecordTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace tivorel {
namespace {
using test::with;

using test::contents;
using test::put;

const QString kBoardID = QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000AA");
const QString kOtherID = QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000BB");

QJsonObject minimal()
{
    return QJsonObject{{QStringLiteral("id"), kBoardID}, {QStringLiteral("name"), QStringLiteral("读书")}};
}

TEST(VelmBoardJson, MinimalRecordReadsAsAnUnpinnedCanvasAndWritesFourKeys)
{
    const auto board = VelmBoard::fromJson(minimal());
    ASSERT_TRUE(board);
    EXPECT_EQ(*board, VelmBoard::make(QUuid::fromString(kBoardID), QStringLiteral("读书")));
    EXPECT_EQ(board->toJson(), with(with(minimal(), QStringLiteral("role"), QStringLiteral("canvas")),
                                    QStringLiteral("isPinned"), false));
}

TEST(VelmBoardJson, StrictAndLenientKeys)
{
    struct Case
    {
        const char* name;
        QJsonObject input;
        bool reads;
        std::function<void(const VelmBoard&)> check = {};
    };
    const QJsonObject icon{{QStringLiteral("symbol"), QStringLiteral("folder")}, {QStringLiteral("tint"), QStringLiteral("red")}};
    const std::vector<Case> cases = {
        {"name missing", QJsonObject{{QStringLiteral("id"), kBoardID}}, false},
        {"id not an identifier", with(minimal(), QStringLiteral("id"), 5), false},
        {"parentID not an identifier", with(minimal(), QStringLiteral("parentID"), QStringLiteral("x")), false},
        {"folderPath a number", with(minimal(), QStringLiteral("folderPath"), 1), false},
        {"unknown role", with(minimal(), QStringLiteral("role"), QStringLiteral("archive")), true,
         [](const VelmBoard& b) { EXPECT_EQ(b.role, VelmBoard::Role::canvas); }},
        {"role a number", with(minimal(), QStringLiteral("role"), 3), true,
         [](const VelmBoard& b) { EXPECT_EQ(b.role, VelmBoard::Role::canvas); }},
        {"known role", with(minimal(), QStringLiteral("role"), QStringLiteral("recentlyDeleted")), true,
         [](const VelmBoard& b) { EXPECT_EQ(b.role, VelmBoard::Role::recentlyDeleted); }},
        {"isPinned null", with(minimal(), QStringLiteral("isPinned"), QJsonValue::Null), true,
         [](const VelmBoard& b) { EXPECT_FALSE(b.isPinned); }},
        {"isPinned text", with(minimal(), QStringLiteral("isPinned"), QStringLiteral("yes")), false},
        {"legacy instruction key", with(minimal(), QStringLiteral("openedForInstruction"), kOtherID), true,
         [](const VelmBoard& b) {
             EXPECT_EQ(b.originInstructionID, QUuid::fromString(kOtherID));
             EXPECT_FALSE(b.toJson().contains(QStringLiteral("openedForInstruction")));
             EXPECT_EQ(b.toJson().value(QStringLiteral("originInstructionID")).toString(), kOtherID);
         }},
        {"both instruction keys",
         with(with(minimal(), QStringLiteral("openedForInstruction"), kOtherID), QStringLiteral("originInstructionID"), kBoardID),
         true, [](const VelmBoard& b) { EXPECT_EQ(b.originInstructionID, QUuid::fromString(kBoardID)); }},
        {"legacy key a number", with(minimal(), QStringLiteral("openedForInstruction"), 7), true,
         [](const VelmBoard& b) { EXPECT_FALSE(b.originInstructionID); }},
        {"originInstructionID a number", with(with(minimal(), QStringLiteral("openedForInstruction"), kOtherID),
                                              QStringLiteral("originInstructionID"), 5),
         false},
        {"bad appearance, icon and origin", with(with(with(minimal(), QStringLiteral("appearance"), QStringLiteral("neon")),
                                                      QStringLiteral("icon"), QJsonObject{}),
                                                 QStringLiteral("importedFrom"), QJsonObject{{QStringLiteral("author"), 1}}),
         true,
         [](const VelmBoard& b) {
             EXPECT_FALSE(b.appearance);
             EXPECT_FALSE(b.icon);
             EXPECT_FALSE(b.importedFrom);
             EXPECT_EQ(b.name, QStringLiteral("读书"));
         }},
        {"bad createdAt alone", with(with(minimal(), QStringLiteral("createdAt"), QStringLiteral("today")),
                                     QStringLiteral("linesAlwaysShown"), true),
         true,
         [](const VelmBoard& b) {
             EXPECT_FALSE(b.createdAt);
             EXPECT_EQ(b.linesAlwaysShown, true);
         }},
        {"linesAlwaysShown false is kept", with(minimal(), QStringLiteral("linesAlwaysShown"), false), true,
         [](const VelmBoard& b) {
             EXPECT_EQ(b.linesAlwaysShown, false);
             EXPECT_EQ(b.toJson().value(QStringLiteral("linesAlwaysShown")), QJsonValue(false));
         }},
        {"symbol icon", with(minimal(), QStringLiteral("icon"), icon), true,
         [](const VelmBoard& b) { EXPECT_EQ(b.icon, BoardIcon::symbol(QStringLiteral("folder"), BoardTint::red)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto board = VelmBoard::fromJson(c.input);
        ASSERT_EQ(board.has_value(), c.reads);
        if (board && c.check)
            c.check(*board);
    }
}

TEST(VelmBoard, AbsentAndFalseAreDifferentBoards)
{
    VelmBoard a = VelmBoard::make(QUuid::fromString(kBoardID), QStringLiteral("a"));
    VelmBoard b = a;
    b.appearanceIsAutomatic = false;
    EXPECT_NE(a, b);
}

TEST(BoardIconJson, ReadingRules)
{
    struct Case
    {
        const char* name;
        QJsonObject input;
        std::optional<BoardIcon> expected;
    };
    const auto object = [](std::initializer_list<std::pair<QString, QJsonValue>> members) { return QJsonObject(members); };
    const std::vector<Case> cases = {
        {"symbol with tint", object({{QStringLiteral("symbol"), QStringLiteral("star")}, {QStringLiteral("tint"), QStringLiteral("blue")}}),
         BoardIcon::symbol(QStringLiteral("star"), BoardTint::blue)},
        {"unknown tint", object({{QStringLiteral("symbol"), QStringLiteral("star")}, {QStringLiteral("tint"), QStringLiteral("teal")}}),
         BoardIcon::symbol(QStringLiteral("star"), BoardTint::ink)},
        {"no tint", object({{QStringLiteral("symbol"), QStringLiteral("star")}}), BoardIcon::symbol(QStringLiteral("star"), BoardTint::ink)},
        {"emoji", object({{QStringLiteral("emoji"), QStringLiteral("🌿")}}), BoardIcon::emoji(QStringLiteral("🌿"))},
        {"symbol wins", object({{QStringLiteral("symbol"), QStringLiteral("star")}, {QStringLiteral("emoji"), QStringLiteral("🌿")}}),
         BoardIcon::symbol(QStringLiteral("star"), BoardTint::ink)},
        {"empty", QJsonObject(), std::nullopt},
        {"symbol a number", object({{QStringLiteral("symbol"), 3}}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonError error;
        EXPECT_EQ(BoardIcon::fromJson(c.input, &error), c.expected);
    }
    JsonError error;
    BoardIcon::fromJson(QJsonObject(), &error);
    EXPECT_EQ(error.description(), QStringLiteral("symbol: an icon with nothing in it"));
    EXPECT_EQ(BoardIcon::emoji(QStringLiteral("🌿")).toJson(), (QJsonObject{{QStringLiteral("emoji"), QStringLiteral("🌿")}}));
    EXPECT_EQ(BoardIcon::symbol(QStringLiteral("doc"), BoardTint::ink).toJson().value(QStringLiteral("tint")).toString(),
              QStringLiteral("ink"));
}

// --- the canvas list file

struct BoardsFixture
{
    test::TempStorage storage;
    SaveQueue queue;
    QString primary = storage.filePath(QStringLiteral("boards.json"));
    QString backup = storage.filePath(QStringLiteral("boards.backup.json"));
    BoardsFile file{primary, backup, queue};

    BoardsFixture()
    {
        file.setClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC); });
    }
};

TEST(BoardsFile, LoadFallsBackToTheBackupAndKeepsAnUnreadableListAside)
{
    const QList<VelmBoard> boards{VelmBoard::make(QUuid::fromString(kBoardID), QStringLiteral("a"))};
    const QByteArray good = *BoardsFile::encode(boards);
    {
        BoardsFixture f;
        put(f.primary, "[{\"name\":1}]");
        put(f.backup, good);
        const auto result = f.file.load();
        EXPECT_EQ(result.outcome, BoardsFile::LoadOutcome::restoredFromBackup);
        EXPECT_EQ(result.boards, boards);
    }
    {
        BoardsFixture f;
        put(f.primary, "[{\"name\":1}]");
        const auto result = f.file.load();
        EXPECT_EQ(result.outcome, BoardsFile::LoadOutcome::unreadable);
        ASSERT_TRUE(result.keptAside);
        EXPECT_EQ(QFileInfo(*result.keptAside).fileName(), QStringLiteral("boards-corrupt-2026-03-05T14-07-09Z.json"));
        EXPECT_TRUE(result.boards.isEmpty());
        // The next save replaces it; its bytes are still there to rescue.
        ASSERT_TRUE(f.file.save(boards).ok());
        f.file.waitForPendingWrites();
        EXPECT_EQ(contents(f.primary), good);
        EXPECT_EQ(contents(*result.keptAside), QByteArray("[{\"name\":1}]"));
    }
    {
        BoardsFixture f;
        EXPECT_EQ(f.file.load().outcome, BoardsFile::LoadOutcome::missing);
    }
}

TEST(BoardsFile, SaveWritesBothFilesAndSkipsTheBackupAfterAFailedMainWrite)
{
    BoardsFixture f;
    const QList<VelmBoard> boards{VelmBoard::make(QUuid::fromString(kBoardID), QStringLiteral("a"))};
    ASSERT_TRUE(f.file.save(boards).ok());
    f.file.waitForPendingWrites();
    EXPECT_EQ(contents(f.primary), contents(f.backup));
    EXPECT_EQ(f.file.load().boards, boards);

    QDir().rmdir(f.primary);
    QFile::remove(f.primary);
    QDir().mkdir(f.primary);  // a folder where the file belongs: the write fails
    const QByteArray backupBefore = contents(f.backup);
    std::optional<DataFile::WriteResult> told;
    f.file.onWriteFailed = [&](const DataFile::WriteResult& result) { told = result; };
    EXPECT_TRUE(f.file.save({}).ok());  // only queued
    f.file.waitForPendingWrites();
    ASSERT_TRUE(told.has_value());
    EXPECT_FALSE(told->ok());
    EXPECT_EQ(contents(f.backup), backupBefore);
}

}  // namespace
}  // namespace tivorel
