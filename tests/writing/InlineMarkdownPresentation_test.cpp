#include "tests/writing/WritingPrinters.h"
#include "writing/document/WritingTextDocument.h"
#include "writing/markdown/InlineMarkdownPresentation.h"
#include "writing/style/WritingColor.h"

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

// A document with inline presentation applied to all of it, and readers of what each
// character looks like.
struct StyledRanges {
    QTextDocument document;
    QString text;

    explicit StyledRanges(const QString& plain, QList<WritingTextRange> excluding = {})
        : text(plain)
    {
        document.setPlainText(plain);
        InlineMarkdownPresentation::apply(document, {0, plain.size()}, excluding);
    }

    QTextCharFormat at(qsizetype p) const { return WritingTextDocument::formatAt(document, p); }
    qsizetype find(const QString& needle, qsizetype from = 0) const { return text.indexOf(needle, from); }

    bool hidden(qsizetype p) const { return at(p).foreground().color().alpha() == 0 && at(p).fontPointSize() < 1; }
    bool bold(qsizetype p) const { return at(p).fontWeight() >= QFont::Bold; }
    bool slanted(qsizetype p) const { return at(p).fontItalic(); }
    QString link(qsizetype p) const { return at(p).anchorHref(); }
    // Every character of `needle` (at its first occurrence from `from`) passes `test`.
    template <typename Test>
    bool all(const QString& needle, Test test, qsizetype from = 0) const
    {
        const qsizetype start = find(needle, from);
        for (qsizetype p = start; p < start + needle.size(); ++p) {
            if (!test(p))
                return false;
        }
        return start >= 0;
    }
};

TEST(InlineMarkdownPresentation, EmphasisHidesItsMarkers)
{
    const StyledRanges both(u"***x***"_qs);
    EXPECT_TRUE(both.bold(3));
    EXPECT_TRUE(both.slanted(3));
    for (const qsizetype p : {0, 1, 2, 4, 5, 6})
        EXPECT_TRUE(both.hidden(p)) << p;

    // A star inside bold breaks it, and lone stars that touch another star slant nothing.
    for (const QString& plain : {u"**a*b**"_qs, u"**a*"_qs, u"snake_case_name"_qs}) {
        const StyledRanges s(plain);
        for (qsizetype p = 0; p < plain.size(); ++p) {
            EXPECT_FALSE(s.hidden(p)) << plain.toStdString() << " at " << p;
            EXPECT_FALSE(s.bold(p)) << plain.toStdString() << " at " << p;
            EXPECT_FALSE(s.slanted(p)) << plain.toStdString() << " at " << p;
        }
    }

    const StyledRanges s(u"a _word_ ~~gone~~ ==mark== *it*"_qs);
    EXPECT_TRUE(s.slanted(s.find(u"word"_qs)));
    EXPECT_TRUE(s.hidden(s.find(u"_word"_qs)));
    EXPECT_TRUE(s.at(s.find(u"gone"_qs)).fontStrikeOut());
    EXPECT_TRUE(s.hidden(s.find(u"~~"_qs)));
    EXPECT_NE(s.at(s.find(u"mark"_qs)).background().style(), Qt::NoBrush);
    EXPECT_TRUE(s.slanted(s.find(u"it"_qs)));
    EXPECT_FALSE(s.bold(s.find(u"it"_qs)));
}

// A hidden marker must neither draw nor push the words after it aside nor make its line taller,
// beside Latin and beside Chinese text alike: the note with its markers looks exactly as the
// same note with them cut out.
TEST(InlineMarkdownPresentation, HiddenMarkersTakeNoRoomAndDrawNothing)
{
    struct Case {
        QString markdown;
        QString shown;  // what is left once the hidden markers are cut out
    };
    const QList<Case> cases = {
        {u"Call **Anna** about the _trip_ and ~~the car~~."_qs, u"Call Anna about the trip and the car."_qs},
        {u"今天**重要**的事，*慢慢*来"_qs, u"今天重要的事，慢慢来"_qs},
        {u"**读书**笔记 and **notes** 会议"_qs, u"读书笔记 and notes 会议"_qs},
        {u"读 [这篇](https://a.b/c) 和 ==标记== <span style=\"color:#D44C47\">红</span>"_qs, u"读 这篇 和 标记 红"_qs},
        {u"***全部***"_qs, u"全部"_qs},
    };
    const auto picture = [](QTextDocument& document) {
        QImage image(480, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        document.drawContents(&painter);
        return image;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markdown.toStdString());
        QTextDocument presented;
        presented.setDefaultFont(WritingTextDocument::systemFont(17));
        presented.setTextWidth(480);
        presented.setPlainText(c.markdown);
        InlineMarkdownPresentation::apply(presented, {0, c.markdown.size()});

        // The same note with every hidden character cut out, everything else as it was.
        std::unique_ptr<QTextDocument> cut(presented.clone());
        for (qsizetype p = c.markdown.size() - 1; p >= 0; --p) {
            const QTextCharFormat format = WritingTextDocument::formatAt(*cut, p);
            if (format.foreground().color().alpha() == 0 && format.fontPointSize() < 1) {
                QTextCursor cursor(cut.get());
                cursor.setPosition(int(p));
                cursor.deleteChar();
            }
        }
        ASSERT_EQ(cut->toPlainText(), c.shown);
        EXPECT_EQ(presented.size(), cut->size());
        EXPECT_TRUE(picture(presented) == picture(*cut));
    }
}

