#include "store/files/DocumentTextExtractor.h"
#include "store/core/GraphemeText.h"
#include "store/files/HTMLText.h"
#include "store/files/RtfText.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

using namespace tivorel;
namespace dte = tivorel::DocumentTextExtractor;

namespace {

void writeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, bytes] : entries) {
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(bytes);
        file.close();
    }
    zip.close();
}

QByteArray slide(const QStringList& runs)
{
    QByteArray xml = "<?xml version=\"1.0\"?><p:sld><p:txBody>";
    for (const QString& run : runs)
        xml += "<a:r><a:t>" + run.toUtf8() + "</a:t></a:r>";
    return xml + "</p:txBody></p:sld>";
}

}  // namespace

TEST(DocumentTextExtractor, KnowsItsReaders)
{
    for (const char* path : {"/x/a.pdf", "/x/deck.PPTX", "/x/page.html", "/x/page.htm", "/x/report.docx"})
        EXPECT_TRUE(dte::canExtract(QString::fromLatin1(path))) << path;
    EXPECT_TRUE(dte::canExtract(QStringLiteral("/x/letter.rtf")));
    EXPECT_TRUE(dte::canExtract(QStringLiteral("/x/old.doc")));
    for (const char* path : {"/x/README", "/x/a.png", "/x/a.txt", "/x/a.zip"})
        EXPECT_FALSE(dte::canExtract(QString::fromLatin1(path))) << path;
    EXPECT_FALSE(dte::text(QStringLiteral("/nowhere/no-extension")).has_value());
}

TEST(DocumentTextExtractor, SlidesInNumberOrderFromTheArchiveOnly)
{
    test::TempStorage storage;
    const QString deck = storage.filePath(QStringLiteral("deck.pptx"));
    writeZip(deck, {
                       {QStringLiteral("ppt/slides/slide10.xml"), slide({QStringLiteral("ten")})},
                       {QStringLiteral("ppt/slides/slide2.xml"), slide({QStringLiteral(" two "), QStringLiteral("   ")})},
                       {QStringLiteral("ppt/slides/slide1.xml"), slide({QStringLiteral("one"), QStringLiteral("&amp;lt;")})},
                       {QStringLiteral("ppt/slides/slide3.xml"), slide({})},
                       {QStringLiteral("ppt/slides/_rels/slide1.xml.rels"), slide({QStringLiteral("rels")})},
                       {QStringLiteral("ppt/notesSlides/slide1.xml"), slide({QStringLiteral("notes")})},
                   });
    const auto text = dte::text(deck);
    ASSERT_TRUE(text.has_value());
    const QStringList parts = text->split(QStringLiteral("\n\n## "));
    ASSERT_EQ(parts.size(), 3) << qPrintable(*text);
    EXPECT_TRUE(parts[0].startsWith(QStringLiteral("## ")));
    EXPECT_TRUE(parts[0].endsWith(QStringLiteral("\n\none\n&lt;"))) << qPrintable(parts[0]);
    EXPECT_TRUE(parts[0].contains(QLatin1Char('1')));
    EXPECT_TRUE(parts[1].endsWith(QStringLiteral("\n\ntwo")));
    EXPECT_TRUE(parts[2].contains(QStringLiteral("10")));
    EXPECT_FALSE(text->contains(QStringLiteral("rels")));
    EXPECT_FALSE(text->contains(QStringLiteral("notes")));

    const QString empty = storage.filePath(QStringLiteral("empty.pptx"));
    writeZip(empty, {{QStringLiteral("ppt/slides/slide1.xml"), slide({})}});
    EXPECT_FALSE(dte::text(empty).has_value());
    const QString broken = storage.filePath(QStringLiteral("broken.pptx"));
    tivorel::test::put(broken, "PK\x03\x04 not really a zip");
    EXPECT_FALSE(dte::text(broken).has_value());
}

