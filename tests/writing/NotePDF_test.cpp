#include "writing/export/NotePDF.h"

#include "app/Localization.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace tivorel {
namespace {

// The text a PDF reader finds in the file, pages separated by form feeds.
QString textOfPDF(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(reader.readAllStandardError()));
    return QString::fromUtf8(reader.readAllStandardOutput());
}

QStringList paragraphs(const QTextDocument& document)
{
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        out << block.text();
    return out;
}

TEST(NotePDF, ThePDFSaysWhatTheNoteSaysWithoutItsMarkup)
{
    const QString note = QStringLiteral(
        "# Harbour plan\n"
        "Bring the **ropes** and the `winch` key.\n"
        "- [ ] check the tide\n"
        "- [x] book the slip\n"
        "1. unload\n"
        "2. rinse the deck\n"
        "> Mind the low bridge\n");
    const NotePDF::Rendered pdf = NotePDF::render(note, std::nullopt);
    EXPECT_EQ(pdf.pages, 1);
    const QString text = textOfPDF(pdf.data);
    for (const char* words : {"Harbour plan", "Bring the ropes and the winch key.", "check the tide", "book the slip",
                              "1.", "unload", "2.", "rinse the deck", "Mind the low bridge"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
    for (const char* markup : {"**", "`", "[ ]", "[x]", "# ", "> "})
        EXPECT_FALSE(text.contains(QString::fromUtf8(markup))) << markup << "\n" << text.toStdString();
    // One page carries no page number.
    EXPECT_FALSE(text.contains(QStringLiteral("1 / 1")));
}

TEST(NotePDF, ALongNoteIsCutIntoNumberedPages)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Paragraph %1 of the long note, long enough to be a real line of text.").arg(i);
    const NotePDF::Rendered pdf = NotePDF::render(lines.join(QLatin1Char('\n')), std::nullopt);
    ASSERT_GE(pdf.pages, 2);
    const QString text = textOfPDF(pdf.data);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), pdf.pages) << text.toStdString();
    // The reader closes up the spaces of the small page number.
    for (int page = 1; page <= pdf.pages; ++page)
        EXPECT_TRUE(pages[page - 1].contains(QStringLiteral("%1/%2").arg(page).arg(pdf.pages))) << page;
    // Every paragraph is printed once, in order: a line at a page break is not split or repeated.
    qsizetype from = 0;
    for (int i = 1; i <= 120; ++i) {
        const QString opening = QStringLiteral("Paragraph %1 of").arg(i);
        EXPECT_EQ(text.count(opening), 1) << i;
        const qsizetype at = text.indexOf(opening, from);
        ASSERT_GE(at, 0) << i;
        from = at;
    }
}

TEST(NotePDF, ListsAreNumberedByTheirOwnCountAndBlankLinesRestartThem)
{
    const auto document = NotePDF::document(
        QStringLiteral("1. a\n1. b\n   1. c\n1. d\n\n1. e\n- f\n1. g"), std::nullopt);
    const QStringList shown = paragraphs(*document);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1.\ta"), QStringLiteral("2.\tb"), QStringLiteral("1.\tc"),
                                  QStringLiteral("3.\td"), QString(), QStringLiteral("1.\te"), QStringLiteral("•\tf"),
                                  QStringLiteral("1.\tg")}));
}

TEST(NotePDF, PicturesShrinkToTheColumnAndWebPicturesPrintTheirAltText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        QSize size;
        QSizeF printed;
    };
    const QList<Case> cases{
        {{2000, 1000}, {NotePDF::columnWidth, NotePDF::columnWidth / 2}},
        {{100, 1000}, {48, 480}},
        {{50, 40}, {50, 40}},
    };
    for (const Case& c : cases) {
        QImage picture(c.size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QStringLiteral("p.png"))));
        const auto document = NotePDF::document(QStringLiteral("![boat](p.png)"), folder.path());
        QSizeF printed;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                    printed = QSizeF(image.width(), image.height());
                }
        EXPECT_NEAR(printed.width(), c.printed.width(), 0.01) << c.size.width();
        EXPECT_NEAR(printed.height(), c.printed.height(), 0.01) << c.size.width();
    }
    const auto web = NotePDF::document(QStringLiteral("![a chart](https://example.com/c.png)\n![](https://example.com/d.png)\nend"),
                                       folder.path());
    EXPECT_EQ(paragraphs(*web), (QStringList{QStringLiteral("[a chart]"), QStringLiteral("end")}));
}

TEST(NotePDF, FileNamesComeFromTheTitle)
{
    struct Case
    {
        const char* title;
        const char* name;
    };
    const QList<Case> cases{
        {"a/b:c\\d", "a-b-c-d.pdf"},
        {"  Harbour  ", "Harbour.pdf"},
        {"report.pdf", "report.pdf.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotePDF::fileName(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
    EXPECT_EQ(NotePDF::fileName(QStringLiteral("   ")), L(QStringLiteral("未命名")) + QStringLiteral(".pdf"));
}

TEST(NotePDF, AWriteThatFailsSaysWhyAndLeavesNoFile)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("missing/note.pdf"));
    const std::optional<QString> failure = NotePDF::write(path, QStringLiteral("words"), std::nullopt);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, L(QStringLiteral("这个文件夹存不进去，换一个文件夹。")));
    EXPECT_FALSE(QFile::exists(path));

    const QString good = QDir(folder.path()).filePath(QStringLiteral("note.pdf"));
    EXPECT_EQ(NotePDF::write(good, QStringLiteral("words"), std::nullopt), std::nullopt);
    QFile written(good);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
}

}  // namespace
}  // namespace tivorel
