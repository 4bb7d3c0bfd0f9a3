#include "tests/writing/WritingPrinters.h"
#include "writing/document/WritingDocument.h"
#include "writing/document/WritingListDepth.h"

#include <QRandomGenerator>

#include <algorithm>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::K;

const QString ZWSP = QString(QChar(0x200B));
const QString FENCE = QStringLiteral("```");

WritingDocument doc(const QStringList& lines, const QList<WritingBlockKind>& kinds)
{
    return {lines.join(u'\n'), kinds};
}

QString md(const QStringList& lines)
{
    return lines.join(u'\n');
}

struct DecodeCase {
    const char* name;
    QString markdown;
    QStringList lines;
    QList<WritingBlockKind> kinds;
    QString encoded;  // the normal form written back
};

TEST(WritingDocumentCodec, DecodesAndWritesBackInNormalForm)
{
    QList<DecodeCase> cases = {
        {"empty note", u""_qs, {u""_qs}, {K::paragraph()}, u""_qs},
        {"title then body", md({u"# Title"_qs, u"Body"_qs}), {u"Title"_qs, u"Body"_qs}, {K::title(), K::paragraph()}, md({u"# Title"_qs, u"Body"_qs})},
        {"heading after intro", md({u"Intro"_qs, u"# Big"_qs}), {u"Intro"_qs, u"Big"_qs}, {K::paragraph(), K::heading(1)}, md({u"Intro"_qs, u"# Big"_qs})},
        {"blank first line means no title", md({u""_qs, u"# Big"_qs}), {u""_qs, u"Big"_qs}, {K::paragraph(), K::heading(1)}, md({u""_qs, u"# Big"_qs})},
        {"unknown markers stay paragraphs", md({u"#### Deep"_qs, u"1) one"_qs, u"+ item"_qs, u"___"_qs, u"--- "_qs, u"#x"_qs, u">x"_qs}),
         {u"#### Deep"_qs, u"1) one"_qs, u"+ item"_qs, u"___"_qs, u"--- "_qs, u"#x"_qs, u">x"_qs},
         {K::paragraph(), K::paragraph(), K::paragraph(), K::paragraph(), K::paragraph(), K::paragraph(), K::paragraph()},
         md({u"#### Deep"_qs, u"1) one"_qs, u"+ item"_qs, u"___"_qs, u"--- "_qs, u"#x"_qs, u">x"_qs})},
        {"no space after the box", u"- [x]done"_qs, {u"[x]done"_qs}, {K::bulletedList()}, u"- [x]done"_qs},
        {"indented divider", u"  ---"_qs, {ZWSP}, {K::divider()}, u"---"_qs},
        {"stars divider", u"***"_qs, {ZWSP}, {K::divider()}, u"---"_qs},
        {"unclosed fence", md({u"```py"_qs, u"a"_qs}), {u"a"_qs}, {K::code(u"py"_qs)}, md({u"```py"_qs, u"a"_qs, FENCE})},
        {"empty fenced block", md({FENCE, FENCE}), {u""_qs}, {K::code()}, md({FENCE, u""_qs, FENCE})},
        {"only an opening fence", FENCE, {u""_qs}, {K::paragraph()}, u""_qs},
        {"fence language options", md({u"``` sql {linenos}"_qs, u"select 1"_qs, FENCE}), {u"select 1"_qs}, {K::code(u"sql"_qs)}, md({u"```sql"_qs, u"select 1"_qs, FENCE})},
        {"fence language ends at a tab", md({u"```py\t x"_qs, u"a"_qs, FENCE}), {u"a"_qs}, {K::code(u"py"_qs)}, md({u"```py"_qs, u"a"_qs, FENCE})},
        {"fence language ends at a Unicode space", md({u"```js\u3000x"_qs, u"a"_qs, FENCE}), {u"a"_qs}, {K::code(u"js"_qs)}, md({u"```js"_qs, u"a"_qs, FENCE})},
        {"fence language ends at a no-break space", md({u"```sh\u00A0-x"_qs, u"a"_qs, FENCE}), {u"a"_qs}, {K::code(u"sh"_qs)}, md({u"```sh"_qs, u"a"_qs, FENCE})},
        {"indented fence", md({u"  ```js"_qs, u"  x"_qs, u"  ```"_qs}), {u"  x"_qs}, {K::code(u"js"_qs)}, md({u"```js"_qs, u"  x"_qs, FENCE})},
        {"unknown alert name is a quote", u"> [!foo] x"_qs, {u"[!foo] x"_qs}, {K::quote()}, u"> [!foo] x"_qs},
        {"alert alias and fold sign", u"> [!INFO]- x"_qs, {u"x"_qs}, {K::callout(CalloutStyle::alert(CalloutStyle::Alert::note))}, u"> [!note] x"_qs},
        {"light bulb callout", u"> 💡 Idea"_qs, {u"Idea"_qs}, {K::callout()}, u"> 💡 Idea"_qs},
        {"star bullets and capital X", md({u"* a"_qs, u"- [X] b"_qs}), {u"a"_qs, u"b"_qs}, {K::bulletedList(), K::todo(true)}, md({u"- a"_qs, u"- [x] b"_qs})},
        {"spaces after a marker become indentation", u"-   x"_qs, {u"  x"_qs}, {K::bulletedList()}, u"  - x"_qs},
        {"numbers after the first of a run are rewritten", md({u"5. a"_qs, u"2024. A year"_qs}), {u"a"_qs, u"A year"_qs}, {K::numberedList(5), K::numberedList()},
         md({u"5. a"_qs, u"6. A year"_qs})},
        {"a run keeps its first number", md({u"2024. A year"_qs, u"1. Next"_qs}), {u"A year"_qs, u"Next"_qs}, {K::numberedList(2024), K::numberedList()},
         md({u"2024. A year"_qs, u"2025. Next"_qs})},
        {"a nested run keeps its first number", md({u"1. a"_qs, u"  7. b"_qs, u"  1. c"_qs, u"3. d"_qs}), {u"a"_qs, u"  b"_qs, u"  c"_qs, u"d"_qs},
         {K::numberedList(), K::numberedList(7), K::numberedList(), K::numberedList()}, md({u"1. a"_qs, u"  7. b"_qs, u"  8. c"_qs, u"2. d"_qs})},
        {"a run after a paragraph starts again", md({u"3. a"_qs, u"x"_qs, u"0. b"_qs}), {u"a"_qs, u"x"_qs, u"b"_qs},
         {K::numberedList(3), K::paragraph(), K::numberedList(0)}, md({u"3. a"_qs, u"x"_qs, u"0. b"_qs})},
        {"digits of other scripts keep their value", u"٣. x"_qs, {u"x"_qs}, {K::numberedList(3)}, u"3. x"_qs},
        {"a Han numeral is no number character", u"一. 引言"_qs, {u"一. 引言"_qs}, {K::paragraph()}, u"一. 引言"_qs},
        {"only a title marker", u"# "_qs, {u""_qs}, {K::paragraph()}, u""_qs},
        {"empty title kept before content", md({u"# "_qs, u"x"_qs}), {u""_qs, u"x"_qs}, {K::title(), K::paragraph()}, md({u"# "_qs, u"x"_qs})},
        {"title heading a table is a row", md({u"# | a | b |"_qs, u"| --- | --- |"_qs}), {u"| a | b |"_qs, u"| --- | --- |"_qs}, {K::paragraph(), K::paragraph()},
         md({u"| a | b |"_qs, u"| --- | --- |"_qs})},
        {"one marker per line", md({u"> - x"_qs, u"- - x"_qs}), {u"- x"_qs, u"- x"_qs}, {K::quote(), K::bulletedList()}, md({u"> - x"_qs, u"- - x"_qs})},
        {"carriage return stays in the text", u"- x\r"_qs, {u"x\r"_qs}, {K::bulletedList()}, u"- x\r"_qs},
        {"doubled backslash halved before plain text", u"\\\\hello"_qs, {u"\\hello"_qs}, {K::paragraph()}, u"\\hello"_qs},
        {"zero-width spaces are not kept", u"a\u200Bb"_qs, {u"ab"_qs}, {K::paragraph()}, u"ab"_qs},
        {"other numerals make numbered lines", u"١. x"_qs, {u"x"_qs}, {K::numberedList()}, u"1. x"_qs},
    };
    // A callout's emoji is one character whatever script the text after it is in.
    const QList<std::pair<const char*, QString>> calloutTexts = {
        {"callout before Devanagari", u"नमस्ते"_qs}, {"callout before Tamil", u"வணக்கம்"_qs}, {"callout before Thai", u"สวัสดี"_qs},
        {"callout before Khmer", u"សួស្តី"_qs}, {"callout before Myanmar", u"မင်္ဂလာပါ"_qs}, {"callout before Tibetan", u"བཀྲ་ཤིས"_qs},
        {"callout before Sinhala", u"ආයුබෝවන්"_qs},
    };
    for (const auto& [name, text] : calloutTexts) {
        cases.append({name, u"> 💡 "_qs + text, {text}, {K::callout()}, u"> 💡 "_qs + text});
        cases.append({name, u"> 🔥 "_qs + text, {text}, {K::callout(CalloutStyle::emoji(u"🔥"_qs))}, u"> 🔥 "_qs + text});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WritingDocument decoded = WritingDocument::decode(c.markdown);
        EXPECT_EQ(decoded.lines(), c.lines);
        EXPECT_EQ(decoded.blockKinds, c.kinds);
        EXPECT_EQ(decoded.encodeMarkdown(), c.encoded);
    }
}

