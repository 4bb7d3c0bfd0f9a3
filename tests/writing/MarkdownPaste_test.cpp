#include "tests/writing/WritingPrinters.h"
#include "writing/markdown/MarkdownPaste.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::K;
using Text = std::optional<QString>;

TEST(MarkdownPasteHTML, ConvertsCommonElements)
{
    const QList<std::pair<QString, Text>> cases = {
        {u"<p>one</p><p>two</p>"_qs, u"one\n\ntwo"_qs},
        {u"<p>a <b>bold</b> and <EM>it</EM></p>"_qs, u"a **bold** and *it*"_qs},
        {u"<h2 class=x>Head</h2><h4>Four</h4>"_qs, u"## Head\nFour"_qs},
        {u"<ul><li>a</li><li>b</li></ul>"_qs, u"- a\n- b"_qs},
        {u"<a href=\"https://a.b\">label</a> <a name=x>plain</a>"_qs, u"[label](https://a.b) plain"_qs},
        {u"<head><title>T</title></head><script>bad()</script><style>p{}</style><noscript>n</noscript><svg><text>s</text></svg>ok"_qs, u"ok"_qs},
        {u"&lt;b&gt;tag&lt;/b&gt;"_qs, u"<b>tag</b>"_qs},
        {u"a&nbsp;&nbsp;b"_qs, u"a b"_qs},
        {u"<div></div><br/>"_qs, std::nullopt},
        {u"  \n\t "_qs, std::nullopt},
        {u"<code>x < y</code>"_qs, u"`x < y`"_qs},
        {u"<blockquote>q</blockquote>"_qs, u"> q"_qs},
        {u"&mdash;&ndash;&hellip;&quot;&#39;&apos;&amp;lt;&copy;"_qs, u"\u2014\u2013\u2026\"''&lt;&copy;"_qs},
    };
    for (const auto& [html, markdown] : cases)
        EXPECT_EQ(MarkdownPaste::markdownFromHTML(html), markdown) << html.toStdString();
}

TEST(MarkdownPasteHTML, RefusesHugeInput)
{
    const QString huge = u"<b>"_qs.repeated(MarkdownPaste::maximumHTMLLength / 3 + 1);
    EXPECT_EQ(MarkdownPaste::markdownFromHTML(huge), std::nullopt);
}

TEST(MarkdownPaste, CarriesStructure)
{
    const QList<std::pair<QString, bool>> cases = {
        {u"# Title"_qs, false},
        {u"1. a\nb"_qs, true},
        {u"1.a\n2.b"_qs, false},
        {u"#tag\nx"_qs, false},
        {u"#tag word\nx"_qs, true},
        {u"plain\n  - item"_qs, true},
        {u"a\n```"_qs, true},
        {u"a\nb"_qs, false},
    };
    for (const auto& [text, structured] : cases)
        EXPECT_EQ(MarkdownPaste::carriesStructure(text), structured) << text.toStdString();
}

TEST(MarkdownPaste, FencesTextDrawings)
{
    const QString box = u"┌──┐\n│ok│\n└──┘"_qs;
    EXPECT_EQ(MarkdownPaste::fencingTextDrawings(u"Intro\n"_qs + box + u"\nafter"_qs), u"Intro\n```\n"_qs + box + u"\n```\nafter"_qs);
    EXPECT_EQ(MarkdownPaste::fencingTextDrawings(u"  label\n"_qs + box), u"```\n  label\n"_qs + box + u"\n```"_qs);
    EXPECT_EQ(MarkdownPaste::fencingTextDrawings(u"```\n"_qs + box + u"\n```"_qs), u"```\n"_qs + box + u"\n```"_qs);
    EXPECT_EQ(MarkdownPaste::fencingTextDrawings(u"a ─ b"_qs), u"a ─ b"_qs);
    EXPECT_EQ(MarkdownPaste::fencingTextDrawings(u"─\ntext\n─"_qs), u"─\ntext\n─"_qs);

    // Two drawing lines six lines apart with blanks between join; seven apart they do not.
    const QString six = u"─"_qs + QString(u"\n"_qs).repeated(6) + u"─"_qs;
    EXPECT_EQ(MarkdownPaste::fencingTextDrawings(six), u"```\n"_qs + six + u"\n```"_qs);
    const QString seven = u"─"_qs + QString(u"\n"_qs).repeated(7) + u"─"_qs;
    EXPECT_EQ(MarkdownPaste::fencingTextDrawings(seven), seven);
}

struct Note {
    QString text;
    QList<WritingBlockKind> kinds;
    QList<QUuid> ids;
};

