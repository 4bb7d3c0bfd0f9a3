#include "app/AppComposition.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tivorel {
namespace {

// The app as it ships, on a temporary library: a note dragged from one canvas's folder to
// another's in a file manager stays the same card, now on the canvas it was put in.
TEST(AppEndToEndOutsideMoves, ANoteMovedInAFileManagerFollowsToItsNewCanvas)
{
    test::TempStorage storage;
    auto app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
    const std::optional<QString> root = app->store().library().libraryRoot();
    ASSERT_TRUE(root);
    const QString home = QDir::cleanPath(*root + QStringLiteral("/Home"));
    const QString trips = QDir::cleanPath(*root + QStringLiteral("/Trips"));
    ASSERT_TRUE(QDir().mkpath(trips));
    test::put(home + QStringLiteral("/Packing.md"), "Passport\n");

    auto cardAt = [&](const QString& path) -> std::optional<VelmCard> {
        for (const VelmCard& card : app->store().cards()) {
            if (card.filePath && QDir::cleanPath(*card.filePath) == path)
                return card;
        }
        return std::nullopt;
    };
    auto boardNamed = [&](const QString& name) -> std::optional<QUuid> {
        for (const VelmBoard& board : app->store().boards()) {
            if (board.name == name)
                return board.id;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitUntil([&] { return cardAt(home + QStringLiteral("/Packing.md")) && boardNamed(QStringLiteral("Trips")); }, 8000));
    const VelmCard before = *cardAt(home + QStringLiteral("/Packing.md"));
    const qsizetype cardCount = app->store().cards().size();

    ASSERT_TRUE(QFile::rename(home + QStringLiteral("/Packing.md"), trips + QStringLiteral("/Packing.md")));
    ASSERT_TRUE(test::waitUntil([&] { return cardAt(trips + QStringLiteral("/Packing.md")).has_value(); }, 8000));

    const VelmCard after = *cardAt(trips + QStringLiteral("/Packing.md"));
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.boardID, boardNamed(QStringLiteral("Trips")));
    EXPECT_EQ(after.body, before.body);
    EXPECT_EQ(app->store().cards().size(), cardCount);
    EXPECT_TRUE(app->store().externalChanges().isEmpty());

    app->store().flushPersistence();
    app.reset();
}

}  // namespace
}  // namespace tivorel