TEST(WritingDocumentCodec, BackslashEscapes)
{
    struct Case {
        QString line;
        QString text;
        WritingBlockKind kind;
    };
    const QList<Case> cases = {
        {u"\\- a"_qs, u"- a"_qs, K::paragraph()},
        {u"\\\\- a"_qs, u"\\- a"_qs, K::paragraph()},
        {u"\\```"_qs, u"```"_qs, K::paragraph()},
        {u"\\# T"_qs, u"# T"_qs, K::paragraph()},
        {u"\\hello"_qs, u"\\hello"_qs, K::paragraph()},
        {u"- \\- a"_qs, u"\\- a"_qs, K::bulletedList()},
        {u"- \\[ ] x"_qs, u"[ ] x"_qs, K::bulletedList()},
        {u"> \\[!note] x"_qs, u"[!note] x"_qs, K::quote()},
        {u"  \\---"_qs, u"  ---"_qs, K::paragraph()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto line = WritingDocument::decodeLine(c.line, false);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.kind, c.kind);
    }
}

TEST(WritingDocumentCodec, EncodesEditorDocuments)
{
    struct Case {
        const char* name;
        WritingDocument document;
        QString markdown;
    };
    const QList<Case> cases = {
        {"paragraphs that look like markers are escaped",
         doc({u"- x"_qs, u"\\- x"_qs, u"\\hello"_qs, u"1. x"_qs, u"```"_qs}, {K::paragraph(), K::paragraph(), K::paragraph(), K::paragraph(), K::paragraph()}),
         md({u"\\- x"_qs, u"\\\\- x"_qs, u"\\hello"_qs, u"\\1. x"_qs, u"\\```"_qs})},
        {"bullet that looks like a to-do", doc({u"[ ] x"_qs}, {K::bulletedList()}), u"- \\[ ] x"_qs},
        {"quote that looks like an alert", doc({u"[!note] x"_qs}, {K::quote()}), u"> \\[!note] x"_qs},
        {"numbering per depth",
         doc({u"a"_qs, u"  b"_qs, u"  c"_qs, u"d"_qs, u"e"_qs, u"f"_qs},
             {K::numberedList(), K::numberedList(), K::numberedList(), K::numberedList(), K::bulletedList(), K::numberedList()}),
         md({u"1. a"_qs, u"  1. b"_qs, u"  2. c"_qs, u"2. d"_qs, u"- e"_qs, u"1. f"_qs})},
        {"table placeholder keeps the count",
         doc({u"a"_qs, QString(QChar(0xFFFC)), u"b"_qs}, {K::numberedList(), K::table(), K::numberedList()}), md({u"1. a"_qs, u"2. b"_qs})},
        {"heading levels are clamped", doc({u"x"_qs, u"y"_qs}, {K::heading(5), K::heading(0)}), md({u"### x"_qs, u"# y"_qs})},
        {"missing kinds are paragraphs", doc({u"# a"_qs, u"b"_qs, u"c"_qs}, {K::bulletedList()}), md({u"- # a"_qs, u"b"_qs, u"c"_qs})},
        {"zero-width spaces are never written", doc({u"a\u200Bb"_qs, ZWSP}, {K::paragraph(), K::divider()}), md({u"ab"_qs, u"---"_qs})},
        {"alert and emoji callouts",
         doc({u"a"_qs, u"b"_qs, u"c"_qs}, {K::callout(CalloutStyle::alert(CalloutStyle::Alert::warning)), K::callout(CalloutStyle::emoji(u"🔥"_qs)), K::callout()}),
         md({u"> [!warning] a"_qs, u"> 🔥 b"_qs, u"> 💡 c"_qs})},
        {"code blocks change language",
         doc({u"a"_qs, u"b"_qs, u"c"_qs}, {K::code(u"py"_qs), K::code(u"py"_qs), K::code()}), md({u"```py"_qs, u"a"_qs, u"b"_qs, FENCE, FENCE, u"c"_qs, FENCE})},
        {"empty heading keeps its marker", doc({u""_qs, u"x"_qs}, {K::heading(2), K::paragraph()}), md({u"## "_qs, u"x"_qs})},
        {"callouts before Devanagari are not escaped",
         doc({u"नमस्ते"_qs, u"नमस्ते"_qs}, {K::callout(), K::callout(CalloutStyle::emoji(u"🔥"_qs))}), md({u"> 💡 नमस्ते"_qs, u"> 🔥 नमस्ते"_qs})},
        {"the first number of a run only",
         doc({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}, {K::numberedList(2024), K::numberedList(9), K::paragraph(), K::numberedList(4)}),
         md({u"2024. a"_qs, u"2025. b"_qs, u"c"_qs, u"4. d"_qs})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.document.encodeMarkdown(), c.markdown);
    }
}

