// Saved questions: what is accepted, the limit, keeping the order across a restart, and never
// overwriting a stored list that could not be read.
#include "ai/CustomPromptStore.h"

#include "tests/support/TestEnvironment.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct CustomPromptStoreTest : ::testing::Test
{
    test::TempStorage storage;
    QString path = storage.filePath(QStringLiteral("settings.ini"));
    QSettings settings{path, QSettings::IniFormat};
};

TEST_F(CustomPromptStoreTest, AddsTrimmedUpToTheLimitAndSurvivesARestart)
{
    CustomPromptStore prompts(settings);
    EXPECT_FALSE(prompts.add(QStringLiteral("   "), QStringLiteral("问题")));
    EXPECT_FALSE(prompts.add(QStringLiteral("标签"), QStringLiteral("\n\n")));
    EXPECT_TRUE(prompts.prompts().isEmpty());

    EXPECT_TRUE(prompts.add(QStringLiteral(" 总结\n"), QStringLiteral("  总结这块画布 ")));
    EXPECT_TRUE(prompts.add(QStringLiteral("总结"), QStringLiteral("总结这块画布")));
    ASSERT_EQ(prompts.prompts().size(), 2);
    EXPECT_EQ(prompts.prompts().first().label, QStringLiteral("总结"));
    EXPECT_EQ(prompts.prompts().first().prompt, QStringLiteral("总结这块画布"));
    EXPECT_NE(prompts.prompts().at(0).id, prompts.prompts().at(1).id) << "the same texts twice are two entries";

    for (int i = 2; i < CustomPromptStore::limit; ++i)
        EXPECT_TRUE(prompts.add(QStringLiteral("q%1").arg(i), QStringLiteral("问题 %1").arg(i)));
    EXPECT_FALSE(prompts.add(QStringLiteral("one more"), QStringLiteral("问题")));

    const QUuid second = prompts.prompts().at(1).id;
    prompts.remove(second);
    prompts.remove(QUuid::createUuid());
    settings.sync();

    QSettings reopened(path, QSettings::IniFormat);
    const CustomPromptStore restarted(reopened);
    EXPECT_EQ(restarted.prompts(), prompts.prompts());
    EXPECT_EQ(restarted.prompts().size(), CustomPromptStore::limit - 1);
    EXPECT_EQ(restarted.prompts().last().label, QStringLiteral("q7"));
}

TEST_F(CustomPromptStoreTest, AnUnreadableRecordCostsOnlyItselfAndIsKeptAside)
{
    const QByteArray stored =
        R"([{"id":"6B29FC40-CA47-1067-B31D-00DD010662DA","label":"a","prompt":"甲"},{"id":"7B29FC40-CA47-1067-B31D-00DD010662DA","label":"b"}])";
    settings.setValue(QStringLiteral("customPrompts"), stored);
    CustomPromptStore prompts(settings);
    ASSERT_EQ(prompts.prompts().size(), 1);
    EXPECT_EQ(prompts.prompts().first().label, QStringLiteral("a"));

    EXPECT_TRUE(prompts.add(QStringLiteral("c"), QStringLiteral("丙")));
    EXPECT_EQ(settings.value(QStringLiteral("customPromptsUnreadable")).toByteArray(), stored);

    // Text that is no list at all reads as none, and is set aside the same way.
    settings.setValue(QStringLiteral("customPrompts"), QByteArray("not json"));
    CustomPromptStore broken(settings);
    EXPECT_TRUE(broken.prompts().isEmpty());
    broken.remove(QUuid::createUuid());
    EXPECT_EQ(settings.value(QStringLiteral("customPromptsUnreadable")).toByteArray(), QByteArray("not json"));
}

}  // namespace
}  // namespace tivorel
