#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

constexpr int kMargin = 8;

// Draws the card's item at a zoom into a transparent picture with a margin around it.
QImage render(NativeCardView& view, double zoom)
{
    view.scaleProvider = [zoom] { return zoom; };
    view.updateGlance(zoom);
    const QSize size(int(view.frame().width() * zoom) + 2 * kMargin, int(view.frame().height() * zoom) + 2 * kMargin);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(kMargin, kMargin);
    painter.scale(zoom, zoom);
    QStyleOptionGraphicsItem option;
    view.paint(&painter, &option, nullptr);
    return image;
}

// Draws an image card once, so it asks for its picture, and waits until the picture is there.
bool pictureArrives(NativeCardView& view, double zoom)
{
    render(view, zoom);
    return test::waitUntil([&] { return !view.shownPicture().isNull(); });
}

bool regionHasInk(const QImage& image, QRect region, QColor ground)
{
    region &= image.rect();
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 90)
                return true;
        }
    return false;
}

bool marginIsEmpty(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inMargin = x < kMargin - 3 || y < kMargin - 3 || x >= image.width() - kMargin + 3 ||
                                  y >= image.height() - kMargin + 3;
            if (inMargin && image.pixelColor(x, y).alpha() != 0)
                return false;
        }
    return true;
}

struct FaceCase {
    const char* name;
    VelmCard card;
    CardFace face;
    QColor ground;
    // A canvas card names its sub-canvas in a footer band, under a dotted map.
    bool titleInFooter = false;
    // The stored preview of a link's address: its title.
    std::optional<QString> previewTitle{};
    // Drawn as the active card: a picture's title is chrome that shows with activity.
    bool active = false;
};

VelmCard make(CardKind kind, const QString& body, auto&& tweak)
{
    VelmCard card{.kind = kind, .title = QStringLiteral("Card title"), .body = body, .width = 320, .height = 190};
    tweak(card);
    return card;
}

class NativeCardViewFaces : public ::testing::Test
{
protected:
    void SetUp() override { NativeCardView::usesStaticFaces = true; }
    void TearDown() override { NativeCardView::usesStaticFaces = false; }
};