TEST(DocumentTextExtractor, SlideRunsAndNumbers)
{
    EXPECT_EQ(dte::runs(QStringLiteral("<a:t>a &amp;amp; b</a:t><a:t attr=\"1\">skip</a:t><a:t> </a:t><a:t>&#65;</a:t>")),
              (QStringList{QStringLiteral("a &amp; b"), QStringLiteral("&#65;")}));
    EXPECT_EQ(dte::runs(QStringLiteral("<a:t>unclosed")), QStringList{});
    EXPECT_EQ(dte::slideNumber(QStringLiteral("slide12.xml")), 12);
    EXPECT_EQ(dte::slideNumber(QStringLiteral("slide.xml")), 0);
}

TEST(DocumentTextExtractor, WordDocumentsAndClipping)
{
    test::TempStorage storage;
    const QString doc = storage.filePath(QStringLiteral("report.docx"));
    writeZip(doc, {{QStringLiteral("word/document.xml"),
                    "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>First</w:t></w:r><w:r><w:tab/><w:t>line</w:t></w:r></w:p>"
                    "<w:p><w:r><w:t xml:space=\"preserve\">Second &amp; last</w:t></w:r></w:p></w:body></w:document>"}});
    EXPECT_EQ(dte::text(doc), QStringLiteral("First\tline\nSecond & last"));

    const QString longDoc = storage.filePath(QStringLiteral("long.docx"));
    const QByteArray words(40001, 'w');
    writeZip(longDoc, {{QStringLiteral("word/document.xml"), "<w:document xmlns:w=\"w\"><w:p><w:t>" + words + "</w:t></w:p></w:document>"}});
    EXPECT_EQ(dte::text(longDoc), QString(40000, QLatin1Char('w')) + dte::clipMarker());

    EXPECT_EQ(dte::clipped(QString(40000, QChar(0x5B57))), QString(40000, QChar(0x5B57)));
    EXPECT_EQ(dte::clipped(QStringLiteral("  a\r\nb\rc \n")), QStringLiteral("a\nb\nc"));
    EXPECT_FALSE(dte::clipped(QStringLiteral(" \n\t ")).has_value());
    EXPECT_FALSE(dte::clipped(std::nullopt).has_value());
}

TEST(RtfText, PlainTextOfRichText)
{
    struct Case
    {
        const char* name;
        QByteArray rtf;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {"paragraphs and formatting",
         "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}\r\n"
         "\\f0\\fs24 \\cf1 Hello\\b  bold\\b0 \\par\r\nSecond\\tab line\\line end}",
         QStringLiteral("Hello bold\nSecond\tline\nend")},
        {"escaped symbols and code page bytes", "{\\rtf1\\ansi a \\\\ b \\{ c \\} d\\~e Caf\\'e9}",
         QStringLiteral("a \\ b { c } d\u00a0e Caf\u00e9")},
        {"unicode escapes skip their fallbacks", "{\\rtf1\\ansi\\uc1 \\u20013?\\u25991\\'3f{\\uc2 \\u-10179??\\u-8704??}x}",
         QStringLiteral("\u4e2d\u6587") + QString::fromUtf8("\xf0\x9f\x98\x80") + QStringLiteral("x")},
        {"hidden destinations",
         "{\\rtf1{\\info{\\title Secret}}{\\*\\generator Writer;}{\\pict\\pngblip 89504e47}"
         "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}}}",
         QStringLiteral("shown")},
        {"not rich text", "plain words", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RtfText::plainText(c.rtf), c.expected) << c.name;

    test::TempStorage storage;
    const QString letter = storage.filePath(QStringLiteral("letter.rtf"));
    tivorel::test::put(letter, "{\\rtf1\\ansi\\par Dear friend,\\par\\par see you soon.\\par}");
    EXPECT_EQ(dte::text(letter), QStringLiteral("Dear friend,\n\nsee you soon."));
}

// No real Word 97 file can be made on this machine, so this runs the helper programs on what the
// older reader, catdoc, also takes: a file that is not a Word document is read as plain text
// after antiword refuses it. Its name starts with "-", which no helper may take for an option.
TEST(DocumentTextExtractor, OldWordDocumentsThroughHelperPrograms)
{
    test::TempStorage storage;
    const QString document = storage.filePath(QStringLiteral("-w old.doc"));
    tivorel::test::put(document, "Minutes of the meeting\nNothing was decided.\n");
    EXPECT_EQ(dte::text(document), QStringLiteral("Minutes of the meeting\nNothing was decided."));

    const QString empty = storage.filePath(QStringLiteral("empty.doc"));
    tivorel::test::put(empty, "");
    EXPECT_FALSE(dte::text(empty).has_value());
}

TEST(DocumentTextExtractor, HtmlInLatin1)
{
    test::TempStorage storage;
    const QString page = storage.filePath(QStringLiteral("page.html"));
    tivorel::test::put(page, "<html><head><title>Caf\xe9 &amp; co</title></head><body><p>one</p><p>two</p></body></html>");
    EXPECT_EQ(dte::text(page), QStringLiteral("Caf\u00e9 & co\none\ntwo"));
}

TEST(DocumentTextExtractor, PdfPagesRunTogetherPerPage)
{
    EXPECT_EQ(dte::normalizePdfPage(QStringLiteral("  first line \r\n\tsecond\n\n")), QStringLiteral("first linesecond"));

    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("two-pages.pdf"));
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter.drawText(QPointF(200, 400), QStringLiteral("Hello"));
        painter.drawText(QPointF(200, 800), QStringLiteral("World"));
        writer.newPage();
        painter.drawText(QPointF(200, 400), QStringLiteral("Second"));
    }
    EXPECT_EQ(dte::text(path), QStringLiteral("HelloWorld\nSecond"));

    const QString blank = storage.filePath(QStringLiteral("blank.pdf"));
    {
        QPdfWriter writer(blank);
        QPainter painter(&writer);
        painter.drawRect(10, 10, 100, 100);
    }
    EXPECT_FALSE(dte::text(blank).has_value());
}

