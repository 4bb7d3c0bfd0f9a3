// The readings of a note a text card's face is drawn from: its preview lines, its title and
// excerpt, and its tags.
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "canvas/cardview/logic/TextCardPreview.h"
#include "canvas/cardview/logic/TextCardTitle.h"
#include "canvas/cardview/logic/WritingHashtags.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Role = TextCardPreview::Role;

// A line as "role|marker|text", short enough to read in a table.
QString described(const TextCardPreview::Line& line)
{
    static const char* const names[] = {"thought", "title", "heading", "body", "item", "quote", "code", "table"};
    QString text = QString::fromLatin1(names[int(line.role)]) + u'|' + line.marker.value_or(QString()) + u'|' + line.text;
    if (line.language)
        text += u'|' + *line.language;
    return text;
}

QStringList described(const TextCardPreview& preview)
{
    QStringList lines;
    for (const auto& line : preview.lines)
        lines.append(described(line));
    return lines;
}

TEST(TextCardPreview, PlainTextDropsMarkupButKeepsWords)
{
    struct Case
    {
        QString markdown;
        QString plain;
    };
    const Case cases[] = {
        {u"see [the plan](https://example.org/a) and **this**"_qs, u"see the plan and this"_qs},
        {u"*one* and _two_ but snake_case_name stays"_qs, u"one and two but snake_case_name stays"_qs},
        {u"~~gone~~ ==marked== `code`"_qs, u"gone marked code"_qs},
        {u"<span style=\"color:#D44C47\">red</span> words"_qs, u"red words"_qs},
        {u"a picture ![cat](cat.png) inline"_qs, u"a picture !cat inline"_qs},
        {u" \t  padded\u00A0"_qs, u"padded"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextCardPreview::plain(c.markdown), c.plain) << c.markdown.toStdString();
}

TEST(TextCardPreview, LinesTakeTheirRolesAndMarkers)
{
    struct Case
    {
        const char* what;
        QString body;
        int maximum;
        bool tables;
        QStringList lines;
    };
    const Case cases[] = {
        {"one sentence is a thought", u"Just one thought."_qs, 48, true, {u"thought||Just one thought."_qs}},
        {"a heading and words", u"# Plan\nFirst we go."_qs, 48, true, {u"title||Plan"_qs, u"body||First we go."_qs}},
        {"the property header is left out", u"---\nstatus: todo\n---\nAfter the header."_qs, 48, true,
         {u"thought||After the header."_qs}},
        {"a lone picture line", u"![cat](cat.png)"_qs, 48, true, {}},
        {"a lone contents marker", u"[TOC]"_qs, 48, true, {}},
        {"an empty body", QString(), 48, true, {}},
        {"numbers count across blank lines", u"1. first\n\n2. second"_qs, 48, true, {u"item|1.|first"_qs, u"item|2.|second"_qs}},
        {"words between numbers start the count again", u"1. first\nwords\n1. second"_qs, 48, true,
         {u"item|1.|first"_qs, u"body||words"_qs, u"item|1.|second"_qs}},
        {"to-dos, bullets and quotes", u"Errands\n- [ ] milk\n- [x] bread\n- eggs\n> said"_qs, 48, true,
         {u"title||Errands"_qs, u"item|☐|milk"_qs, u"item|☑|bread"_qs, u"item|•|eggs"_qs, u"quote||said"_qs}},
        {"code keeps its indent, tabs become spaces", u"```py\n  a\tb  \n   \n```"_qs, 48, true, {u"code||  a    b|py"_qs}},
        {"tables off leave no trace", u"Shop\n| a | b |\n| --- | --- |\n| 1 | 2 |\nend"_qs, 48, false,
         {u"title||Shop"_qs, u"body||end"_qs}},
        {"a table becomes one line", u"Shop\n| a | b |\n| --- | --- |\n| 1 | 2 |\nend"_qs, 48, true,
         {u"title||Shop"_qs, u"table||"_qs, u"body||end"_qs}},
        {"a lone pipe line the parser rejects vanishes", u"Shop\n| not a table\nend"_qs, 48, true,
         {u"title||Shop"_qs, u"body||end"_qs}},
        {"reading stops at the limit", u"a\n\nb\n\nc\n\nd"_qs, 2, true, {u"title||a"_qs, u"body||b"_qs}},
        {"one line asked for", u"# Heading\nwords"_qs, 1, false, {u"thought||Heading"_qs}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(described(TextCardPreview::make(c.body, c.maximum, c.tables)), c.lines) << c.what;
}

TEST(TextCardPreview, TablesAndCodeSpansAreCarried)
{
    const TextCardPreview preview =
        TextCardPreview::make(u"Use `git` and `make`\n| What | How many |\n| --- | --- |\n| eggs | 6 |"_qs, 48, true);
    ASSERT_EQ(preview.lines.size(), 2);
    EXPECT_EQ(preview.lines[0].codeSpans, (QStringList{u"git"_qs, u"make"_qs}));
    EXPECT_EQ(preview.lines[0].text, u"Use git and make"_qs);
    ASSERT_TRUE(preview.lines[1].table);
    EXPECT_EQ(preview.lines[1].table->headers, (QStringList{u"What"_qs, u"How many"_qs}));
    EXPECT_EQ(preview.lines[1].table->rows, (QList<QStringList>{{u"eggs"_qs, u"6"_qs}}));
}

TEST(TextCardPreview, LongBodiesAreReadOnlyAsFarAsTheCap)
{
    // The words past the cap never reach the preview, whatever the line limit.
    const QString body = QString(u"x"_qs).repeated(TextCardPreview::longestBody) + u"\nhidden"_qs;
    const TextCardPreview preview = TextCardPreview::make(body, 600, true);
    ASSERT_EQ(preview.lines.size(), 1);
    EXPECT_EQ(preview.lines[0].text.size(), TextCardPreview::longestBody);
    // Cut by characters: a body of three-byte characters keeps 40,000 of them, not bytes.
    const QString wide = QString(u"字"_qs).repeated(TextCardPreview::longestBody + 5);
    EXPECT_EQ(TextCardPreview::make(wide, 48, true).lines[0].text.size(), TextCardPreview::longestBody);
}

TEST(TextCardPreview, AnUntitledNoteIsNamedByItsFirstLineAsItReads)
{
    struct Case
    {
        QString body;
        QString title;
    };
    const Case cases[] = {
        {u"**Call** [Anna](https://example.org) _today_\nmore"_qs, u"Call Anna today"_qs},
        {u"---\nstatus: todo\n---\n# Plan"_qs, u"Plan"_qs},
        {u"![cat](cat.png)\n- [ ] feed the cat"_qs, u"feed the cat"_qs},
    };
    for (const Case& c : cases) {
        const VelmCard card{.kind = CardKind::text, .body = c.body};
        EXPECT_EQ(CardHeaderTitleSupport::baseTitle(card), c.title) << c.body.toStdString();
    }
}

TEST(TextCardTitle, TitleComesFromTheNameOrTheFirstLine)
{
    using TextCardTitle::Segment;
    struct Case
    {
        const char* what;
        QString body;
        QString name;
        QList<Segment> segments;
        std::optional<QString> subtitle;
        int skipping;
    };
    const Case cases[] = {
        {"bold touching its neighbour splits", u"**会议**记录\n今天的事"_qs, QString(),
         {{u"会议"_qs, true}, {u"记录"_qs, false}}, std::nullopt, 1},
        {"bold followed by a space does not split", u"**Meeting** notes today\nmore"_qs, QString(),
         {{u"Meeting notes today"_qs, true}}, u"more"_qs, 2},
        {"bold from end to end does not split", u"**all bold**\nmore"_qs, QString(), {{u"all bold"_qs, true}}, u"more"_qs, 2},
        {"a single bold character does not split", u"**a**bc"_qs, QString(), {{u"abc"_qs, true}}, std::nullopt, 1},
        {"an own name differing from the first line", u"# Plan\nwords"_qs, u"Trip"_qs, {{u"Trip"_qs, true}}, std::nullopt, 0},
        {"an own name equal to the first line", u"# Plan\nwords"_qs, u"Plan"_qs, {{u"Plan"_qs, true}}, u"words"_qs, 2},
        {"a second line of tags only is no subtitle", u"# Plan\n#work #home"_qs, QString(), {{u"Plan"_qs, true}}, std::nullopt, 1},
        {"a list after the title is no subtitle", u"Plan\n- item"_qs, QString(), {{u"Plan"_qs, true}}, std::nullopt, 1},
        {"an empty body shows the name", QString(), u"Untitled"_qs, {{u"Untitled"_qs, true}}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const TextCardPreview preview = TextCardPreview::make(c.body, 48, true);
        const TextCardTitle::Parts parts = TextCardTitle::make(preview, c.body, c.name);
        EXPECT_EQ(parts.segments, c.segments) << c.what;
        EXPECT_EQ(parts.subtitle, c.subtitle) << c.what;
        EXPECT_EQ(parts.skipping, c.skipping) << c.what;
    }
}

TEST(TextCardTitle, ExcerptAndTagTexts)
{
    const TextCardPreview preview = TextCardPreview::make(u"# Plan\nfirst #work  words\n- then #home"_qs, 48, true);
    EXPECT_EQ(TextCardTitle::excerpt(preview, 1), u"first words then"_qs);
    EXPECT_EQ(TextCardTitle::excerpt(preview, 3), std::nullopt);
    EXPECT_EQ(TextCardTitle::excerpt(TextCardPreview::make(u"T\n#only"_qs, 48, true), 1), std::nullopt);
    const QString long_ = QString(u"word "_qs).repeated(400);
    EXPECT_EQ(TextCardTitle::excerpt(TextCardPreview::make(long_, 48, true), 0)->size(), TextCardTitle::longestExcerpt);

    EXPECT_EQ(TextCardTitle::withoutTopics(u"see #a-b\n\n and a/#x stays"_qs), u"see and a/#x stays"_qs);
    EXPECT_EQ(TextCardTitle::keepingTopicsWhole(u"go #abc now"_qs), u"go #\u2060a\u2060b\u2060c now"_qs);
    EXPECT_EQ(TextCardTitle::keepingTopicsWhole(u"no tags here"_qs), u"no tags here"_qs);
}

TEST(WritingHashtags, TagsAreFoundOnceInOrderOutsideCode)
{
    struct Case
    {
        const char* what;
        QString text;
        int limit;
        QStringList tags;
    };
    const Case cases[] = {
        {"case-sensitive, each once", u"#work and #Work and #work"_qs, 12, {u"work"_qs, u"Work"_qs}},
        {"not after a slash, a word or another #", u"a/#x b#y ##z https://h.org/p#frag ?q=#v"_qs, 12, {}},
        {"not in inline code", u"`#code` but #real"_qs, 12, {u"real"_qs}},
        {"not in a fenced block", u"```\n#inside\n```\n#outside"_qs, 12, {u"outside"_qs}},
        {"any script", u"#工作 #daily_log #a-b"_qs, 12, {u"工作"_qs, u"daily_log"_qs, u"a-b"_qs}},
        {"at most the limit", u"#a #b #c #d #e"_qs, 2, {u"a"_qs, u"b"_qs}},
        {"a long run gives its first 24", u"#"_qs + QString(u"t"_qs).repeated(30), 12, {QString(u"t"_qs).repeated(24)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WritingHashtags::tags(c.text, c.limit), c.tags) << c.what;
}

}  // namespace
}  // namespace tivorel
