#include "app/LaunchArguments.h"
#include "app/SingleInstance.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>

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