// Code that holds a fence line of its own is written inside a longer fence, so the note reads
// back whole instead of ending the block early and turning the rest into paragraphs.
TEST(WritingDocumentCodec, CodeHoldingFenceLinesUsesALongerFence)
{
    const WritingDocument document = doc({u"Example:"_qs, u"```js"_qs, u"let x = 1"_qs, u"```"_qs, u"# not a heading"_qs, u"after"_qs},
                                         {K::paragraph(), K::code(u"md"_qs), K::code(u"md"_qs), K::code(u"md"_qs), K::code(u"md"_qs), K::paragraph()});
    const QString markdown = document.encodeMarkdown();
    EXPECT_EQ(markdown, md({u"Example:"_qs, u"````md"_qs, u"```js"_qs, u"let x = 1"_qs, u"```"_qs, u"# not a heading"_qs, u"````"_qs, u"after"_qs}));
    EXPECT_EQ(WritingDocument::decode(markdown), document);

    // A block already written with four backticks holds three-backtick lines, and needs five.
    const WritingDocument nested = doc({u"````"_qs, u"```"_qs}, {K::code(), K::code()});
    EXPECT_EQ(nested.encodeMarkdown(), md({u"`````"_qs, u"````"_qs, u"```"_qs, u"`````"_qs}));
    EXPECT_EQ(WritingDocument::decode(nested.encodeMarkdown()), nested);

    // A language that begins with a backtick does not lengthen the fence.
    const WritingDocument odd = WritingDocument::decode(md({u"``` `x"_qs, u"a"_qs, FENCE}));
    EXPECT_EQ(odd.blockKinds, QList<WritingBlockKind>{K::code(u"`x"_qs)});
    EXPECT_EQ(WritingDocument::decode(odd.encodeMarkdown()), odd);
}

