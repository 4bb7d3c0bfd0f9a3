#include "store/content/CardTextMeasures.h"

#include "writing/document/WritingDocument.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using namespace CardTextMeasures;

TEST(CardTextMeasures, FingerprintIsFnv1a)
{
    EXPECT_EQ(contentFingerprint(QString()), QStringLiteral("cbf29ce484222325"));
    EXPECT_EQ(contentFingerprint(QStringLiteral("a")), QStringLiteral("af63dc4c8601ec8c"));
    EXPECT_NE(contentFingerprint(QStringLiteral("笔记")), contentFingerprint(QStringLiteral("笔记 ")));
}

TEST(CardTextMeasures, BlockLinesSkipFences)
{
    struct Case { QString body; QList<qsizetype> lines; };
    const QList<Case> cases{
        {QStringLiteral("a\n```\ncode\n```\nb"), {0, 2, 4}},
        {QStringLiteral("a\n```\n```\nb"), {0, 2, 3}},
        {QStringLiteral("  ```swift\nx\ny"), {1, 2}},
        {QStringLiteral("~~~\nx"), {0, 1}},
        {QString(), {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blockLineIndices(c.body), c.lines) << c.body.toStdString();
}

// A checklist change edits the Markdown line this mapping names, so it must agree with the
// note format line for line, longer fences around shorter ones included.
TEST(CardTextMeasures, BlockLinesAgreeWithTheNoteFormat)
{
    struct Case { QString body; QList<qsizetype> lines; };
    const QList<Case> cases{
        {QStringLiteral("````\n```\ncode\n```\n````\n- [ ] t"), {1, 2, 3, 5}},
        {QStringLiteral("````\n```\n```\n```\n````\n- [ ] b"), {1, 2, 3, 5}},
        {QStringLiteral("```\nx\n````\n- [ ] after"), {1, 3}},
        {QStringLiteral("- [ ] a\n  ```js\n  let x\n  ```\n- [x] b\n"), {0, 2, 4, 5}},
        {QStringLiteral("```\n```\n```\nopen"), {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const QList<qsizetype> indices = blockLineIndices(c.body);
        EXPECT_EQ(indices, c.lines);
        const WritingDocument document = WritingDocument::decode(c.body);
        const QStringList documentLines = document.lines();
        const QStringList markdownLines = c.body.split(u'\n');
        ASSERT_EQ(indices.size(), documentLines.size());
        for (qsizetype i = 0; i < indices.size(); ++i) {
            // An empty fenced block is one empty code line, named by its closing fence.
            if (document.blockKinds[i].is(WritingBlockKind::Type::code) && !documentLines[i].isEmpty())
                EXPECT_EQ(markdownLines[indices[i]], documentLines[i]) << "line " << i;
            else
                EXPECT_TRUE(markdownLines[indices[i]].endsWith(documentLines[i])) << "line " << i;
        }
    }
}

TEST(CardTextMeasures, MeaningfulFileNames)
{
    struct Case { QString name; std::optional<QString> stem; };
    const QList<Case> cases{
        {QStringLiteral(".hidden"), std::nullopt},
        {QStringLiteral("IMG_1234.jpg"), std::nullopt},
        {QStringLiteral("screenshot 2024.png"), std::nullopt},
        {QStringLiteral("粘贴的图片 3.png"), std::nullopt},
        {QStringLiteral("0123456789abcdef0123456789abcdef.bin"), std::nullopt},
        {QStringLiteral("Report 2024.pdf"), QStringLiteral("Report 2024")},
        {QStringLiteral("Notes  .txt"), QStringLiteral("Notes")},
        {QStringLiteral("123456789012345.txt"), QStringLiteral("123456789012345")},
        {QStringLiteral("archive.tar.gz"), QStringLiteral("archive.tar")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meaningfulFileName(c.name), c.stem) << c.name.toStdString();
}

TEST(CardTextMeasures, CardHeights)
{
    EXPECT_EQ(textCardHeight(QString(), 300), 150);
    EXPECT_EQ(textCardHeight(QStringLiteral("a\nb\nc"), 300), 158);
    EXPECT_EQ(textCardHeight(QStringLiteral("a\n").repeated(30), 300), 420);
    // At 156 points or less a row holds 8 characters.
    EXPECT_EQ(textCardHeight(QStringLiteral("12345678").repeated(2) + QStringLiteral("\nx"), 100), 158);
    EXPECT_EQ(textCardHeight(QStringLiteral("123456789").repeated(2) + QStringLiteral("\nx"), 100), 180);
    // Characters, not UTF-16 units: 16 emoji (32 units) fill two rows of 8, not four.
    EXPECT_EQ(textCardHeight(QString(u"😀"_qs.repeated(16) + u"\nx"_qs), 100), 158);
    EXPECT_EQ(textCardHeight(QString(u"e\u0301"_qs.repeated(16) + u"\nx"_qs), 100), 158);
    // A carriage return and line feed is one character and no line break: one row of five.
    EXPECT_EQ(textCardHeight(u"a\r\nb\r\nc"_qs, 300), 150);
    EXPECT_EQ(withoutIndent(QStringLiteral("\t  - x")), QStringLiteral("- x"));
    EXPECT_EQ(withoutIndent(QStringLiteral("   ")), QString());
}

}  // namespace
}  // namespace tivorel
