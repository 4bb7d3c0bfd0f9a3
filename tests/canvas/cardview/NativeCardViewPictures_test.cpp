#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardPictureCache.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace tivorel {
namespace {

using test::cardOf;

// Draws a card at a zoom into a picture one device pixel per pixel, as the canvas would.
QImage drawAt(NativeCardView& view, double zoom)
{
    view.scaleProvider = [zoom] { return zoom; };
    QImage image((view.frame().size() * zoom).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    QStyleOptionGraphicsItem option;
    view.paint(&painter, &option, nullptr);
    return image;
}

QColor middleOf(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Close enough for a colour that went through JPEG.
bool looksLike(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 24;
}

QString savePicture(const test::TempStorage& storage, const QString& name, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = storage.filePath(name);
    EXPECT_TRUE(picture.save(path));
    return path;
}

quint32 pngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray length(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian(pngCrc(type + data), crc.data());
    return length + type + data + crc;
}

// A real, complete black-and-white PNG: small on disk, but as many pixels as it says.
QByteArray blackPNG(quint32 width, quint32 height)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 1;  // one bit a pixel, grey
    const QByteArray row = QByteArray(1, '\0') + QByteArray(int((width + 7) / 8), '\0');
    const QByteArray pixels = qCompress(row.repeated(int(height)), 9).mid(4);  // a zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", pixels) +
           pngChunk("IEND", {});
}

TEST(CardPictureCache, PicturesAreDecodedToCoverTheirBox)
{
    test::TempStorage storage;
    const QString landscape = savePicture(storage, QStringLiteral("landscape.jpg"), {2000, 1500}, Qt::darkGreen);
    const QString portrait = savePicture(storage, QStringLiteral("portrait.jpg"), {1500, 2000}, Qt::darkGreen);
    const QString small = savePicture(storage, QStringLiteral("small.png"), {300, 200}, Qt::darkGreen);
    const QString wide = savePicture(storage, QStringLiteral("wide.png"), {3000, 2000}, Qt::darkGreen);

    struct Case { const char* name; QString path; int box; QSize expected; };
    const Case cases[] = {
        {"a photo is made smaller, its shorter side the box", landscape, 384, {512, 384}},
        {"upright", portrait, 384, {384, 512}},
        {"never enlarged", small, 1024, {300, 200}},
        {"never more pixels than the limit", wide, 2048, {2508, 1672}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> picture = CardPictureCache::decode(c.path, c.box);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), c.expected);
        EXPECT_LE(qint64(picture->width()) * picture->height(), CardPictureCache::largestPicturePixels);
        EXPECT_TRUE(looksLike(middleOf(*picture), Qt::darkGreen));
    }

    // A photo whose orientation says it was taken turned comes upright: a 60 × 20 JPEG with an
    // EXIF orientation of 6 (turn a quarter clockwise).
    const QString turnedPath = savePicture(storage, QStringLiteral("turned.jpg"), {60, 20}, Qt::darkGreen);
    const QByteArray exif = QByteArray("\xFF\xE1\x00\x22" "Exif\0\0" "II*\0\x08\0\0\0"
                                       "\x01\0" "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0" "\0\0\0\0",
                                       4 + 32);
    const QByteArray jpeg = test::contents(turnedPath);
    test::put(turnedPath, jpeg.left(2) + exif + jpeg.mid(2));
    QImageReader asStored(turnedPath);
    asStored.setAutoTransform(false);
    ASSERT_EQ(asStored.size(), QSize(60, 20)) << "the file keeps the turn as a note, not in its pixels";
    const std::optional<QImage> upright = CardPictureCache::decode(turnedPath, 2048);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->size(), QSize(20, 60));
}