TEST(WritingDocumentCodec, ReconcilesKindsAndIds)
{
    WritingDocument document = doc({u"a"_qs, u"b"_qs, u"c"_qs}, {K::heading(1)});
    document.reconcileLineCount();
    EXPECT_EQ(document.blockKinds, (QList<WritingBlockKind>{K::heading(1), K::paragraph(), K::paragraph()}));
    document.blockKinds.append(K::quote());
    document.reconcileLineCount();
    EXPECT_EQ(document.blockKinds.size(), 3);

    const QList<QUuid> two{QUuid::createUuid(), QUuid::createUuid()};
    const QList<QUuid> kept = document.reconciledBlockIDs(two);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept.first(2), two);
    EXPECT_FALSE(kept[2].isNull());
    EXPECT_FALSE(two.contains(kept[2]));

    const QList<QUuid> five{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    EXPECT_EQ(document.reconciledBlockIDs(five), five.first(3));
    EXPECT_EQ(document.reconciledBlockIDs(std::nullopt).size(), 3);
}

TEST(WritingListDepth, CountsTabsAndSpacePairs)
{
    struct Case {
        QString line;
        int depth;
        QString whitespace;
    };
    const QList<Case> cases = {
        {u"x"_qs, 0, u""_qs},      {u" x"_qs, 0, u" "_qs},          {u"  x"_qs, 1, u"  "_qs},
        {u"\t x"_qs, 1, u"\t "_qs}, {u" \t x"_qs, 2, u" \t "_qs},     {u"\t\t\t\t\t\tx"_qs, 5, u"\t\t\t\t\t\t"_qs},
        {u"\u3000x"_qs, 0, u""_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WritingListDepth::of(c.line), c.depth) << c.line.toStdString();
        EXPECT_EQ(WritingListDepth::leadingWhitespace(c.line), c.whitespace);
    }
}

