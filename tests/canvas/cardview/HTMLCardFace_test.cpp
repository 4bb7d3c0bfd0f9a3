// The still face of an HTML card: where its parts go, the title it finds, and that each
// version of a page is pictured once, while a failed picture is tried again elsewhere.
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/HTMLCardFace.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

void writeTo(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Written out first: bytes still in the buffer would reach the disk at close and set the
    // clock's time over the one set here.
    ASSERT_TRUE(f.flush());
    // Set, not left to the clock: two writes within a second must still be two versions.
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

const QDateTime kFirstSave = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

TEST(HTMLCardFace, PartsTakeTheRoomTheFaceHas)
{
    using Layout = HTMLCardFace::Layout;
    struct Case
    {
        const char* name;
        QSizeF face;
        double titleHeight;
        QSizeF picture;
        std::optional<Layout> expected;
    };
    const QList<Case> cases{
        {"72 points wide draws nothing", {72, 400}, 25, {}, std::nullopt},
        {"60 points high draws nothing", {300, 60}, 25, {}, std::nullopt},
        {"a low face gets one title line and an empty plate", {300, 150}, 50, {},
         Layout{{16, 16, 268, 16}, {16, 40, 268, 25}, 1, QRectF(16, 73, 268, 61), {}}},
        {"a plate of 30 points is left out", {300, 119}, 25, {}, Layout{{16, 16, 268, 16}, {16, 40, 268, 25}, 1, {}, {}}},
        {"from 176 points the title has two lines", {300, 400}, 50, {},
         Layout{{16, 16, 268, 16}, {16, 40, 268, 50}, 2, QRectF(16, 98, 268, 286), {}}},
        {"a wide picture ends the area where it ends", {300, 400}, 50, {960, 640},
         Layout{{16, 16, 268, 16}, {16, 40, 268, 50}, 2, QRectF(16, 98, 268, 640 * (268.0 / 960)), {0, 0, 960, 640}}},
        {"a tall picture is cut at the bottom of the area", {150, 400}, 50, {960, 4000},
         Layout{{16, 16, 118, 16}, {16, 40, 118, 50}, 2, QRectF(16, 98, 118, 286), {0, 0, 960, 286 / (118.0 / 960)}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLCardFace::layout(c.face, c.titleHeight, c.picture), c.expected) << c.name;
}

TEST(HTMLCardFace, TitleComesFromTheTitleThenTheHeadingThenTheName)
{
    test::TempStorage storage;
    struct Case
    {
        const char* name;
        const char* html;  // null: no file
        const char* title;
    };
    // A file name keeps every dot but the last.
    const Case cases[] = {
        {"markup", "<title>Tide <b>&amp;</b> Wind</title>", "Tide & Wind"},
        {"blank", "<title>  </title><h1 class=x>Ferry <i>times</i></h1>", "Ferry times"},
        {"neither", "<p>just words</p>", "neither.page"},
        {"empty", "", "empty.page"},
        {"missing", nullptr, "missing.page"},
    };
    for (const Case& c : cases) {
        const QString path = storage.filePath(QString::fromLatin1(c.name) + QStringLiteral(".page.html"));
        if (c.html)
            writeTo(path, c.html, kFirstSave);
        EXPECT_EQ(HTMLCardFace::titleOf(path), QString::fromUtf8(c.title)) << c.name;
    }
}

// Stands in for the host's off-screen web view: counts the requests and answers them when told.
struct PictureRequests
{
    int count = 0;
    std::function<void(const QImage&)> pending;

    HTMLCardFace::PictureTaker taker()
    {
        return [this](const QUuid&, const QString&, QObject*, std::function<void(const QImage&)> done) {
            ++count;
            pending = std::move(done);
        };
    }
    void answer(const QImage& image)
    {
        auto done = std::exchange(pending, {});
        ASSERT_TRUE(done);
        done(image);
    }
};

QImage colour(QColor c)
{
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

TEST(HTMLCardFace, EachVersionIsPicturedOnceAndAFailureIsTriedAgainElsewhere)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("tide.html"));
    writeTo(path, "<title>Tide</title><button onclick=\"go()\">go</button>", kFirstSave);
    QObject owner;
    PictureRequests requests;
    int changes = 0;

    HTMLCardFace face;
    face.show(path, QUuid::createUuid(), &owner, requests.taker(), [&] { ++changes; });
    EXPECT_EQ(face.title(), QStringLiteral("Tide"));
    EXPECT_TRUE(face.hasScripts());
    EXPECT_EQ(requests.count, 1);
    requests.answer(colour(Qt::red));
    EXPECT_EQ(face.picture().pixelColor(0, 0), QColor(Qt::red));

    // Shown again, or shown by a second face: the kept picture, no new request.
    face.show(path, QUuid::createUuid(), &owner, requests.taker(), {});
    HTMLCardFace second;
    second.show(path, QUuid::createUuid(), &owner, requests.taker(), {});
    EXPECT_EQ(requests.count, 1);
    EXPECT_FALSE(second.picture().isNull());

    // Saved anew: a new version, a new picture; the page no longer holds scripts.
    writeTo(path, "<title>Tide</title><p>still</p>", kFirstSave.addSecs(60));
    face.show(path, QUuid::createUuid(), &owner, requests.taker(), [&] { ++changes; });
    EXPECT_FALSE(face.hasScripts());
    EXPECT_TRUE(face.picture().isNull());
    EXPECT_EQ(requests.count, 2);
    requests.answer(QImage());
    EXPECT_TRUE(face.failedToPicture());

    // The same face does not ask again for the same version; another face does.
    face.show(path, QUuid::createUuid(), &owner, requests.taker(), {});
    EXPECT_EQ(requests.count, 2);
    HTMLCardFace third;
    third.show(path, QUuid::createUuid(), &owner, requests.taker(), {});
    EXPECT_EQ(requests.count, 3);
    EXPECT_FALSE(third.failedToPicture());

    // A picture for a version no longer shown is dropped.
    writeTo(path, "<title>Tide</title><p>later</p>", kFirstSave.addSecs(120));
    third.show(path, QUuid::createUuid(), &owner, requests.taker(), {});
    const auto late = std::exchange(requests.pending, {});
    writeTo(path, "<title>Tide</title><p>latest</p>", kFirstSave.addSecs(180));
    third.show(path, QUuid::createUuid(), &owner, requests.taker(), {});
    late(colour(Qt::blue));
    EXPECT_TRUE(third.picture().isNull());
    EXPECT_FALSE(third.failedToPicture());
    EXPECT_EQ(changes, 4);
}

TEST(HTMLCardFace, PageThatIsNotUTF8HoldsNoScripts)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("latin.html"));
    writeTo(path, "<title>caf\xe9</title><script>x()</script>", kFirstSave);
    HTMLCardFace face;
    face.show(path, QUuid::createUuid(), nullptr, {}, {});
    EXPECT_FALSE(face.hasScripts());
    EXPECT_TRUE(face.title().startsWith(QStringLiteral("caf"))) << qPrintable(face.title());
}