TEST(CardPictureCache, WhatIsNoPictureOrTooLargeIsNotDecoded)
{
    test::TempStorage storage;
    const QString text = storage.filePath(QStringLiteral("notes.png"));
    test::put(text, "just some words, no picture");
    const QString huge = storage.filePath(QStringLiteral("huge.png"));
    test::put(huge, blackPNG(10001, 10000));
    const QString fifo = storage.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = storage.filePath(QStringLiteral("folder.png"));
    ASSERT_TRUE(QDir().mkpath(folder));

    QImageReader claims(huge);
    ASSERT_EQ(claims.size(), QSize(10001, 10000)) << "a real picture, just too many pixels";

    struct Case { const char* name; QString path; };
    const Case cases[] = {
        {"not a picture", text},
        {"more pixels than the limit", huge},
        {"a FIFO, which would block whoever opens it", fifo},
        {"a folder", folder},
        {"missing", storage.filePath(QStringLiteral("gone.png"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CardPictureCache::decode(c.path, 512));
    }
}

TEST(ImageCard, PictureArrivesAtTheSizeTheCardIsDrawn)
{
    test::TempStorage storage;
    const QString path = savePicture(storage, QStringLiteral("photo.jpg"), {2000, 1500}, Qt::darkGreen);
    NativeCardView view(cardOf(CardKind::image, path));  // 300 × 200
    ASSERT_EQ(view.face(), CardFace::image);

    const QImage first = drawAt(view, 1.0);
    EXPECT_TRUE(view.shownPicture().isNull()) << "nothing is decoded while painting";
    EXPECT_EQ(middleOf(first), CardTheme::glancePlate()) << "a plain plate meanwhile";
    ASSERT_TRUE(test::waitUntil([&] { return !view.shownPicture().isNull(); }));
    EXPECT_TRUE(looksLike(middleOf(drawAt(view, 1.0)), Qt::darkGreen));
    // Decoded for the card's 300 × 200 device pixels, not at the file's 2000 × 1500.
    QSize held = view.shownPicture().size();
    EXPECT_GE(held.width(), 300);
    EXPECT_GE(held.height(), 200);
    EXPECT_LE(std::min(held.width(), held.height()), 300 * 3 / 2);

    // Zoomed in, the card asks for a larger picture and shows the smaller one meanwhile.
    drawAt(view, 2.5);
    EXPECT_EQ(view.shownPicture().size(), held);
    ASSERT_TRUE(test::waitUntil([&] { return view.shownPicture().height() >= 500; }));
    held = view.shownPicture().size();
    EXPECT_GE(held.width(), 750);
    EXPECT_LE(std::min(held.width(), held.height()), 750 * 3 / 2);
}

TEST(ImageCard, OneFileOnTwoCardsIsDecodedOnceUntilItChanges)
{
    test::TempStorage storage;
    const QString path = savePicture(storage, QStringLiteral("shared.png"), {1600, 1200}, Qt::darkGreen);
    CardPictureCache& cache = CardPictureCache::shared();
    const int before = cache.decodingsStarted();

    // Both ask before either picture has arrived.
    NativeCardView first(cardOf(CardKind::image, path));
    NativeCardView second(cardOf(CardKind::image, path));
    drawAt(first, 1.0);
    drawAt(second, 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return !first.shownPicture().isNull() && !second.shownPicture().isNull(); }));
    EXPECT_EQ(cache.decodingsStarted() - before, 1);
    EXPECT_EQ(first.shownPicture().cacheKey(), second.shownPicture().cacheKey()) << "one picture in memory";

    NativeCardView third(cardOf(CardKind::image, path));
    drawAt(third, 1.0);
    EXPECT_FALSE(third.shownPicture().isNull()) << "from the cache, at once";
    EXPECT_EQ(cache.decodingsStarted() - before, 1);

    // The file is replaced by another picture: a card drawing it now reads it again.
    QImage red(1600, 1200, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    NativeCardView fourth(cardOf(CardKind::image, path));
    drawAt(fourth, 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return !fourth.shownPicture().isNull(); }));
    EXPECT_TRUE(looksLike(middleOf(drawAt(fourth, 1.0)), Qt::red));
    EXPECT_EQ(cache.decodingsStarted() - before, 2);
}

TEST(ImageCard, ACardGoneBeforeItsPictureArrivesIsSafe)
{
    test::TempStorage storage;
    const QString path = savePicture(storage, QStringLiteral("late.jpg"), {2400, 1600}, Qt::darkGreen);
    CardPictureCache& cache = CardPictureCache::shared();
    const int before = cache.decodingsStarted();
    auto view = std::make_unique<NativeCardView>(cardOf(CardKind::image, path));
    drawAt(*view, 1.0);
    view.reset();
    ASSERT_TRUE(test::waitUntil([&] { return !cache.isDecoding(); }));

    // The decoded picture was kept for the next card that shows the file.
    NativeCardView later(cardOf(CardKind::image, path));
    drawAt(later, 1.0);
    EXPECT_FALSE(later.shownPicture().isNull());
    EXPECT_EQ(cache.decodingsStarted() - before, 1);
}