void expectRoundTrip(const QString& markdown)
{
    const WritingDocument first = WritingDocument::decode(markdown);
    const QString encoded = first.encodeMarkdown();
    const WritingDocument second = WritingDocument::decode(encoded);
    ASSERT_EQ(second.lines(), first.lines()) << "markdown: " << markdown.toStdString() << "\nencoded: " << encoded.toStdString();
    ASSERT_EQ(second.blockKinds, first.blockKinds) << "markdown: " << markdown.toStdString() << "\nencoded: " << encoded.toStdString();
    ASSERT_EQ(second.encodeMarkdown(), encoded) << "markdown: " << markdown.toStdString();
}

TEST(WritingDocumentRoundTrip, RealWorldNotes)
{
    const QList<QString> notes = {
        md({u"# Trip to Lisbon"_qs, u""_qs, u"## Packing"_qs, u"- [ ] passport"_qs, u"- [x] charger"_qs, u"  - [ ] spare cable"_qs, u""_qs, u"## Days"_qs,
            u"1. Alfama"_qs, u"2. Belém"_qs, u"   1. tower"_qs, u"   2. pastries"_qs, u"3. Sintra"_qs}),
        md({u"> [!warning] Backups"_qs, u"> 💡 Keep two copies"_qs, u"> ⚠️ Check the dates"_qs, u"> plain quote"_qs, u"> [!TIP]+ folded tip"_qs}),
        md({u"| Name | Qty |"_qs, u"| :--- | ---: |"_qs, u"| apples | 3 |"_qs, u"| pears \\| quinces | 5 |"_qs, u""_qs, u"after the table"_qs}),
        md({u"# | a | b |"_qs, u"| --- | --- |"_qs, u"| 1 | 2 |"_qs}),
        md({u"Setup:"_qs, u"```bash"_qs, u"cat <<EOF > README.md"_qs, u"```python"_qs, u"print(1)"_qs, u"```"_qs, u"EOF"_qs, u"```"_qs, u"Done."_qs}),
        md({u"Notes"_qs, u"\\- not a bullet"_qs, u"\\# not a heading"_qs, u"\\\\# two backslashes"_qs, u"\\```"_qs, u"1\\. not numbered"_qs}),
        md({u"Meeting with [Ana](tivorel://card/3F2504E0-4F89-11D3-9A0C-0305E82C3301) about [Roadmap](tivorel://canvas/3f2504e0-4f89-11d3-9a0c-0305e82c3302)"_qs,
            u"- <span style=\"color:#D44C47\">urgent</span> and <span style=\"background-color:#FBF3DB\">marked</span>"_qs,
            u"**bold** *italic* ==mark== ~~gone~~ `code` https://example.com/a_(b)"_qs}),
        md({u"***"_qs, u"---"_qs, u"  ***"_qs, u"* star"_qs, u"+ plus"_qs, u"#### four"_qs, u"\t- tab bullet"_qs, u"-    deep"_qs}),
        md({u"```mermaid"_qs, u"flowchart LR"_qs, u"    A --> B"_qs, u"```"_qs, u"```"_qs, u"```"_qs, u"````"_qs, u"code in four"_qs, u"```"_qs, u"````"_qs}),
        md({u"# "_qs, u"## "_qs, u"### "_qs, u"- "_qs, u"- [ ] "_qs, u"> "_qs, u"> 💡 "_qs, u"1. "_qs}),
        md({u"Windows line\r"_qs, u"- item\r"_qs, u"```\r"_qs, u"code\r"_qs, u"```\r"_qs}),
        md({u"\u200B"_qs, u"zero\u200Bwidth"_qs, u"\u200B# hidden heading"_qs, u"```\u200B"_qs, u"\u200B```"_qs, u"```"_qs}),
        md({u"中文标题"_qs, u"# 第二个标题"_qs, u"１. 全角数字"_qs, u"① circled"_qs, u"> [!note]说明"_qs}),
    };
    for (const QString& note : notes)
        expectRoundTrip(note);
}

