#include "store/records/CanvasViewState.h"

#include "store/persistence/BoardKeyedFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace tivorel {
namespace {

using test::contents;
using test::put;

TEST(BoardKey, IsUpperCaseIdOrDefault)
{
    EXPECT_EQ(boardKey(std::nullopt), QStringLiteral("default"));
    EXPECT_EQ(boardKey(QUuid::fromString(QStringLiteral("a1b2c3d4-0000-4000-8000-0000000000aa"))),
              QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000AA"));
}

TEST(ViewStatesFile, RoundTripsAndKeepsAStoredFalse)
{
    test::TempStorage storage;
    ViewStatesFile file(storage.filePath(QStringLiteral("view-states.json")));
    const ViewStates states{
        {QStringLiteral("default"), CanvasViewState{1520, 880, 1, true}},
        {QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000AA"), CanvasViewState{10, 20, 0.5, false}},
        {QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000BB"), CanvasViewState{-3.25, 0, 2, std::nullopt}},
    };
    ASSERT_TRUE(file.save(states).ok());
    EXPECT_EQ(file.load(), states);
    const QJsonObject written = QJsonDocument::fromJson(contents(file.path())).object();
    EXPECT_EQ(written.value(QStringLiteral("default")).toObject(),
              (QJsonObject{{QStringLiteral("x"), 1520}, {QStringLiteral("y"), 880}, {QStringLiteral("zoom"), 1},
                           {QStringLiteral("holdsTheMiddle"), true}}));
    EXPECT_EQ(written.value(QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000AA")).toObject().value(QStringLiteral("holdsTheMiddle")),
              QJsonValue(false));
    EXPECT_FALSE(written.value(QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000BB")).toObject().contains(QStringLiteral("holdsTheMiddle")));
}

TEST(ViewStatesFile, AnyBadValueReadsAsNoViewStatesAndIsKeptBeforeTheNextSave)
{
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"one value lacks zoom", R"({"default":{"x":1,"y":2,"zoom":1},"A":{"x":1,"y":2}})"},
        {"not an object", "[]"},
        {"not JSON", "{"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        test::TempStorage storage;
        const QString path = storage.filePath(QStringLiteral("view-states.json"));
        put(path, bytes);
        ViewStatesFile file(path);
        EXPECT_TRUE(file.load().isEmpty());
        EXPECT_EQ(contents(path), bytes);  // reading never touches it

        ASSERT_TRUE(file.save({{QStringLiteral("default"), CanvasViewState{}}}).ok());
        const QStringList kept = QDir(storage.path()).entryList({QStringLiteral("view-states-corrupt-*.json")});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(contents(storage.filePath(kept.first())), bytes);
    }
}

TEST(ViewStatesFile, ANonFiniteValueWritesNothingAndFails)
{
    test::TempStorage storage;
    ViewStatesFile file(storage.filePath(QStringLiteral("view-states.json")));
    ASSERT_TRUE(file.save({{QStringLiteral("default"), CanvasViewState{}}}).ok());
    const QByteArray before = contents(file.path());
    const auto result = file.save({{QStringLiteral("default"), CanvasViewState{std::numeric_limits<double>::infinity(), 0, 1, {}}}});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(contents(file.path()), before);
}

TEST(BoardKeyedFile, RoundTripsLayoutStates)
{
    test::TempStorage storage;
    BoardKeyedFile<BoardLayoutState> file(storage.filePath(QStringLiteral("layout-states.json")));
    const LayoutStates states{
        {QStringLiteral("default"),
         BoardLayoutState{true, {{QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"), StoredCardPosition{40, 308.5}}}}},
        {QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000AA"), BoardLayoutState{false, {}}},
    };
    ASSERT_TRUE(file.save(states).ok());
    EXPECT_EQ(file.load(), states);
    // Both keys are required, an empty map included.
    EXPECT_FALSE(BoardLayoutState::fromJson(QJsonObject{{QStringLiteral("isTidied"), false}}));
}

}  // namespace
}  // namespace tivorel