TEST_F(NativeCardViewFaces, EveryKindShowsItsFaceAtNormalAndFarZoom)
{
    test::TempStorage storage;
    const QString picturePath = storage.filePath("picture.png");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 40));
    ASSERT_TRUE(picture.save(picturePath));
    const QColor white = CardTheme::cardSurface();
    const QColor yellow = *CardTheme::paletteColor(1);

    const FaceCase cases[] = {
        {"text", make(CardKind::text, "First line\nsecond line", [](auto&) {}), CardFace::textFace, white},
        {"coloured text", make(CardKind::text, "words", [](auto& c) { c.colorIndex = 1; }), CardFace::textFace, yellow},
        {"to-do", make(CardKind::text, "- [ ] buy milk\n- [x] call", [](auto& c) { c.face = "todo"; }), CardFace::textFace, white},
        {"link without preview", make(CardKind::link, "https://example.com/page", [](auto&) {}), CardFace::staticWebFace, white},
        {"link with preview", make(CardKind::link, "https://example.com/page", [](auto&) {}), CardFace::staticWebFace, white, false, QStringLiteral("A page worth reading")},
        {"link without address", make(CardKind::link, "  ", [](auto&) {}), CardFace::startPage, white},
        {"image", make(CardKind::image, picturePath, [](auto&) {}), CardFace::image, QColor(20, 120, 40), false, std::nullopt, true},
        {"file", make(CardKind::file, "", [](auto& c) { c.filePath = "/lib/Canvas/data.xlsx"; }), CardFace::fileFace, white},
        {"pdf", make(CardKind::file, "", [](auto& c) { c.filePath = "/lib/Canvas/paper.PDF"; }), CardFace::fileFace, white},
        {"html", make(CardKind::file, "", [](auto& c) { c.filePath = "/lib/Canvas/page.html"; }), CardFace::htmlFace, white},
        {"canvas portal", make(CardKind::text, "", [](auto& c) { c.canvasPortalID = QUuid::createUuid(); }), CardFace::textFace, CardTheme::portalGround(), true},
        {"failure", make(CardKind::file, "", [](auto& c) { c.filePath = "/lib/gone.txt"; c.fileIsMissing = true; }), CardFace::failure, white},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCardView view(c.card);
        if (c.previewTitle) {
            view.callbacks.linkPreviewTitle = [&c](QString) { return c.previewTitle; };
            view.sync(c.card);
        }
        EXPECT_EQ(view.face(), c.face) << debugName(view.face()).toStdString();
        view.setActive(c.active);
        if (c.card.kind == CardKind::image) {
            ASSERT_TRUE(pictureArrives(view, 1.0));
        }

        const QImage normal = render(view, 1.0);
        EXPECT_TRUE(marginIsEmpty(normal)) << "nothing drawn outside the frame";
        // The card's ground shows just inside a corner, past the rounded edge (for a canvas
        // card, between the map's dots).
        const QColor corner = c.titleInFooter ? normal.pixelColor(kMargin + 14, kMargin + 14)
                                              : normal.pixelColor(kMargin + 14, normal.height() - kMargin - 8);
        EXPECT_LE(std::abs(corner.red() - c.ground.red()) + std::abs(corner.green() - c.ground.green()) +
                      std::abs(corner.blue() - c.ground.blue()), 12)
            << corner.name().toStdString();
        // Something is written or drawn in the upper part of the card (title, mark or badge);
        // a canvas card writes its name in the footer.
        const int footerTop = kMargin + int(c.card.height) - int(NativeCardView::portalFooterHeight);
        const QRect titleArea = c.titleInFooter ? QRect(kMargin + 12, footerTop + 6, 200, 18)
                                                : QRect(kMargin + 12, kMargin + 10, 280, 70);
        EXPECT_TRUE(regionHasInk(normal, titleArea, c.ground));
        if (c.previewTitle) {
            // The face writes the preview's title where it would write the card's own: it
            // looks exactly like a card titled so, and not like the card without its preview.
            VelmCard titled = c.card;
            titled.title = *c.previewTitle;
            NativeCardView titledView(titled);
            titledView.setActive(c.active);
            EXPECT_EQ(normal, render(titledView, 1.0)) << "the preview's title is written";
            NativeCardView withoutPreview(c.card);
            withoutPreview.setActive(c.active);
            EXPECT_NE(normal, render(withoutPreview, 1.0)) << "not the card's own title";
        }

        const QImage far = render(view, 0.1);
        if (c.card.kind == CardKind::image || c.card.canvasPortalID) {
            // Pictures and portals never glance: far out they still show their own face, small.
            EXPECT_FALSE(view.isGlancing());
            EXPECT_TRUE(marginIsEmpty(far));
            const QRect card(kMargin + 2, kMargin + 2, int(c.card.width * 0.1) - 4, int(c.card.height * 0.1) - 4);
            bool groundShows = true;
            bool anyGround = false;
            for (int y = card.top(); y <= card.bottom(); ++y)
                for (int x = card.left(); x <= card.right(); ++x) {
                    const QColor p = far.pixelColor(x, y);
                    groundShows = groundShows && p.alpha() == 255;
                    anyGround = anyGround || std::abs(p.red() - c.ground.red()) + std::abs(p.green() - c.ground.green()) +
                                                     std::abs(p.blue() - c.ground.blue()) <= 12;
                }
            EXPECT_TRUE(groundShows) << "the whole card is painted";
            EXPECT_TRUE(anyGround) << "its own ground, not a glance plate";
            continue;
        }
        EXPECT_TRUE(view.isGlancing());
        EXPECT_TRUE(marginIsEmpty(far));
        EXPECT_TRUE(regionHasInk(far, QRect(kMargin, kMargin, 32, 19), CardTheme::paletteColor(c.card.colorIndex).value_or(CardTheme::glancePlate())))
            << "the glance shows its mark";
    }
}

TEST_F(NativeCardViewFaces, FaceChoiceFollowsStateChanges)
{
    VelmCard link = make(CardKind::link, "https://example.com", [](auto&) {});
    NativeCardView view(link);
    EXPECT_EQ(view.face(), CardFace::staticWebFace);
    link.body = QStringLiteral("   ");
    view.sync(link);
    EXPECT_EQ(view.face(), CardFace::startPage);

    VelmCard cloud = make(CardKind::image, "/x.png", [](auto& c) { c.fileInCloud = true; });
    NativeCardView cloudView(cloud);
    EXPECT_EQ(cloudView.face(), CardFace::failure) << "a cloud-only file counts as missing here";

    VelmCard missingLink = make(CardKind::link, "https://example.com", [](auto& c) { c.fileIsMissing = true; });
    EXPECT_NE(NativeCardView(missingLink).face(), CardFace::failure) << "links never show the failure face";

    VelmCard words = make(CardKind::file, "", [](auto& c) { c.filePath = "/lib/a.docx"; });
    NativeCardView wordsView(words);
    wordsView.setDocumentWords(QStringLiteral("the extracted words"));
    EXPECT_EQ(wordsView.face(), CardFace::documentWords);
}