Note note(const QStringList& lines, const QList<WritingBlockKind>& kinds)
{
    Note n{lines.join(u'\n'), kinds, {}};
    for (qsizetype i = 0; i < lines.size(); ++i)
        n.ids.append(QUuid::createUuid());
    return n;
}

// Fresh ids in a known order.
struct IdMaker {
    QList<QUuid> made;
    QUuid operator()()
    {
        made.append(QUuid::createUuid());
        return made.last();
    }
};

TEST(MarkdownPasteSplice, PlainLinesContinueTheLine)
{
    const Note n = note({u"hello world"_qs}, {K::quote()});
    IdMaker maker;
    const auto result = MarkdownPaste::splice(n.text, n.kinds, n.ids, {6, 0}, u"one\ntwo"_qs, std::ref(maker));
    EXPECT_EQ(result.text, u"hello one\ntwoworld"_qs);
    EXPECT_EQ(result.kinds, (QList<WritingBlockKind>{K::quote(), K::paragraph()}));
    EXPECT_EQ(result.ids, (QList<QUuid>{n.ids[0], maker.made[0]}));
    EXPECT_EQ(result.caret, u"hello one\ntwo"_qs.size());
}

TEST(MarkdownPasteSplice, BlocksStartBelowTheTextBeforeTheCaret)
{
    const Note n = note({u"hello world"_qs}, {K::paragraph()});
    const auto result = MarkdownPaste::splice(n.text, n.kinds, n.ids, {6, 0}, u"- a\n- b"_qs);
    EXPECT_EQ(result.text, u"hello \na\nbworld"_qs);
    EXPECT_EQ(result.kinds, (QList<WritingBlockKind>{K::paragraph(), K::bulletedList(), K::bulletedList()}));
    EXPECT_EQ(result.ids[0], n.ids[0]);
    EXPECT_EQ(result.caret, u"hello \na\nb"_qs.size());
}

TEST(MarkdownPasteSplice, TitlesOnlyAtTheTop)
{
    const Note n = note({u"x"_qs}, {K::paragraph()});
    EXPECT_EQ(MarkdownPaste::splice(n.text, n.kinds, n.ids, {0, 0}, u"# T\nbody"_qs).kinds.first(), K::title());
    const Note two = note({u"a"_qs, u""_qs}, {K::paragraph(), K::paragraph()});
    EXPECT_EQ(MarkdownPaste::splice(two.text, two.kinds, two.ids, {2, 0}, u"# T\nbody"_qs).kinds[1], K::heading(1));
    // A blank title before content is kept as a title by the reader; below the top it becomes
    // a paragraph, since its line was not written with "# " and text.
    EXPECT_EQ(MarkdownPaste::splice(two.text, two.kinds, two.ids, {2, 0}, u"# \nbody"_qs).kinds[1], K::paragraph());
}

TEST(MarkdownPasteSplice, SelectionAcrossLinesIsReplaced)
{
    const Note n = note({u"one"_qs, u"two"_qs, u"three"_qs, u"four"_qs}, {K::heading(2), K::todo(true), K::quote(), K::paragraph()});
    const auto result = MarkdownPaste::splice(n.text, n.kinds, n.ids, {1, 10}, u"X"_qs);
    EXPECT_EQ(result.text, u"oXee\nfour"_qs);
    EXPECT_EQ(result.kinds, (QList<WritingBlockKind>{K::heading(2), K::paragraph()}));
    EXPECT_EQ(result.ids, (QList<QUuid>{n.ids[0], n.ids[3]}));
    EXPECT_EQ(result.caret, 2);
}

TEST(MarkdownPasteSplice, ClampsAndCompletes)
{
    const Note n = note({u"ab"_qs, u"cd"_qs}, {K::paragraph()});
    const auto atEnd = MarkdownPaste::splice(n.text, n.kinds, {}, {99, 5}, u"Z"_qs);
    EXPECT_EQ(atEnd.text, u"ab\ncdZ"_qs);
    EXPECT_EQ(atEnd.caret, atEnd.text.size());
    EXPECT_EQ(atEnd.kinds.size(), 2);
    EXPECT_EQ(atEnd.ids.size(), 2);
    const auto atStart = MarkdownPaste::splice(n.text, n.kinds, n.ids, {-3, 4}, u"Z"_qs);
    EXPECT_EQ(atStart.text, u"Zb\ncd"_qs);
    // Pasting nothing removes the selection and joins the text around it.
    const auto removed = MarkdownPaste::splice(n.text, n.kinds, n.ids, {1, 3}, u""_qs);
    EXPECT_EQ(removed.text, u"ad"_qs);
}

}  // namespace
}  // namespace tivorel