TEST(HTMLText, Words)
{
    struct Case
    {
        const char* html;
        const char* words;
    };
    const Case cases[] = {
        {"", ""},
        {"<p>one</p><p>two</p>", "one\ntwo"},
        {"a<br>b<br/>c", "a\nb\nc"},
        {"<table><tr><td>x</td><td>y</td></tr></table>", "x y"},
        {"<head><title>A &amp; B</title></head><body>word</body>", "A & B\nword"},
        {"<p>first</p>second", "first\nsecond"},
        {"<SCRIPT>if (a < b) x();</SCRIPT>after", "after"},
        {"<!-- hidden\nacross -->shown", "shown"},
        {"a&nbsp;&nbsp;&#160;b", "a b"},
        {"l1\r\nl2", "l1\nl2"},
        {"x<span>y</span>z", "x y z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLText::words(QString::fromUtf8(c.html)), QString::fromUtf8(c.words))
            << c.html << " gave " << qPrintable(HTMLText::words(QString::fromUtf8(c.html)));
}

TEST(HTMLText, HoldsScripts)
{
    struct Case
    {
        const char* html;
        bool scripts;
    };
    const Case cases[] = {
        {"<p>plain page, nothing runs</p>", false},
        {"<script src=app.js></script>", true},
        {"<SCRIPT>x()</SCRIPT>", true},
        {"<button onclick = \"go()\">go</button>", true},
        {"<a href=\"JavaScript:void(0)\">x</a>", true},
        // Text that reads like a handler counts: better a question too many than a script missed.
        {"<p>onward = forward</p>", true},
        {"<p>the <scripture> reading, an onion</p>", false},
        {"<p>click on the button</p>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLText::holdsScripts(QString::fromUtf8(c.html)), c.scripts) << c.html;
}

TEST(HTMLText, DecodeEntities)
{
    EXPECT_EQ(HTMLText::decodeEntities(QStringLiteral("&amp;lt;")), QStringLiteral("&lt;"));
    EXPECT_EQ(HTMLText::decodeEntities(QStringLiteral("&#65;&#x41;&#X41;")), QStringLiteral("AA&#X41;"));
    EXPECT_EQ(HTMLText::decodeEntities(QStringLiteral("[&#xD800;][&#12a;][&#99999999999;]")), QStringLiteral("[][][]"));
    EXPECT_EQ(HTMLText::decodeEntities(QStringLiteral("&eacute; &LT;")), QStringLiteral("&eacute; &LT;"));
}
