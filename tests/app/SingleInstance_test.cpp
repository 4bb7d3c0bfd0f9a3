#include "app/LaunchArguments.h"
#include "app/SingleInstance.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivorel;

TEST(SingleInstance, SecondStartHandsItsArgumentsToTheFirst)
{
    test::TempStorage storage;
    SingleInstance first(storage.path());
    ASSERT_TRUE(first.claimOrForward({}));
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);

    SingleInstance second(storage.path());
    EXPECT_FALSE(second.claimOrForward({QStringLiteral("/tmp/a.pdf"), QStringLiteral("tivorel://import?url=x")}));
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.first().first().toStringList(),
              (QStringList{QStringLiteral("/tmp/a.pdf"), QStringLiteral("tivorel://import?url=x")}));
}

TEST(SingleInstance, ALaterStartWithAnotherTemporaryFolderStillHandsOver)
{
    test::TempStorage storage;
    SingleInstance first(storage.path());
    ASSERT_TRUE(first.claimOrForward({}));
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);

    // The socket's place follows TMPDIR; the later start looks where the first one noted it.
    QTemporaryDir otherTemp;
    ASSERT_TRUE(otherTemp.isValid());
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", otherTemp.path().toLocal8Bit());
    const QString tempOfSecond = QDir::tempPath();
    SingleInstance second(storage.path());
    const bool secondRuns = second.claimOrForward({QStringLiteral("/tmp/b.md")});
    qputenv("TMPDIR", before);
    EXPECT_EQ(tempOfSecond, QDir::cleanPath(otherTemp.path()));
    EXPECT_FALSE(secondRuns);
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.first().first().toStringList(), QStringList{QStringLiteral("/tmp/b.md")});
}

TEST(SingleInstance, AStartThatFindsTheFolderTakenNeverRunsBesideTheHolder)
{
    // Another start holds the folder but is not listening yet (the two raced): this one must
    // not become a second running instance.
    test::TempStorage storage;
    QLockFile holder(SingleInstance::lockFilePath(storage.path()));
    ASSERT_TRUE(holder.tryLock(0));
    SingleInstance late(storage.path());
    EXPECT_FALSE(late.claimOrForward({}, 300));

    // Once the holder is gone the folder is free again.
    holder.unlock();
    SingleInstance next(storage.path());
    EXPECT_TRUE(next.claimOrForward({}));
}

TEST(SingleInstance, DifferentStorageFoldersRunSideBySide)
{
    test::TempStorage a;
    test::TempStorage b;
    EXPECT_NE(SingleInstance::serverName(a.path()), SingleInstance::serverName(b.path()));
    SingleInstance first(a.path());
    SingleInstance second(b.path());
    EXPECT_TRUE(first.claimOrForward({}));
    EXPECT_TRUE(second.claimOrForward({}));
}

TEST(LaunchArguments, PathsBecomeAbsoluteAndLinksStayLinks)
{
    const QStringList arguments = {QStringLiteral("notes/a.md"), QStringLiteral("/abs/b.pdf"),
                                   QStringLiteral("tivorel://card/ABC"), QStringLiteral("--flag"),
                                   QStringLiteral("https://example.org/x")};
    const QStringList absolute = absoluteLaunchArguments(arguments, QStringLiteral("/home/me"));
    EXPECT_EQ(absolute, (QStringList{QStringLiteral("/home/me/notes/a.md"), QStringLiteral("/abs/b.pdf"),
                                     QStringLiteral("tivorel://card/ABC"), QStringLiteral("https://example.org/x")}));
    const QList<QUrl> urls = urlsFromLaunchArguments(absolute);
    ASSERT_EQ(urls.size(), 4);
    EXPECT_TRUE(urls[0].isLocalFile());
    EXPECT_EQ(urls[2].scheme(), QStringLiteral("tivorel"));
    EXPECT_EQ(urls[3].scheme(), QStringLiteral("https"));
}