TEST_F(NativeCardViewFaces, CanvasCardDrawsItsCanvasInMiniature)
{
    const QUuid target = QUuid::createUuid();
    VelmCard portal = make(CardKind::text, "", [&](auto& c) { c.canvasPortalID = target; });
    NativeCardView view(portal);
    int asked = 0;
    CanvasPortalSnapshot snapshot;
    snapshot.name = QStringLiteral("Trip");
    snapshot.cardCount = 2;
    // Two cards far apart on the sub-canvas: the map fits both, a strong colour on the left.
    snapshot.tiles = {{QRectF(0, 0, 300, 200), CardKind::text, 7}, {QRectF(2000, 0, 300, 200), CardKind::text, std::nullopt}};
    view.callbacks.portalSnapshot = [&](QUuid id) {
        ++asked;
        EXPECT_EQ(id, target);
        return std::optional(snapshot);
    };
    view.sync(portal);
    ASSERT_TRUE(view.portalSnapshot());
    EXPECT_EQ(view.portalSnapshot()->name, QStringLiteral("Trip"));
    EXPECT_EQ(asked, 1);

    const QImage picture = render(view, 1.0);
    const QColor graphite = *CardTheme::paletteColor(7);
    bool sawTile = false;
    for (int x = kMargin + 12; x < kMargin + 60 && !sawTile; ++x)
        for (int y = kMargin + 12; y < kMargin + 140 && !sawTile; ++y)
            sawTile = picture.pixelColor(x, y) == graphite;
    EXPECT_TRUE(sawTile) << "the coloured card is drawn at the map's left";

    view.callbacks.portalSnapshot = nullptr;
    view.sync(portal);
    EXPECT_FALSE(view.portalSnapshot()) << "no provider, no miniature";
}

TEST_F(NativeCardViewFaces, StartPageOffersFrequentSites)
{
    VelmCard blank = make(CardKind::link, " ", [](auto&) {});
    blank.boardID = QUuid::createUuid();
    NativeCardView view(blank);
    LinkStartData data;
    data.frequent = {{QStringLiteral("example.com"), QStringLiteral("Example")}, {QStringLiteral("news.example.org"), QString()}};
    std::optional<std::optional<QUuid>> askedFor;
    view.callbacks.linkStartDataProvider = [&](std::optional<QUuid> board) {
        askedFor = board;
        return std::optional(data);
    };
    std::optional<QString> typed;
    view.callbacks.onLinkNavigate = [&](QUuid, QString address) { typed = address; return std::optional(address); };
    view.sync(blank);
    EXPECT_EQ(askedFor, std::optional(blank.boardID));
    const auto chips = view.startPageSuggestions();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0].second, QStringLiteral("example.com"));
    EXPECT_LT(chips[0].first.right(), chips[1].first.left());
    EXPECT_TRUE(regionHasInk(render(view, 1.0), chips[0].first.translated(kMargin, kMargin).toRect(), CardTheme::cardSurface()));

    QGraphicsScene scene;
    scene.addItem(&view);
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setPos(chips[1].first.center());
    scene.sendEvent(&view, &press);
    EXPECT_EQ(typed, QStringLiteral("https://news.example.org"));
    scene.removeItem(&view);
}