TEST(ImageCard, AFileThatCannotBeShownKeepsThePlainPlate)
{
    test::TempStorage storage;
    const QString text = storage.filePath(QStringLiteral("words.jpg"));
    test::put(text, "no picture in here");
    const QString fifo = storage.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = storage.filePath(QStringLiteral("folder.jpg"));
    ASSERT_TRUE(QDir().mkpath(folder));

    struct Case { const char* name; QString path; };
    const Case cases[] = {
        {"not a picture", text},
        {"a FIFO", fifo},
        {"a folder", folder},
        {"missing without being marked so", storage.filePath(QStringLiteral("gone.jpg"))},
    };
    CardPictureCache& cache = CardPictureCache::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCardView view(cardOf(CardKind::image, c.path));
        drawAt(view, 1.0);
        ASSERT_TRUE(test::waitUntil([&] { return !cache.isDecoding(); }));
        const int decodings = cache.decodingsStarted();
        EXPECT_EQ(middleOf(drawAt(view, 1.0)), CardTheme::glancePlate());
        EXPECT_EQ(view.face(), CardFace::image);
        // Known to fail: drawing again, and another card of the same file, read nothing again.
        NativeCardView again(cardOf(CardKind::image, c.path));
        drawAt(view, 2.0);
        drawAt(again, 1.0);
        EXPECT_EQ(cache.decodingsStarted(), decodings);
    }
}

TEST(ImageCard, ACardOffTheCanvasHoldsNoPicture)
{
    test::TempStorage storage;
    const QString path = savePicture(storage, QStringLiteral("parked.png"), {1200, 900}, Qt::darkGreen);
    QGraphicsScene scene;
    auto* view = new NativeCardView(cardOf(CardKind::image, path));
    scene.addItem(view);
    drawAt(*view, 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return !view->shownPicture().isNull(); }));

    scene.removeItem(view);
    EXPECT_TRUE(view->shownPicture().isNull()) << "parked, it lets go of its picture";
    scene.addItem(view);
    drawAt(*view, 1.0);
    EXPECT_FALSE(view->shownPicture().isNull()) << "back on the canvas, the cache still has it";
}

TEST(ImageCard, AFaceHeldStillWhileTheCanvasRescalesAsksOnceDrawnAgain)
{
    test::TempStorage storage;
    const QString path = savePicture(storage, QStringLiteral("held.jpg"), {1800, 1200}, Qt::darkGreen);
    CardPictureCache& cache = CardPictureCache::shared();
    const int before = cache.decodingsStarted();
    QGraphicsScene scene;
    auto* card = new NativeCardView(cardOf(CardKind::image, path));
    scene.addItem(card);
    // Held as the canvas holds faces during a zoom: drawn at the size it had, then scaled.
    card->setCacheMode(QGraphicsItem::ItemCoordinateCache, QSize(300, 200));
    QGraphicsView window(&scene);
    window.resize(500, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(cache.decodingsStarted(), before) << "no picture for a size about to change";

    // Let go, the face is drawn afresh at its size on screen, and asks then.
    card->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    ASSERT_TRUE(test::waitUntil([&] { return !card->shownPicture().isNull(); }));
    EXPECT_EQ(cache.decodingsStarted() - before, 1);
}

TEST(ImageCard, PausedPageShowsItsSnapshotOnceDecoded)
{
    test::TempStorage storage;
    const QString snapshot = savePicture(storage, QStringLiteral("snapshot.png"), {1600, 1000}, Qt::darkBlue);
    VelmCard link = cardOf(CardKind::link, QStringLiteral("https://example.com/page"));
    link.previewIsOpen = true;
    link.previewSnapshotPath = snapshot;
    NativeCardView view(link);
    // A resting link card draws its static web face; the paused page shows on the card opened large.
    view.setExpanded(true);
    ASSERT_EQ(view.face(), CardFace::frozenPicture);
    const QPointF inside = view.currentLayout().contentArea.center();
    EXPECT_NE(drawAt(view, 1.0).pixelColor(inside.toPoint()), QColor(Qt::darkBlue));
    EXPECT_TRUE(test::waitUntil([&] { return looksLike(drawAt(view, 1.0).pixelColor(inside.toPoint()), Qt::darkBlue); }));
}

}  // namespace
}  // namespace tivorel