// Random notes built from the pieces the format cares about; a fixed seed keeps failures
// reproducible.
QString randomNote(QRandomGenerator& random)
{
    static const QStringList prefixes = {
        u""_qs, u""_qs, u""_qs, u" "_qs, u"  "_qs, u"\t"_qs, u"    "_qs,
    };
    static const QStringList markers = {
        u""_qs, u""_qs, u""_qs, u"# "_qs, u"## "_qs, u"### "_qs, u"#### "_qs, u"- "_qs, u"* "_qs, u"+ "_qs, u"- [ ] "_qs, u"- [x] "_qs, u"- [X] "_qs,
        u"> "_qs, u"> [!note] "_qs, u"> [!INFO]- "_qs, u"> [!tip]+"_qs, u"> [!foo] "_qs, u"> 💡 "_qs, u"> ⚠️ "_qs, u"> 🔥"_qs, u"1. "_qs, u"12. "_qs,
        u"1) "_qs, u"---"_qs, u"***"_qs, u"```"_qs, u"```py"_qs, u"````"_qs, u"``` sql {x}"_qs, u"\\"_qs, u"\\\\"_qs, u"#"_qs, u">"_qs,
    };
    static const QStringList pieces = {
        u"word"_qs, u" "_qs, u"  "_qs, u"\t"_qs, u"- "_qs, u"# "_qs, u"> "_qs, u"[ ] "_qs, u"[x] "_qs, u"[!note] "_qs, u"1. "_qs, u"---"_qs,
        u"```"_qs, u"\\"_qs, u"|"_qs, u"| --- |"_qs, u"\u200B"_qs, u"\r"_qs, u"💡 "_qs, u"中文"_qs, u"*"_qs, u"`"_qs, u":"_qs,
    };
    const int lineCount = random.bounded(1, 12);
    QStringList lines;
    for (int i = 0; i < lineCount; ++i) {
        QString line = prefixes[random.bounded(prefixes.size())] + markers[random.bounded(markers.size())];
        const int count = random.bounded(0, 4);
        for (int p = 0; p < count; ++p)
            line += pieces[random.bounded(pieces.size())];
        lines.append(line);
    }
    return lines.join(u'\n');
}