TEST(NativeCardViewLinkPreview, PreviewFaceNeedsAPreviewWithSomethingToShow)
{
    struct Case { const char* name; std::optional<LinkPreview> preview; CardFace face; };
    LinkPreview full;
    full.title = QStringLiteral("Title");
    full.summary = QStringLiteral("Summary");
    const Case cases[] = {
        {"preview", full, CardFace::linkPreview},
        {"empty preview", LinkPreview{}, CardFace::addressOnly},
        {"none", std::nullopt, CardFace::addressOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelmCard link = make(CardKind::link, "https://example.com", [](auto&) {});
        NativeCardView view(link);
        view.callbacks.linkPreviewProvider = [&](QString) { return c.preview; };
        view.sync(link);
        EXPECT_EQ(view.face(), c.face) << debugName(view.face()).toStdString();
        // The preview's words fill the card below the address bar; without them that stays empty.
        const QImage picture = render(view, 1.0);
        const QRect area = view.currentLayout().contentArea.adjusted(16, 8, -16, -8).translated(kMargin, kMargin).toRect();
        ASSERT_FALSE(area.isEmpty());
        EXPECT_EQ(regionHasInk(picture, area, CardTheme::cardSurface()), c.face == CardFace::linkPreview);
    }
}

TEST_F(NativeCardViewFaces, PictureTitleIsChromeThatComesWithActivity)
{
    test::TempStorage storage;
    const QString picturePath = storage.filePath("dark.png");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(20, 20, 20));
    ASSERT_TRUE(picture.save(picturePath));
    NativeCardView view(make(CardKind::image, picturePath, [](auto& c) { c.title = QStringLiteral("Harbour at night"); }));
    ASSERT_TRUE(view.headerTitleShown());
    ASSERT_TRUE(pictureArrives(view, 1.0));
    auto titleInk = [&] {
        const QImage shot = render(view, 1.0);
        for (int y = kMargin + 8; y < kMargin + 40; ++y)
            for (int x = kMargin + 14; x < kMargin + 150; ++x)
                if (shot.pixelColor(x, y).lightness() > 200)
                    return true;
        return false;
    };
    EXPECT_FALSE(titleInk()) << "a resting picture shows only the picture";
    view.setActive(true);
    EXPECT_TRUE(titleInk()) << "an active picture shows its title over a shade";
}

TEST_F(NativeCardViewFaces, OnlyDrawnToDoBoxesTick)
{
    // Seven to-dos on a card with room for fewer: the rows below the face's foot are not drawn.
    VelmCard todos = make(CardKind::text, "- [ ] a\n- [ ] b\n- [ ] c\n- [ ] d\n- [ ] e\n- [ ] f\n- [ ] g",
                          [](auto& c) { c.face = "todo"; c.height = 180; });
    NativeCardView view(todos);
    QList<int> ticked;
    view.callbacks.onTickToDo = [&](QUuid, int ordinal, bool) { ticked.append(ordinal); };
    const QImage face = render(view, 1.0);
    const double firstRow = view.currentLayout().textFace.top() + 16 + 22;
    int drawnRows = 0;
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        // Where the row's box stands, if the row is drawn; its left edge is looked for on the
        // card (past the card, everything would count as ink).
        const QRectF box(16, firstRow + 22 * row + 3, 16, 16);
        const QRectF leftEdge(box.left() - 1, box.top() + 5, 3, 6);
        const bool drawn = QRectF(QPointF(0, 0), view.frame().size()).adjusted(2, 2, -2, -2).contains(leftEdge) &&
                           regionHasInk(face, leftEdge.translated(kMargin, kMargin).toRect(), CardTheme::cardSurface());
        drawnRows += drawn ? 1 : 0;
        ticked.clear();
        EXPECT_EQ(view.tickBox(box.center()), drawn);
        EXPECT_EQ(ticked, drawn ? QList<int>{row} : QList<int>{});
    }
    EXPECT_GT(drawnRows, 0);
    EXPECT_LT(drawnRows, 7) << "the card is short enough to leave rows out";

    // A tidied text shown in place of the note draws no boxes, so none of them tick.
    view.callbacks.displayBody = [](const VelmCard&) { return QStringLiteral("Tidied list\nbuy things"); };
    view.sync(todos);
    ticked.clear();
    EXPECT_FALSE(view.tickBox(QPointF(24, firstRow + 11)));
    EXPECT_TRUE(ticked.isEmpty());
}

TEST_F(NativeCardViewFaces, SelectedCardDrawsItsRingOutsideTheFrame)
{
    NativeCardView view(make(CardKind::text, "x", [](auto&) {}));
    view.setMultiSelected(true);
    const QImage image = render(view, 1.0);
    EXPECT_GT(image.pixelColor(kMargin - 1, kMargin + 100).alpha(), 0) << "ring just outside the left edge";
    EXPECT_EQ(image.pixelColor(kMargin - 4, kMargin + 100).alpha(), 0);
}

}  // namespace
}  // namespace tivorel
