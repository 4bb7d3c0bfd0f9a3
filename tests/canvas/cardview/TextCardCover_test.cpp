#include "canvas/cardview/faces/TextCardCover.h"

#include "tests/support/TestFiles.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(TextCardCover, PictureStandsBesideTheWordsOnlyOnWideCardsAndHoldsItsPlace)
{
    struct Case {
        const char* name;
        QSizeF size;
        bool wasBeside;
        bool beside;
    };
    const Case cases[] = {
        {"wide and low", {520, 260}, false, true},
        {"just under the width", {407, 200}, false, false},
        {"the same width once beside", {400, 200}, true, true},
        {"not wide enough for its shape", {420, 310}, false, false},
        {"that shape once beside", {420, 310}, true, true},
        {"narrow", {300, 100}, true, false},
        {"no height", {600, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextCardCover::picturesBeside(c.size, c.wasBeside), c.beside);
    }
}

TEST(TextCardCover, PictureTakesItsPlaceOnlyWhereTheWordsKeepTheirRoom)
{
    auto textOf = [](QSizeF size) { return QRectF(16, 16, size.width() - 32, size.height() - 32); };
    struct Case {
        const char* name;
        QSizeF size;
        bool beside;
        std::optional<QRectF> media;
        QRectF text;
    };
    const Case cases[] = {
        {"a short card gets a thumbnail", {200, 170}, false, QRectF(16, 16, 56, 56), QRectF(84, 16, 100, 138)},
        {"too narrow for a thumbnail", {150, 170}, false, std::nullopt, QRectF(16, 16, 118, 138)},
        {"a column beside the words", {600, 260}, true, QRectF(6, 6, 176, 248), QRectF(194, 16, 390, 228)},
        {"a picture above the words", {300, 400}, false, QRectF(6, 6, 288, 180), QRectF(16, 198, 268, 186)},
        {"above would leave too few lines", {400, 180}, false, std::nullopt, QRectF(16, 16, 368, 148)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextCardCover::Placement placed = TextCardCover::place(c.size, textOf(c.size), c.beside);
        EXPECT_EQ(placed.media, c.media);
        EXPECT_EQ(placed.text, c.text);
    }
}

TEST(TextCardCover, PictureIsCutToFillWithoutStretching)
{
    struct Case {
        const char* name;
        QSizeF image;
        QSizeF target;
        QRectF source;
    };
    const Case cases[] = {
        {"a wide picture in a square loses both sides", {400, 200}, {100, 100}, QRectF(100, 0, 200, 200)},
        {"a landscape picture in a wider box is centred", {400, 300}, {200, 100}, QRectF(0, 50, 400, 200)},
        {"a portrait picture keeps more of its top", {200, 400}, {200, 100}, QRectF(0, 105, 200, 100)},
        {"no picture", {0, 300}, {200, 100}, QRectF()},
        {"no room", {200, 300}, {200, 0}, QRectF()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextCardCover::sourceRect(c.image, c.target), c.source);
    }
}

TEST(TextCardCover, CoverIsTheFirstPictureOfTheNoteThatIsTheLibrarysOwnFile)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString library = temp.filePath(QStringLiteral("Library"));
    const QString notes = library + QStringLiteral("/Notes");
    ASSERT_TRUE(QDir().mkpath(notes + QStringLiteral("/.attachments")));
    QImage pixel(4, 4, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    const QString kept = notes + QStringLiteral("/.attachments/kept.png");
    const QString spaced = notes + QStringLiteral("/.attachments/with space.png");
    const QString outside = temp.filePath(QStringLiteral("outside.png"));
    for (const QString& path : {kept, spaced, outside})
        ASSERT_TRUE(pixel.save(path));

    const std::optional<QString> none;
    struct Case {
        const char* name;
        QString text;
        QList<WritingBlockKind> kinds;
        std::optional<QString> cover;
    };
    const Case cases[] = {
        {"a picture beside the note", QStringLiteral("Trip\n![](.attachments/kept.png)"), {}, kept},
        {"a written space", QStringLiteral("![a](.attachments/with%20space.png)"), {}, spaced},
        {"a missing file gives way to the next picture",
         QStringLiteral("![](.attachments/gone.png)\n![](.attachments/kept.png)"), {}, kept},
        {"a file address inside the library", u"![](file://" + kept + u')', {}, kept},
        {"a file address outside it", u"![](file://" + outside + u')', {}, none},
        {"a web picture is no file", QStringLiteral("![](https://example.com/a.png)"), {}, none},
        {"climbing out of the library", QStringLiteral("![](../../outside.png)"), {}, none},
        {"a path outside the library", u"![](" + outside + u')', {}, none},
        {"a picture inside code is words", QStringLiteral("```\n![](.attachments/kept.png)\n```"),
         {WritingBlockKind::of(WritingBlockKind::Type::code), WritingBlockKind::of(WritingBlockKind::Type::code),
          WritingBlockKind::of(WritingBlockKind::Type::code)},
         none},
        {"a picture inside a sentence is no cover", QStringLiteral("see ![](.attachments/kept.png) here"), {}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextCardCover::firstImagePath(c.text, c.kinds, notes, library), c.cover);
    }
}

}  // namespace
}  // namespace tivorel
