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

// An editor sees the person's own properties and words; the application's lines stay out of
// it and come back when the edit is published, so they survive any edit of the rest.
TEST(CardProperties, EditorsSeeThePersonsPropertiesAndTheApplicationsLinesComeBack)
{
    struct Case {
        std::string what;
        QString text;
        QString shown;
        QStringList hidden;
        bool wholeBlock;
        QString edited;    // what the person leaves in the editor
        QString restored;  // what is published
    };
    const std::vector<Case> cases = {
        {"no block", u"just words"_qs, u"just words"_qs, {}, false, u"other words"_qs, u"other words"_qs},
        {"only the person's keys", u"---\nmood: calm\n---\nw"_qs, u"---\nmood: calm\n---\nw"_qs, {}, false,
         u"---\nmood: calm\n---\nw2"_qs, u"---\nmood: calm\n---\nw2"_qs},
        {"only the application's keys: the whole block is kept aside",
         u"---\nstatus: todo\ntimes:\n  - 明天 = 2027-01-02\n---\nwords"_qs, u"words"_qs,
         {u"---\n"_qs, u"status: todo\n"_qs, u"times:\n"_qs, u"  - 明天 = 2027-01-02\n"_qs, u"---\n"_qs}, true,
         u"new words"_qs, u"---\nstatus: todo\ntimes:\n  - 明天 = 2027-01-02\n---\nnew words"_qs},
        {"blank lines go with a block of only the application's keys", u"---\n\nby: agent\n---\nw"_qs, u"w"_qs,
         {u"---\n"_qs, u"\n"_qs, u"by: agent\n"_qs, u"---\n"_qs}, true, u"w"_qs, u"---\n\nby: agent\n---\nw"_qs},
        {"a person's key with a status below it: the status returns under the opening line",
         u"---\nproject: tivorel\nstatus: doing\n---\nwords"_qs, u"---\nproject: tivorel\n---\nwords"_qs,
         {u"status: doing\n"_qs}, false, u"---\nproject: velm\n---\nwords!"_qs,
         u"---\nstatus: doing\nproject: velm\n---\nwords!"_qs},
        {"the lines a key owns go with it", u"---\ntivorel: 1\nlinks:\n  - a\ntags:\n  - x\n---\nw"_qs,
         u"---\ntags:\n  - x\n---\nw"_qs, {u"tivorel: 1\n"_qs, u"links:\n"_qs, u"  - a\n"_qs}, false,
         u"---\ntags:\n  - x\n---\nw"_qs, u"---\ntivorel: 1\nlinks:\n  - a\ntags:\n  - x\n---\nw"_qs},
        {"CR LF lines keep their ends", u"---\r\nmood: calm\r\npinned: true\r\n---\r\nw"_qs,
         u"---\r\nmood: calm\r\n---\r\nw"_qs, {u"pinned: true\r\n"_qs}, false, u"---\r\nmood: calm\r\n---\r\nw"_qs,
         u"---\r\npinned: true\r\nmood: calm\r\n---\r\nw"_qs},
        {"a mark before a block kept aside whole comes back in front", kMark + u"---\nstatus: done\n---\nw"_qs,
         u"w"_qs, {kMark + u"---\n"_qs, u"status: done\n"_qs, u"---\n"_qs}, true, u"w"_qs,
         kMark + u"---\nstatus: done\n---\nw"_qs},
        {"a mark before a shown block stays shown", kMark + u"---\nmood: calm\nstatus: done\n---\nw"_qs,
         kMark + u"---\nmood: calm\n---\nw"_qs, {u"status: done\n"_qs}, false, kMark + u"---\nmood: calm\n---\nw"_qs,
         kMark + u"---\nstatus: done\nmood: calm\n---\nw"_qs},
        {"a block the person removed comes back holding the application's lines",
         u"---\nmood: calm\nstatus: done\n---\nw"_qs, u"---\nmood: calm\n---\nw"_qs, {u"status: done\n"_qs}, false,
         u"only words\r\nnow"_qs, u"---\r\nstatus: done\n---\r\nonly words\r\nnow"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CardProperties::Visible seen = CardProperties::visible(c.text);
        EXPECT_EQ(seen.shown, c.shown);
        EXPECT_EQ(seen.hidden, c.hidden);
        EXPECT_EQ(seen.wholeBlock, c.wholeBlock);
        EXPECT_EQ(CardProperties::restoring(c.edited, seen), c.restored);
        // Publishing what was shown, unedited, loses nothing the application reads.
        const QString unedited = CardProperties::restoring(seen.shown, seen);
        EXPECT_EQ(CardProperties::status(unedited), CardProperties::status(c.text));
        EXPECT_EQ(CardProperties::times(unedited), CardProperties::times(c.text));
        EXPECT_EQ(CardProperties::pinned(unedited), CardProperties::pinned(c.text));
        EXPECT_EQ(CardProperties::split(unedited).words, CardProperties::split(c.text).words);
    }
}
