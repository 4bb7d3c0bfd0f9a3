#include "tests/writing/WritingPrinters.h"
#include "writing/document/WritingEmoji.h"
#include "writing/markdown/WritingMention.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

const QUuid kId = QUuid::fromString(u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_qs);

TEST(WritingMention, AddressesAndTargets)
{
    EXPECT_EQ(WritingMention::address(WritingMention::Target::card(kId)), u"tivorel://card/3F2504E0-4F89-11D3-9A0C-0305E82C3301"_qs);
    EXPECT_EQ(WritingMention::target(u"tivorel://card/3f2504e0-4f89-11d3-9a0c-0305e82c3301"_qs), WritingMention::Target::card(kId));
    EXPECT_EQ(WritingMention::target(u"tivorel://canvas/3F2504E0-4F89-11D3-9A0C-0305E82C3301"_qs), WritingMention::Target::canvas(kId));
    for (const QString& bad : {u"TIVOREL://card/3F2504E0-4F89-11D3-9A0C-0305E82C3301"_qs, u"tivorel://board/3F2504E0-4F89-11D3-9A0C-0305E82C3301"_qs,
                               u"tivorel://CARD/3F2504E0-4F89-11D3-9A0C-0305E82C3301"_qs, u"tivorel://card/not-a-uuid"_qs,
                               u"tivorel://card/{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"_qs, u"https://card/3F2504E0-4F89-11D3-9A0C-0305E82C3301"_qs})
        EXPECT_EQ(WritingMention::target(bad), std::nullopt) << bad.toStdString();
}

TEST(WritingMention, FindsMentionLinks)
{
    const QString id = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_qs;
    const QString text = u"[Ana](tivorel://card/"_qs + id + u") [](tivorel://canvas/"_qs + id + u") [X](tivorel://CARD/"_qs + id
        + u") [Y](tivorel://card/abc) [a]b](tivorel://card/"_qs + id + u")"_qs;
    const auto found = WritingMention::mentions(text);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].title, u"Ana"_qs);
    EXPECT_EQ(found[0].range, (WritingTextRange{0, text.indexOf(u") ") + 1}));
    EXPECT_EQ(found[1].title, u""_qs);
    EXPECT_EQ(found[1].target, WritingMention::Target::canvas(kId));
    EXPECT_EQ(WritingMention::linkText(u"a [b]\nc"_qs), u"a (b) c"_qs);
}

TEST(WritingMention, AtQuery)
{
    using Query = std::optional<WritingQuery>;
    const QList<std::pair<QString, Query>> cases = {
        {u"@"_qs, WritingQuery{{0, 1}, u""_qs}},
        {u"x\n@my card"_qs, WritingQuery{{2, 8}, u"my card"_qs}},
        {u"a@"_qs, std::nullopt},
        {u"mail me at a@b.c"_qs, std::nullopt},
        {u"（@名字"_qs, WritingQuery{{1, 3}, u"名字"_qs}},
        {u"@"_qs + QString(41, u'x'), std::nullopt},
        {u"@"_qs + QString(40, u'x'), WritingQuery{{0, 41}, QString(40, u'x')}},
        {u"@ab\ncd"_qs, std::nullopt},
    };
    for (const auto& [text, query] : cases)
        EXPECT_EQ(WritingMention::query(text, text.size()), query) << text.toStdString();
}

TEST(WritingEmoji, ColonQuery)
{
    using Query = std::optional<WritingQuery>;
    const QList<std::pair<QString, Query>> cases = {
        {u":a"_qs, std::nullopt},
        {u":ab"_qs, WritingQuery{{0, 3}, u"ab"_qs}},
        {u":笑"_qs, WritingQuery{{0, 2}, u"笑"_qs}},
        {u"好:笑"_qs, WritingQuery{{1, 2}, u"笑"_qs}},
        {u":1a"_qs, std::nullopt},
        {u"x:ab"_qs, std::nullopt},
        {u"12:30"_qs, std::nullopt},
        {u":ab cd"_qs, std::nullopt},
        {u":"_qs + QString(24, u'a'), std::nullopt},
        {u" :"_qs + QString(23, u'a'), WritingQuery{{1, 24}, QString(23, u'a')}},
    };
    for (const auto& [text, query] : cases)
        EXPECT_EQ(WritingEmoji::query(text, text.size()), query) << text.toStdString();
}

TEST(WritingEmoji, TableAndMatching)
{
    EXPECT_EQ(WritingEmoji::all().size(), 104);
    for (const auto& entry : WritingEmoji::all()) {
        EXPECT_GE(entry.names.size(), 2) << entry.emoji.toStdString();
        EXPECT_LE(entry.names.size(), 5) << entry.emoji.toStdString();
    }
    const auto emojis = [](const QList<WritingEmoji::Entry>& entries) {
        QStringList list;
        for (const auto& entry : entries)
            list.append(entry.emoji);
        return list;
    };
    EXPECT_EQ(emojis(WritingEmoji::matches(u"check"_qs, 8)), (QStringList{u"✅"_qs, u"☑️"_qs}));
    EXPECT_EQ(emojis(WritingEmoji::matches(u"UP"_qs, 8)), (QStringList{u"📈"_qs, u"⬆️"_qs, u"👍"_qs}));
    EXPECT_EQ(WritingEmoji::matches(u"o"_qs, 8).size(), 8);
    EXPECT_EQ(emojis(WritingEmoji::matches(u"点子"_qs, 8)), QStringList{u"💡"_qs});
}

}  // namespace
}  // namespace tivorel
