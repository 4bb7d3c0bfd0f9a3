#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/FileCardFace.h"
#include "canvas/cardview/faces/PDFFirstPage.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStyleOptionGraphicsItem>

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
