#include "app/BuildIdentity.h"
#include "app/StorageLocation.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tivorel;

namespace {
QProcessEnvironment environmentWith(const QString& storageDir)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TIVOREL_STORAGE_DIR"), storageDir);
    return environment;
}
}  // namespace

TEST(StorageLocation, TildeOverrideIsExpandedAndCreatedWithParents)
{
    const auto folder = StorageLocation::storageOverride(environmentWith(QStringLiteral("~/deep/er/data")));
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, QDir::homePath() + QStringLiteral("/deep/er/data"));
    EXPECT_TRUE(QFileInfo(*folder).isDir());
    EXPECT_EQ(StorageLocation::libraryRootFor(*folder), *folder + QStringLiteral("/Library"));
}

TEST(StorageLocation, EmptyOverrideCountsAsUnset)
{
    EXPECT_FALSE(StorageLocation::storageOverride(environmentWith(QString())).has_value());
    EXPECT_FALSE(StorageLocation::storageOverride(QProcessEnvironment()).has_value());
    EXPECT_EQ(StorageLocation::dataFolder(QProcessEnvironment()), StorageLocation::defaultDataFolder());
    EXPECT_TRUE(StorageLocation::defaultDataFolder().startsWith(test::isolatedRoot()))
        << "tests must never reach the real home";
}

TEST(BuildIdentity, OwnStorageOfTestBuilds)
{
    const QString support = QStringLiteral("/data/support");
    const QString testID = QStringLiteral("kestrune.app.test");
    struct Case {
        const char* name;
        std::optional<QString> channel;
        std::optional<QString> bundleID;
        QString storageDir;
        std::optional<QString> support;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"release build", std::nullopt, testID, {}, support, std::nullopt},
        {"beta channel", QStringLiteral("beta"), testID, {}, support, std::nullopt},
        {"test build", QStringLiteral("test"), testID, {}, support, support + QStringLiteral("/kestrune.app.test/storage")},
        {"variable wins", QStringLiteral("test"), testID, QStringLiteral("/x"), support, std::nullopt},
        {"no identity", QStringLiteral("test"), std::nullopt, {}, support, std::nullopt},
        {"release identity", QStringLiteral("test"), QStringLiteral("kestrune.app"), {}, support, std::nullopt},
        {"no support folder", QStringLiteral("test"), testID, {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildIdentity::ownStorage(c.channel, c.bundleID, environmentWith(c.storageDir), c.support), c.expected)
            << c.name;
}

TEST(BuildIdentity, GuardRefusesOnlyTestBuildsWearingTheReleaseIdentity)
{
    EXPECT_TRUE(BuildIdentity::isWearingTheOfficialName(QStringLiteral("test"), QStringLiteral("kestrune.app")));
    EXPECT_FALSE(BuildIdentity::isWearingTheOfficialName(QStringLiteral("test"), QStringLiteral("kestrune.app.test")));
    EXPECT_FALSE(BuildIdentity::isWearingTheOfficialName(std::nullopt, QStringLiteral("kestrune.app")));
    EXPECT_FALSE(BuildIdentity::isWearingTheOfficialName(QStringLiteral("beta"), QStringLiteral("kestrune.app")));
}
