#include "store/links/LinkAddressSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

namespace tivorel {
namespace {

namespace las = LinkAddressSupport;

QString searchedText(const QString& address)
{
    const QUrl url(address);
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/search"));
    return QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
}

TEST(LinkAddressesTest, TypedTextBecomesAnAddressOrASearch)
{
    EXPECT_EQ(las::normalizedAddress(QStringLiteral(" \n\t ")), std::nullopt);
    EXPECT_EQ(las::normalizedAddress(QStringLiteral("  example.com/a  ")), QStringLiteral("https://example.com/a"));
    EXPECT_EQ(las::normalizedAddress(QStringLiteral("HTTPS://Example.COM/Path?x=1")),
              QStringLiteral("HTTPS://Example.COM/Path?x=1"));
    EXPECT_EQ(las::normalizedAddress(QStringLiteral("http://a.example")), QStringLiteral("http://a.example"));

    struct Case
    {
        QString typed;
        QString searched;
    };
    const std::vector<Case> searches{
        {QStringLiteral("  word "), QStringLiteral("word")},
        {QStringLiteral("see a.b here"), QStringLiteral("see a.b here")},
        {QStringLiteral("a+b & c=d #1"), QStringLiteral("a+b & c=d #1")},
        {QStringLiteral("中文 搜索"), QStringLiteral("中文 搜索")},
    };
    for (const Case& c : searches) {
        const auto address = las::normalizedAddress(c.typed);
        ASSERT_TRUE(address.has_value()) << c.typed.toStdString();
        EXPECT_EQ(searchedText(*address), c.searched);
        EXPECT_EQ(QUrlQuery(QUrl(*address)).queryItems().size(), 1);
    }
}

TEST(LinkAddressesTest, ComparisonKeys)
{
    const auto key = las::comparisonKey;
    EXPECT_EQ(key(QStringLiteral("HTTPS://Example.COM/")), key(QStringLiteral("https://example.com")));
    EXPECT_NE(key(QStringLiteral("https://a.example/x/")), key(QStringLiteral("https://a.example/x")));
    EXPECT_NE(key(QStringLiteral("https://a.example/Path")), key(QStringLiteral("https://a.example/path")));
    EXPECT_NE(key(QStringLiteral("https://a.example/?q=1")), key(QStringLiteral("https://a.example/?q=2")));
    EXPECT_NE(key(QStringLiteral("https://a.example/#a")), key(QStringLiteral("https://a.example/#b")));
    EXPECT_EQ(key(QStringLiteral(" not an address ")), QStringLiteral(" not an address "));
}

TEST(LinkAddressesTest, OnlyLinksLeadingInsideTheLibraryAreTaken)
{
    test::TempStorage storage;
    const QString root = storage.path() + QStringLiteral("/Library");
    const QString canvas = root + QStringLiteral("/Canvas");
    const QString sibling = storage.path() + QStringLiteral("/LibraryOther");
    QDir().mkpath(canvas);
    QDir().mkpath(sibling);
    QFile outsideFile(sibling + QStringLiteral("/plain.md"));
    ASSERT_TRUE(outsideFile.open(QIODevice::WriteOnly));
    outsideFile.close();
    QFile insideFile(canvas + QStringLiteral("/a.md"));
    ASSERT_TRUE(insideFile.open(QIODevice::WriteOnly));
    insideFile.close();
    ASSERT_TRUE(QFile::link(canvas + QStringLiteral("/a.md"), canvas + QStringLiteral("/in.md")));
    ASSERT_TRUE(QFile::link(root, canvas + QStringLiteral("/root")));
    ASSERT_TRUE(QFile::link(sibling + QStringLiteral("/plain.md"), canvas + QStringLiteral("/sibling.md")));

    struct Case
    {
        const char* name;
        QString item;
        std::optional<QString> root;
        bool taken;
    };
    const std::vector<Case> cases{
        {"ordinary file outside", sibling + QStringLiteral("/plain.md"), root, true},
        {"link into the library", canvas + QStringLiteral("/in.md"), root, true},
        {"link to the root itself", canvas + QStringLiteral("/root"), root, false},
        {"link into a sibling with a longer name", canvas + QStringLiteral("/sibling.md"), root, false},
        {"link with no library known", canvas + QStringLiteral("/in.md"), std::nullopt, false},
        {"status cannot be read", canvas + QStringLiteral("/a.md/below"), root, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelmStore_LinkAddresses::linkStaysInside(c.item, c.root), c.taken) << c.name;
}

}  // namespace
}  // namespace tivorel
