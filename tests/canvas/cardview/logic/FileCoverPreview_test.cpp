#include "canvas/cardview/logic/FileCoverPreview.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace tivorel {
namespace {

TEST(FileCoverPreview, TheFileNameChoosesThePreview)
{
    using Kind = FileCoverPreview::Kind;
    struct Case
    {
        const char* path;
        std::optional<Kind> kind;
    };
    const std::vector<Case> cases = {
        {"/a/sales.csv", Kind::table}, {"/a/SALES.TSV", Kind::table}, {"/a/main.cpp", Kind::code},
        {"/a/setup.PY", Kind::code},   {"/a/notes.txt", std::nullopt}, {"/a/Makefile", std::nullopt},
        {"/a/photo.png", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileCoverPreview::kindOf(QString::fromUtf8(c.path)), c.kind) << c.path;
}

TEST(FileCoverPreview, SeparatedRowsKeepQuotedSeparatorsAndLineBreaks)
{
    const QList<QStringList> rows = FileCoverPreview::separatedRows(
        QStringLiteral("name,note\r\n\"Lee, Ann\",\"said \"\"hi\"\"\nthen left\"\n\nx,\n"), u',');
    const QList<QStringList> expected = {
        {QStringLiteral("name"), QStringLiteral("note")},
        {QStringLiteral("Lee, Ann"), QStringLiteral("said \"hi\"\nthen left")},
        {QStringLiteral("x"), QString()},
    };
    EXPECT_EQ(rows, expected);
}

TEST(FileCoverPreview, ReadsTheHeadOfTextFilesOnly)
{
    // A table cut in the middle of its last row loses that row rather than showing half of it.
    const std::optional<FileCoverPreview> cut =
        FileCoverPreview::make(QStringLiteral("t.csv"), "\xEF\xBB\xBFitem,price\npen,3\nbook,1", false);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->table.headers, (QStringList{QStringLiteral("item"), QStringLiteral("price")}));
    EXPECT_EQ(cut->table.rows, (QList<QStringList>{{QStringLiteral("pen"), QStringLiteral("3")}}));
    EXPECT_EQ(cut->table.alignments.size(), 2);

    const std::optional<FileCoverPreview> code =
        FileCoverPreview::make(QStringLiteral("x.py"), "def f():\r\n\treturn 1\n\n\n", true);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->language, QStringLiteral("py"));
    EXPECT_EQ(code->codeLines, (QStringList{QStringLiteral("def f():"), QStringLiteral("    return 1")}));

    EXPECT_FALSE(FileCoverPreview::make(QStringLiteral("x.c"), QByteArray("int\0main", 8), true));
    EXPECT_FALSE(FileCoverPreview::make(QStringLiteral("x.c"), "\xFF\xFE bad", true));
    EXPECT_FALSE(FileCoverPreview::make(QStringLiteral("x.c"), "\n  \n", true));
    EXPECT_FALSE(FileCoverPreview::make(QStringLiteral("x.txt"), "words", true));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile big(dir.filePath(QStringLiteral("long.js")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    for (int i = 0; i < 5000; ++i)
        big.write("console.log(1);\n");
    big.close();
    const std::optional<FileCoverPreview> read = FileCoverPreview::read(big.fileName());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->codeLines.size(), FileCoverPreview::maximumCodeLines);
    EXPECT_FALSE(FileCoverPreview::read(dir.filePath(QStringLiteral("missing.js"))));
}

}  // namespace
}  // namespace tivorel
