#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/FileCardFace.h"
#include "canvas/cardview/faces/PDFFirstPage.h"
#include "canvas/cardview/logic/FileCardFamily.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// A PDF of `pages` pages whose first page is filled with `colour`.
void writeColouredPDF(const QString& path, int pages, QColor colour, QSizeF pointsSize = {595, 842})
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(pointsSize, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter p(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        p.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), i == 0 ? colour : QColor(Qt::white));
    }
}

QImage drawnCard(NativeCardView& view)
{
    QImage image(view.frame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    view.paint(&painter, &option, nullptr);
    return image;
}

TEST(FileCardFamily, AFileIsClassedByItsExtensionAlone)
{
    struct Case
    {
        const char* path;
        FileCardFamily family;
    };
    const Case cases[] = {
        {"/lib/README", FileCardFamily::file},
        {"/lib/report.docx", FileCardFamily::document},
        {"/lib/old.doc", FileCardFamily::document},
        {"/lib/notes.odt", FileCardFamily::document},
        {"/lib/novel.epub", FileCardFamily::book},
        {"/lib/talk.pptx", FileCardFamily::presentation},
        {"/lib/talk.odp", FileCardFamily::presentation},
        {"/lib/budget.xlsx", FileCardFamily::spreadsheet},
        {"/lib/budget.ods", FileCardFamily::spreadsheet},
        {"/lib/clip.mov", FileCardFamily::media},
        {"/lib/song.mp3", FileCardFamily::media},
        {"/lib/backup.zip", FileCardFamily::archive},
        {"/lib/installer.dmg", FileCardFamily::archive},
        {"/lib/Tool.app", FileCardFamily::archive},
        {"/lib/plain.txt", FileCardFamily::document},
        {"/lib/page.html", FileCardFamily::document},
        {"/lib/letter.rtf", FileCardFamily::document},
        {"/lib/paper.pdf", FileCardFamily::file},
        {"/lib/thing.qqqzzz", FileCardFamily::file},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileCardFamilies::of(QString::fromUtf8(c.path)), c.family) << c.path;
    EXPECT_EQ(FileCardFamilies::color(FileCardFamily::archive), FileCardFamilies::color(FileCardFamily::file));
    EXPECT_NE(FileCardFamilies::label(FileCardFamily::archive), FileCardFamilies::label(FileCardFamily::file));
}

TEST(FileCardFace, AShortCardGivesUpTheMarkThenTheDetailsThenALineOfTheName)
{
    // A name of two lines of 25 points, or one of 25.
    const auto name = [](int lines) { return 25.0 * std::min(lines, 2); };
    struct Case
    {
        double height;
        double mark;  // the square's side, 0 without one
        bool details;
        int nameLines;
    };
    // 40 + 12 + 50 + 22 = 124 for everything; 28 + 8 + 50 + 22 = 108; 50 + 22 = 72; 50; then one line.
    const Case cases[] = {
        {124, 40, true, 2}, {123, 28, true, 2}, {108, 28, true, 2}, {107, 0, true, 2},
        {72, 0, true, 2},   {71, 0, false, 2},  {50, 0, false, 2},  {49, 0, false, 1},
    };
    for (const Case& c : cases) {
        const FileCardFace::MarkLayout layout = FileCardFace::layoutMark(QSizeF(200, c.height), name);
        EXPECT_EQ(layout.mark.width(), c.mark) << c.height;
        EXPECT_EQ(layout.showsDetails, c.details) << c.height;
        EXPECT_EQ(layout.nameLines, c.nameLines) << c.height;
        EXPECT_LE(layout.name.bottom(), std::max(c.height, layout.name.top())) << c.height;
    }
}

TEST(FileCardFace, ALongExtensionShrinksByHalvesToSevenPoints)
{
    QFont font;
    const double narrow = FileCardFace::markTextSize(QStringLiteral("PDF"), 40, font);
    EXPECT_EQ(narrow, 11);
    const double longer = FileCardFace::markTextSize(QStringLiteral("WEBARCHIVE"), 40, font);
    EXPECT_LT(longer, 11);
    EXPECT_GE(longer, 7);
    EXPECT_EQ(std::fmod(longer * 2, 1.0), 0.0) << "by halves";
    EXPECT_EQ(FileCardFace::markTextSize(QStringLiteral("AVERYVERYLONGEXTENSIONINDEED"), 40, font), 7);
}

TEST(FileCardFace, TheDetailsNameTheFamilyAndTheSize)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("budget.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    EXPECT_EQ(FileCardFace::detailsText(path),
              L(QStringLiteral("表格")) + QStringLiteral(" · ") + QLocale().formattedDataSize(2048, 1, QLocale::DataSizeSIFormat));
    EXPECT_EQ(FileCardFace::detailsText(dir.filePath(QStringLiteral("gone.xlsx"))), L(QStringLiteral("表格")));
}

