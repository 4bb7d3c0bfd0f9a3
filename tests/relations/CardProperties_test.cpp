#include "relations/CardProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tivorel;
using CardProperties::Times;

namespace {

const QString kMark = QString(QChar(0xFEFF));

}  // namespace

TEST(CardProperties, SplitCutsTheBlockWithoutLoss)
{
    struct Case {
        std::string what;
        QString text;
        QString block;
    };
    const std::vector<Case> cases = {
        {"an empty block", u"---\n---\nword"_qs, u"---\n---\n"_qs},
        {"no closing line", u"---\nstatus: done\nword"_qs, QString()},
        {"a space before the dashes", u" ---\n---\nword"_qs, QString()},
        {"an empty line first", u"\n---\n---\nword"_qs, QString()},
        {"four dashes", u"----\n---\nword"_qs, QString()},
        {"three dashes and spaces", u"---  \nstatus: done\n---\nword"_qs, u"---  \nstatus: done\n---\n"_qs},
        {"a byte-order mark", kMark + u"---\nstatus: done\n---\nword"_qs, kMark + u"---\nstatus: done\n---\n"_qs},
        {"CR LF", u"---\r\nstatus: done\r\n---\r\nword"_qs, u"---\r\nstatus: done\r\n---\r\n"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CardProperties::Split parts = CardProperties::split(c.text);
        EXPECT_EQ(parts.header, c.block);
        EXPECT_EQ(parts.header + parts.words, c.text);
    }
}

TEST(CardProperties, ReadsStatusPinnedAndTimes)
{
    EXPECT_EQ(CardProperties::status(u"---\nstatus: \"已完成\"\n---\n"_qs), u"done"_qs);
    EXPECT_EQ(CardProperties::status(u"---\nstatus: '已完成'\n---\n"_qs), u"done"_qs);
    EXPECT_EQ(CardProperties::status(u"---\nstatus: Done\n---\n"_qs), u"Done"_qs);
    EXPECT_FALSE(CardProperties::status(u"---\nstatus:\n---\n"_qs));
    EXPECT_FALSE(CardProperties::status(u"---\nnote: x\n  status: done\n---\n"_qs)) << "an indented line is no key";
    EXPECT_EQ(CardProperties::status(u"---\r\nstatus: doing\r\n---\r\nx"_qs), u"doing"_qs);

    EXPECT_TRUE(CardProperties::pinned(u"---\npinned: Yes\n---\n"_qs));
    EXPECT_TRUE(CardProperties::pinned(u"---\npinned: TRUE\n---\n"_qs));
    EXPECT_FALSE(CardProperties::pinned(u"---\npinned: 1\n---\n"_qs));

    // Clock times in keys have colons of their own.
    const QString text =
        u"---\ntimes:\n  - 明天 15:00 = 2027-03-11 15:00\n- 周五=2027-03-12\n  - 空 = \n  - 不是 = not a time\n  后天 9:30: 2027-03-12 09:30\n---\nwords"_qs;
    EXPECT_EQ(CardProperties::times(text), (Times{{u"明天 15:00"_qs, u"2027-03-11 15:00"_qs},
                                                  {u"周五"_qs, u"2027-03-12"_qs},
                                                  {u"不是"_qs, u"not a time"_qs},
                                                  {u"后天 9:30"_qs, u"2027-03-12 09:30"_qs}}));
}

TEST(CardProperties, WritingKeepsThePersonsLinesAndTheLineEnds)
{
    // The new lines go where the first old one stood; a key of the person's keeps its place.
    const QString mixed = u"---\nstatus: todo\nmood: calm\ntimes:\n  - a = 2027-01-01\n---\nwords"_qs;
    EXPECT_EQ(CardProperties::setting(u"done"_qs, Times{{u"明天 15:00"_qs, u"2027-03-11 15:00"_qs}}, mixed),
              u"---\nstatus: done\ntimes:\n  - 明天 15:00 = 2027-03-11 15:00\nmood: calm\n---\nwords"_qs);
    // What was written reads back.
    const QString written = CardProperties::setting(std::nullopt, Times{{u"明天 15:00"_qs, u"not a time"_qs}}, u"x"_qs);
    EXPECT_EQ(written, u"---\ntimes:\n  - 明天 15:00 = not a time\n---\nx"_qs);
    EXPECT_EQ(CardProperties::times(written), (Times{{u"明天 15:00"_qs, u"not a time"_qs}}));
    // Nothing left: the block goes, the mark stays.
    EXPECT_EQ(CardProperties::setting(std::nullopt, std::nullopt, kMark + u"---\nstatus: done\n---\nwords"_qs),
              kMark + u"words"_qs);
    // CR LF blocks get CR LF lines.
    EXPECT_EQ(CardProperties::setting(u"done"_qs, std::nullopt, u"---\r\nmood: calm\r\n---\r\nw"_qs),
              u"---\r\nstatus: done\r\nmood: calm\r\n---\r\nw"_qs);
    // Pinning goes first and keeps status and times; unpinning removes only its line.
    const QString pinned = CardProperties::settingPinned(true, mixed);
    EXPECT_TRUE(pinned.startsWith(u"---\npinned: true\nstatus: todo\ntimes:\n"_qs)) << pinned.toStdString();
    EXPECT_TRUE(CardProperties::pinned(pinned));
    EXPECT_FALSE(CardProperties::pinned(CardProperties::settingPinned(false, pinned)));
    EXPECT_EQ(CardProperties::settingPinned(true, u"w"_qs), u"---\npinned: true\n---\nw"_qs);
    EXPECT_EQ(CardProperties::settingPinned(false, u"---\npinned: true\n---\nw"_qs), u"w"_qs);
}