TEST(HTMLCardFace, TheCardDrawsThePictureItsHostTakes)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("chart.html"));
    writeTo(path, "<title>Chart</title><p>bars</p>", kFirstSave);
    VelmCard card{.kind = CardKind::file, .title = QStringLiteral("chart"), .width = 320, .height = 400};
    card.filePath = path;
    NativeCardView view(card);
    int asked = 0;
    view.liveContent.pictureHTMLPage = [&](QUuid id, const QString& filePath, QObject*,
                                           std::function<void(const QImage&)> done) {
        ++asked;
        EXPECT_EQ(id, card.id);
        EXPECT_EQ(filePath, path);
        done(colour(QColor(20, 160, 60)));
    };
    view.sync(card, false);
    EXPECT_EQ(asked, 1);

    QImage drawn(view.frame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        QStyleOptionGraphicsItem option;
        view.paint(&painter, &option, nullptr);
    }
    const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    EXPECT_EQ(middle, QColor(20, 160, 60)) << "the picture fills the middle of the card";
}

TEST(HTMLCardFace, ACardTheCanvasBuildsAsksItsHostForThePictureOnce)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("built.html"));
    writeTo(path, "<title>Built</title><p>by the canvas</p>", kFirstSave);
    VelmStore store(storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    store.finishRestoringPersistence();
    VelmCard card{.kind = CardKind::file, .title = QStringLiteral("built"), .x = 100, .y = 100, .width = 320, .height = 400};
    card.filePath = path;
    store.setCards({card});
    NativeCanvasStoreModel model{&store};
    NativeCanvas canvas;
    int asked = 0;
    canvas.document()->pictureHTMLPage = [&](const QUuid&, const QString&, QObject*,
                                             std::function<void(const QImage&)> done) {
        ++asked;
        done(colour(Qt::darkCyan));
    };
    canvas.resize(800, 600);
    canvas.show();
    canvas.setModel(&model);
    ASSERT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().contains(card.id); }));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(canvas.document()->cardViews().value(card.id)->htmlFace().picture().isNull());
}

}  // namespace
}  // namespace tivorel
