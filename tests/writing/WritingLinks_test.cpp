#include "tests/writing/WritingPrinters.h"
#include "writing/markdown/WritingLinks.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Text = std::optional<QString>;

TEST(WritingLinks, TrimsTrailingPunctuation)
{
    const QList<std::pair<QString, QString>> cases = {
        {u"https://a.b/x.)"_qs, u"https://a.b/x"_qs},
        {u"https://a.b/wiki/X_(y)"_qs, u"https://a.b/wiki/X_(y)"_qs},
        {u"https://a.b/x_~"_qs, u"https://a.b/x"_qs},
        {u"https://a.b/x\""_qs, u"https://a.b/x\""_qs},
        {u"https://a.b/[x]]"_qs, u"https://a.b/[x]"_qs},
        {u"..."_qs, u""_qs},
    };
    for (const auto& [address, trimmed] : cases)
        EXPECT_EQ(WritingLinks::trimmedAddress(address), trimmed) << address.toStdString();
}

TEST(WritingLinks, NormalisesTypedAddresses)
{
    const QList<std::pair<QString, Text>> cases = {
        {u"  www.a.b "_qs, u"https://www.a.b"_qs}, {u"mailto:"_qs, u"mailto:"_qs},  {u"a.b"_qs, u"https://a.b"_qs},
        {u"HTTP://Example.com"_qs, u"HTTP://Example.com"_qs}, {u".a.b"_qs, std::nullopt},   {u"a.b."_qs, std::nullopt},
        {u"ab"_qs, std::nullopt},                 {u"http://"_qs, std::nullopt},    {u"http://..."_qs, std::nullopt},
        {u"https://a b.c"_qs, std::nullopt},      {u"例子.中国"_qs, std::nullopt},    {u"www."_qs, std::nullopt},
        {u"www.a"_qs, u"https://www.a"_qs},
    };
    for (const auto& [typed, address] : cases)
        EXPECT_EQ(WritingLinks::normalized(typed), address) << typed.toStdString();
}

TEST(WritingLinks, FindsBareAddresses)
{
    const QString text = u"see www.a.b, then x@www.c.d or /https://e.f and https://g.h/i?j=1.\nwww.中文"_qs;
    const auto found = WritingLinks::bareAddresses(text, {0, text.size()});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].range, (WritingTextRange{4, 7}));
    EXPECT_EQ(found[0].address, u"https://www.a.b"_qs);
    EXPECT_EQ(text.mid(found[1].range.location, found[1].range.length), u"https://g.h/i?j=1"_qs);

    // Only the range is searched, and what stands before it is not looked at.
    const QString glued = u"xhttps://a.b"_qs;
    EXPECT_TRUE(WritingLinks::bareAddresses(glued, {0, glued.size()}).isEmpty());
    EXPECT_EQ(WritingLinks::bareAddresses(glued, {1, glued.size() - 1}).size(), 1);
    EXPECT_TRUE(WritingLinks::bareAddresses(u"https://..."_qs, {0, 11}).isEmpty());
}

TEST(WritingLinks, SingleAddress)
{
    const QList<std::pair<QString, Text>> cases = {
        {u" www.a.b\n"_qs, u"https://www.a.b"_qs}, {u"https://a.b https://c.d"_qs, std::nullopt},
        {u"a.b"_qs, std::nullopt},                  {u"mailto:x"_qs, std::nullopt},
        {u"https://a.b/x."_qs, u"https://a.b/x."_qs},
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(WritingLinks::singleAddress(text), address) << text.toStdString();
}

TEST(WritingLinks, ExistingLinkAroundTheCaret)
{
    const QString text = u"go [here](https://a.b/x_(y)) now\nnext"_qs;
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.indexOf(u" now");
    for (const qsizetype caret : {open, open + 3, close}) {
        const auto link = WritingLinks::existing(caret, text);
        ASSERT_TRUE(link) << caret;
        EXPECT_EQ(link->full, (WritingTextRange{open, close - open}));
        EXPECT_EQ(link->text, (WritingTextRange{open + 1, 4}));
        EXPECT_EQ(link->address, u"https://a.b/x_(y)"_qs);
    }
    EXPECT_FALSE(WritingLinks::existing(text.indexOf(u"next"), text));
    EXPECT_FALSE(WritingLinks::existing(0, text));
    EXPECT_FALSE(WritingLinks::existing(0, u""_qs));
    EXPECT_FALSE(WritingLinks::existing(4, u"[a](ftp://x.y)"_qs));
    EXPECT_FALSE(WritingLinks::existing(4, u"[a](https://x.y/(a(b)))"_qs));
    EXPECT_TRUE(WritingLinks::existing(4, u"[a](mailto:x@y.z)"_qs));
}

TEST(WritingLinks, WritesMarkdownLinks)
{
    EXPECT_EQ(WritingLinks::markdown(u"t"_qs, u"https://a.b/(x"_qs), u"[t](https://a.b/%28x)"_qs);
    EXPECT_EQ(WritingLinks::markdown(u"t"_qs, u"https://a.b/a b"_qs), u"[t](https://a.b/a%20b)"_qs);
    EXPECT_EQ(WritingLinks::markdown(u"t"_qs, u"https://a.b/(x)"_qs), u"[t](https://a.b/(x))"_qs);
}

}  // namespace
}  // namespace tivorel