TEST(WritingDocumentRoundTrip, RandomNotes)
{
    QRandomGenerator random(20240611);
    for (int i = 0; i < 4000; ++i) {
        const QString note = randomNote(random);
        expectRoundTrip(note);
        if (HasFatalFailure())
            return;
    }
}

// Start-up gives every note its block ids from the line count alone; a count that differs
// from the decoded document's would shift ids onto other lines.
TEST(WritingDocumentCodec, CountsTheDecodedLinesWithoutDecoding)
{
    QList<QString> notes = {
        u""_qs,
        u"\n"_qs,
        FENCE,
        md({FENCE, FENCE}),
        md({u"```py"_qs, u"a"_qs}),
        md({u"a"_qs, u"````"_qs, u"```"_qs, u"b"_qs, u"````"_qs, u"c"_qs}),
        md({u"```"_qs, u"```"_qs, u"```"_qs, u"```"_qs}),
        md({u"  ```js"_qs, u"  x"_qs, u"  ```"_qs, u""_qs}),
    };
    QRandomGenerator random(31);
    for (int i = 0; i < 2000; ++i)
        notes.append(randomNote(random));
    const QList<QUuid> three{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    for (const QString& note : notes) {
        const WritingDocument decoded = WritingDocument::decode(note);
        ASSERT_EQ(WritingDocument::lineCountOf(note), decoded.lineCount()) << qPrintable(note);
        const QList<QUuid> ids = WritingDocument::reconciledBlockIDsOf(note, three);
        ASSERT_EQ(ids.size(), decoded.lineCount());
        EXPECT_EQ(ids.first(std::min<qsizetype>(3, ids.size())), three.first(std::min<qsizetype>(3, ids.size())));
    }
}

// Documents as the editor builds them: any text on any kind. Written once, they must read back
// to a stable normal form.
TEST(WritingDocumentRoundTrip, RandomEditorDocumentsEncodeStably)
{
    QRandomGenerator random(7);
    const QList<WritingBlockKind> kinds = {
        K::title(), K::heading(1), K::heading(2), K::heading(3), K::heading(4), K::bulletedList(), K::numberedList(), K::todo(false), K::todo(true),
        K::quote(), K::callout(), K::callout(CalloutStyle::alert(CalloutStyle::Alert::caution)), K::callout(CalloutStyle::emoji(u"🔥"_qs)),
        K::divider(), K::code(), K::code(u"py"_qs), K::table(), K::paragraph(),
    };
    for (int i = 0; i < 3000; ++i) {
        QStringList lines;
        QList<WritingBlockKind> lineKinds;
        const QString source = randomNote(random);
        for (const QString& line : source.split(u'\n')) {
            lines.append(line);
            lineKinds.append(kinds[random.bounded(kinds.size())]);
        }
        const QString encoded = WritingDocument{lines.join(u'\n'), lineKinds}.encodeMarkdown();
        expectRoundTrip(encoded);
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
}  // namespace tivorel