TEST(FileCardFace, ThePageTakesTheRoomLeftAboveTheDetailsAndTheName)
{
    using Layout = FileCardFace::FirstPageLayout;
    struct Case
    {
        const char* name;
        QSizeF face;
        QSizeF picture;
        double nameHeight;
        std::optional<Layout> expected;
    };
    // 12 + 16 + 8 points sit between the page and the name.
    const QList<Case> cases{
        {"landscape page in a narrow face is as wide as the face", {200, 400}, {900, 450}, 20,
         Layout{{0, 0, 200, 100}, {0, 112, 200, 16}, {0, 136, 200, 20}}},
        {"portrait page in a short face is as high as the room and centred", {300, 200}, {600, 900}, 20,
         Layout{{102, 0, 96, 144}, {0, 156, 300, 16}, {0, 180, 300, 20}}},
        {"a name of many lines is held to two", {300, 300}, {900, 900}, 120,
         Layout{{43, 0, 214, 214}, {0, 226, 300, 16}, {0, 250, 300, 50}}},
        {"a narrow face counts as 40 wide", {10, 300}, {100, 100}, 20, Layout{{0, 0, 40, 40}, {0, 52, 40, 16}, {0, 76, 40, 20}}},
        {"less than 48 points of page gives the plain face", {300, 103}, {900, 900}, 20, std::nullopt},
        {"exactly 48 points is enough", {300, 104}, {900, 900}, 20, Layout{{126, 0, 48, 48}, {0, 60, 300, 16}, {0, 84, 300, 20}}},
        {"an empty picture gives the plain face", {300, 300}, {0, 900}, 20, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileCardFace::layoutFirstPage(c.face, c.picture, c.nameHeight), c.expected) << c.name;
}

TEST(FileCardFace, APDFCardShowsItsFirstPageOnceItArrives)
{
    test::TempStorage storage;
    const QString path = storage.filePath("paper.pdf");
    writeColouredPDF(path, 3, QColor(200, 30, 30));

    VelmCard card{.kind = CardKind::file, .title = QStringLiteral("paper"), .body = QString(), .width = 300, .height = 420};
    card.filePath = path;
    NativeCardView view(card);
    view.sync(card, false);
    ASSERT_TRUE(test::waitUntil([&] {
        const QImage image = drawnCard(view);
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 3);
        return middle.red() > 150 && middle.green() < 80;
    }, 20000)) << "the first page never showed on the card";

    // The cache holds the page with its count, so a second card of the same file has it at once.
    const std::optional<PDFFirstPage::Page> cached = PDFFirstPage::cached(path);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->pageCount, 3);
    EXPECT_EQ(std::max(cached->image.width(), cached->image.height()), PDFFirstPage::longerEdge);
    EXPECT_EQ(FileCardFace::pageCountText(3), L(QStringLiteral("PDF · %d 页"), 3));
}

TEST(FileCardFace, AnEditedPDFIsRenderedAgainAndABrokenOneKeepsThePlainFace)
{
    test::TempStorage storage;
    const QString path = storage.filePath("changing.pdf");
    writeColouredPDF(path, 1, Qt::blue);
    const PDFFirstPage::Page first = PDFFirstPage::render(path);
    ASSERT_FALSE(first.image.isNull());
    EXPECT_EQ(first.pageCount, 1);

    const QString before = PDFFirstPage::cacheKey(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_NE(PDFFirstPage::cacheKey(path), before);

    const QString broken = storage.filePath("broken.pdf");
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("%PDF-1.4 not really");
    junk.close();
    const PDFFirstPage::Page none = PDFFirstPage::render(broken);
    EXPECT_TRUE(none.image.isNull());
    EXPECT_EQ(none.pageCount, 0);
}

TEST(FileCardFace, ASeparatedTableShowsItsRowsAndFollowsEdits)
{
    test::TempStorage storage;
    const QString path = storage.filePath("sales.csv");
    auto write = [&](const QByteArray& bytes, int secondsLater) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater),
                                     QFileDevice::FileModificationTime));
    };
    write("month,total\nJan,120\nFeb,95\n", 0);

    FileCardFace face;
    face.showCover(path);
    ASSERT_TRUE(face.cover());
    EXPECT_EQ(face.cover()->table.rows.size(), 2);

    write("month,total\nJan,120\nFeb,95\nMar,88\n", 60);
    face.showCover(path);
    ASSERT_TRUE(face.cover());
    EXPECT_EQ(face.cover()->table.rows.size(), 3);

    const FileCardFace::CoverColors colors{.ink = Qt::black, .secondary = Qt::darkGray, .tertiary = Qt::gray,
                                           .separator = Qt::lightGray};
    QImage image(300, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_TRUE(face.paintCover(painter, QRectF(16, 16, 268, 228), QSizeF(300, 260), QStringLiteral("sales.csv"), colors));
    // A card too short for one row keeps the plain file face.
    EXPECT_FALSE(face.paintCover(painter, QRectF(8, 8, 164, 60), QSizeF(180, 112), QStringLiteral("sales.csv"), colors));
    painter.end();

    face.showCover(storage.filePath("notes.txt"));
    EXPECT_FALSE(face.cover());
}

}  // namespace
}  // namespace tivorel