TEST(InlineMarkdownPresentation, BoldKeepsTheSizeItFinds)
{
    QTextDocument document;
    document.setPlainText(u"big **bold**"_qs);
    // Text without a font gets bold from the 17-point system font.
    InlineMarkdownPresentation::apply(document, {0, 12});
    EXPECT_DOUBLE_EQ(WritingTextDocument::formatAt(document, 6).fontPointSize(), 17);

    QTextDocument heading;
    heading.setPlainText(u"big **bold**"_qs);
    QTextCharFormat large;
    large.setFontPointSize(30);
    WritingTextDocument::merge(heading, {0, 12}, large);
    InlineMarkdownPresentation::apply(heading, {0, 12});
    EXPECT_DOUBLE_EQ(WritingTextDocument::formatAt(heading, 6).fontPointSize(), 30);
    EXPECT_GE(WritingTextDocument::formatAt(heading, 6).fontWeight(), QFont::Bold);
}

TEST(InlineMarkdownPresentation, CodeTakesAFixedFontOverInnerEmphasis)
{
    const StyledRanges s(u"`**x**`"_qs);
    EXPECT_TRUE(s.at(1).fontFixedPitch());
    EXPECT_DOUBLE_EQ(s.at(1).fontPointSize(), 15);  // stars keep a normal width
    EXPECT_EQ(s.at(1).foreground().color().alpha(), 0);  // and stay invisible
    EXPECT_FALSE(s.bold(3));  // the code font replaces the bold one
    EXPECT_TRUE(s.hidden(0));
}

TEST(InlineMarkdownPresentation, Links)
{
    struct Case {
        QString text;
        QString href;  // empty: no link
    };
    const QList<Case> cases = {
        {u"[wiki](https://a.b/X_(y))"_qs, u"https://a.b/X_(y)"_qs},
        {u"[mail](mailto:x@y.z)"_qs, u"mailto:x@y.z"_qs},
        {u"[file](file:///tmp/x)"_qs, u"file:///tmp/x"_qs},
        {u"[ftp](ftp://a.b)"_qs, u""_qs},
        {u"[space](https://a.b/c d)"_qs, u""_qs},
        {u"[nested](https://a.b/((x)))"_qs, u""_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const StyledRanges s(c.text);
        EXPECT_EQ(s.link(1), c.href);
        if (!c.href.isEmpty()) {
            EXPECT_TRUE(s.hidden(0));
            EXPECT_TRUE(s.hidden(c.text.size() - 1));
            EXPECT_TRUE(s.at(1).fontUnderline());
        }
    }
}

TEST(InlineMarkdownPresentation, BareAddresses)
{
    const StyledRanges s(u"see www.a.b, `https://c.d` [x](https://e.f) <span style=\"color:#D44C47\">https://g.h</span>"_qs);
    EXPECT_EQ(s.link(s.find(u"www"_qs)), u"https://www.a.b"_qs);
    EXPECT_EQ(s.link(s.find(u","_qs)), QString());
    EXPECT_EQ(s.link(s.find(u"c.d"_qs)), QString());
    EXPECT_EQ(s.link(s.find(u"e.f"_qs)), QString());  // the address part of a link is hidden, not linked
    EXPECT_EQ(s.link(s.find(u"g.h"_qs)), u"https://g.h"_qs);

    // Ranges the caller excludes are left alone.
    const QString text = u"go https://a.b"_qs;
    const StyledRanges excluded(text, {{0, text.size()}});
    EXPECT_EQ(excluded.link(5), QString());
}

TEST(InlineMarkdownPresentation, ColourSpans)
{
    const StyledRanges s(u"a<span style=\"color:#D44C47;background-color:#FBF3DB\">red</span><span style=\"color:#D44C47\"></span>"_qs);
    const qsizetype red = s.find(u"red"_qs);
    EXPECT_EQ(s.at(red).foreground().color(), WritingColors::textColor(WritingColor::red).resolved());
    EXPECT_EQ(s.at(red).background().color(), WritingColors::backgroundColor(WritingColor::yellow).resolved());
    EXPECT_TRUE(s.hidden(red - 1));
    EXPECT_TRUE(s.hidden(red + 3));
    // An empty span is left as it stands.
    EXPECT_FALSE(s.hidden(s.find(u"<span"_qs, red)));
}

TEST(InlineMarkdownPresentation, EmptyRangeChangesNothing)
{
    QTextDocument document;
    document.setPlainText(u"**x**"_qs);
    InlineMarkdownPresentation::apply(document, {2, 0});
    EXPECT_FALSE(WritingTextDocument::formatAt(document, 0).hasProperty(QTextFormat::ForegroundBrush));
}

}  // namespace
}  // namespace tivorel
