#include "store/services/ExternalAIGuide.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tivorel;

namespace {

using test::contents;

}  // namespace

TEST(ExternalAIGuide, TextsDifferOnlyWhereTheLevelsDo)
{
    const QString add = ExternalAIGuide::text(OutsideAIPermission::add);
    const QString edit = ExternalAIGuide::text(OutsideAIPermission::edit);
    const QString read = ExternalAIGuide::text(OutsideAIPermission::read);
    EXPECT_TRUE(add.startsWith(QStringLiteral("<!-- Tivorel guide, version 3. Tivorel updates")));
    EXPECT_TRUE(edit.startsWith(QStringLiteral("<!-- Tivorel guide, version 3, may change cards. Tivorel updates")));
    EXPECT_TRUE(read.startsWith(QStringLiteral("<!-- Tivorel guide, version 3, read only.")));
    for (const QString& text : {add, edit, read}) {
        EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
        EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    }
    EXPECT_EQ(add.count(QLatin1Char('\n')), 62);
    EXPECT_EQ(edit.count(QLatin1Char('\n')), 62 + 7);
    EXPECT_EQ(read.count(QLatin1Char('\n')), 19);
    EXPECT_TRUE(add.contains(QStringLiteral("\n```markdown\n---\ntivorel: ai\n")));
    EXPECT_TRUE(edit.contains(QStringLiteral("- Change words only: never rename, move or delete the file.\n\n## What the person sees\n")));
    EXPECT_TRUE(edit.endsWith(QStringLiteral("用户可以对比、撤回。\n- 不要改名、移动或删除已有的文件；不要碰 `.kestrune-board` 文件和任何隐藏的东西。")));
    EXPECT_FALSE(edit.contains(QStringLiteral("- Don't edit, rename")));
    EXPECT_EQ(ExternalAIGuide::hash("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(ExternalAIGuide, EnsureNeverOverwritesThePersonsFiles)
{
    test::TempStorage storage;
    const QDir root(storage.path());
    const QString agents = root.filePath(QStringLiteral("AGENTS.md"));
    const QString claude = root.filePath(QStringLiteral("CLAUDE.md"));
    const QByteArray addText = ExternalAIGuide::text(OutsideAIPermission::add).toUtf8();
    const QByteArray readText = ExternalAIGuide::text(OutsideAIPermission::read).toUtf8();

    EXPECT_EQ(ExternalAIGuide::ensure(root.path(), OutsideAIPermission::add), (QStringList{agents, claude}));
    EXPECT_EQ(contents(claude), addText);
    EXPECT_TRUE(ExternalAIGuide::ensure(root.path(), OutsideAIPermission::add).isEmpty()) << "current already";

    // Our own text of another level is replaced; the person's edits are not.
    tivorel::test::put(agents, "my own notes");
    EXPECT_EQ(ExternalAIGuide::ensure(root.path(), OutsideAIPermission::read), QStringList{claude});
    EXPECT_EQ(contents(agents), QByteArray("my own notes"));
    EXPECT_EQ(contents(claude), readText);

    tivorel::test::put(claude, readText + "\n");  // an editor added a final line break
    EXPECT_TRUE(ExternalAIGuide::ensure(root.path(), OutsideAIPermission::add).isEmpty());
    tivorel::test::put(claude, QByteArray());
    EXPECT_TRUE(ExternalAIGuide::ensure(root.path(), OutsideAIPermission::add).isEmpty());

    QFile::remove(agents);
    QFile::remove(claude);
    root.mkdir(QStringLiteral("AGENTS.md"));
    const QString outside = storage.filePath(QStringLiteral("elsewhere.md"));
    tivorel::test::put(outside, readText);
    QFile::link(outside, claude);
    EXPECT_TRUE(ExternalAIGuide::ensure(root.path(), OutsideAIPermission::add).isEmpty());
    EXPECT_EQ(contents(outside), readText) << "never written through a link";

    EXPECT_TRUE(ExternalAIGuide::isOurs(readText));
    EXPECT_FALSE(ExternalAIGuide::isOurs("anything"));
}
