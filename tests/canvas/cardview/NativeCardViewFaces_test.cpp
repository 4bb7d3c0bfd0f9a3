#include "canvas/cardview/NativeCardView.h"
#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/logic/CardGlancePlate.h"
#include "canvas/decorations/CardSelectionRing.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <functional>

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

// The darkest and the lightest pixel of a region.
std::pair<int, int> lightnessRange(const QImage& image, QRect region)
{
    region &= image.rect();
    int darkest = 255;
    int lightest = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const int l = image.pixelColor(x, y).lightness();
            darkest = std::min(darkest, l);
            lightest = std::max(lightest, l);
        }
    return {darkest, lightest};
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
    void TearDown() override { CardTheme::setDark(false); }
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

// In the dark look a face lies on a dark ground and is written in light ink, near and far;
// the same view drawn again in the light look is light with dark ink.
TEST_F(NativeCardViewFaces, FacesFollowTheDarkLookAndBack)
{
    struct LookCase {
        const char* name;
        VelmCard card;
        bool titleInFooter = false;
    };
    const LookCase cases[] = {
        {"text", make(CardKind::text, "First line\nsecond line", [](auto&) {})},
        {"coloured text", make(CardKind::text, "words", [](auto& c) { c.colorIndex = 1; })},
        {"graphite text", make(CardKind::text, "words", [](auto& c) { c.colorIndex = 7; })},
        {"link", make(CardKind::link, "https://example.com/page", [](auto&) {})},
        {"failure", make(CardKind::file, "", [](auto& c) { c.filePath = "/lib/gone.txt"; c.fileIsMissing = true; })},
        {"canvas portal", make(CardKind::text, "", [](auto& c) { c.canvasPortalID = QUuid::createUuid(); }), true},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCardView view(c.card);
        for (const bool dark : {true, false}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            CardTheme::setDark(dark);
            view.refreshAppearance();
            const QImage normal = render(view, 1.0);
            const QColor ground = c.titleInFooter ? normal.pixelColor(kMargin + 14, kMargin + 14)
                                                  : normal.pixelColor(kMargin + 14, normal.height() - kMargin - 8);
            const int footerTop = kMargin + int(c.card.height) - int(NativeCardView::portalFooterHeight);
            const QRect titleArea = c.titleInFooter ? QRect(kMargin + 12, footerTop + 6, 200, 18)
                                                    : QRect(kMargin + 12, kMargin + 10, 280, 70);
            const auto [darkest, lightest] = lightnessRange(normal, titleArea);
            const bool darkGround = dark || c.card.colorIndex == 7;
            if (darkGround) {
                EXPECT_LT(ground.lightness(), 80) << ground.name().toStdString();
                EXPECT_GT(lightest, 170) << "light ink on the dark ground";
            } else {
                EXPECT_GT(ground.lightness(), 200) << ground.name().toStdString();
                EXPECT_LT(darkest, 90) << "dark ink on the light ground";
            }
            if (c.card.canvasPortalID)
                continue;  // a canvas card never glances
            const QImage far = render(view, 0.1);
            ASSERT_TRUE(view.isGlancing());
            const int plate = far.pixelColor(kMargin + int(c.card.width * 0.1) - 6, kMargin + 2).lightness();
            if (darkGround)
                EXPECT_LT(plate, 80) << "the glance plate";
            else
                EXPECT_GT(plate, 200) << "the glance plate";
        }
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
    // Only the release counts: it acts on the suggestion under it, whatever the press was on.
    const QPointF empty(chips[1].first.right() + 20, chips[1].first.center().y());
    struct Case { const char* name; QPointF press; QPointF release; std::optional<QString> opened; };
    const Case cases[] = {
        {"press and release on a suggestion", chips[1].first.center(), chips[1].first.center(),
         QStringLiteral("https://news.example.org")},
        {"pressed on one, released on another", chips[0].first.center(), chips[1].first.center(),
         QStringLiteral("https://news.example.org")},
        {"pressed on a suggestion, released beside it", chips[0].first.center(), empty, std::nullopt},
        {"empty page space", empty, empty, std::nullopt},
    };
    const QPointF home = view.frame().topLeft();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typed.reset();
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        press.setPos(c.press);
        press.setScreenPos(QPoint(100, 100));
        scene.sendEvent(&view, &press);
        EXPECT_EQ(typed, std::nullopt) << "a press alone does nothing";
        // Travelling 40 points on the way would drag the card anywhere else on it.
        QGraphicsSceneMouseEvent travel(QEvent::GraphicsSceneMouseMove);
        travel.setButtons(Qt::LeftButton);
        travel.setPos(c.release);
        travel.setScreenPos(QPoint(140, 100));
        scene.sendEvent(&view, &travel);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setButton(Qt::LeftButton);
        release.setPos(c.release);
        release.setScreenPos(QPoint(140, 100));
        scene.sendEvent(&view, &release);
        EXPECT_EQ(typed, c.opened);
        EXPECT_EQ(view.frame().topLeft(), home) << "the start page never drags its card";
    }
    scene.removeItem(&view);
}

TEST_F(NativeCardViewFaces, StartPageFieldComesAndGoesWithTheStartPageAndOpensWhatIsTyped)
{
    VelmCard blank = make(CardKind::link, "", [](auto&) {});
    NativeCardView view(blank);
    std::optional<QString> opened;
    view.callbacks.onLinkNavigate = [&](QUuid, QString address) { opened = address; return std::optional(address); };
    view.sync(blank);
    QLineEdit* field = view.startField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->graphicsProxyWidget()->isVisible());
    EXPECT_TRUE(view.startFieldRect().contains(field->graphicsProxyWidget()->geometry()));

    // Return with nothing typed opens nothing; typed words are opened trimmed.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(opened, std::nullopt);
    field->setText(QStringLiteral("  http://127.0.0.1:9/harbour  "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(opened, QStringLiteral("http://127.0.0.1:9/harbour"));

    // A card that got its address hides the field and forgets what was typed; the same field
    // comes back when the address is cleared.
    VelmCard addressed = blank;
    addressed.body = QStringLiteral("http://127.0.0.1:9/harbour");
    view.sync(addressed);
    EXPECT_FALSE(field->graphicsProxyWidget()->isVisible());
    view.sync(blank);
    EXPECT_EQ(view.startField(), field);
    EXPECT_TRUE(field->graphicsProxyWidget()->isVisible());
    EXPECT_TRUE(field->text().isEmpty());

    VelmCard note = make(CardKind::text, "words", [](auto&) {});
    NativeCardView noteView(note);
    noteView.sync(note);
    EXPECT_EQ(noteView.startField(), nullptr) << "a card that never shows a start page makes no field";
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
        // A resting link card draws its static web face; the preview face belongs to the
        // card opened large.
        EXPECT_EQ(view.face(), CardFace::staticWebFace);
        view.setExpanded(true);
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

// Text faces -------------------------------------------------------------------------------

bool isInk(QColor c, QColor ground)
{
    return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 90;
}

// A run of pixel rows with ink: one line of text (or a drawn row) on the face.
struct Band {
    int top = 0;
    int bottom = 0;  // inclusive
    int height() const { return bottom - top + 1; }
};

// The face's text column of a card drawn at zoom 1 by render().
// The note's words: above the foot with its date and tags, when the face has one.
QRect textColumn(const NativeCardView& view)
{
    const QRectF foot = view.textFaceFootRect();
    const int bottom = foot.isEmpty() ? int(view.frame().height()) - 8 : int(foot.top()) - 2;
    return QRect(kMargin + 14, kMargin + 20, int(view.frame().width()) - 28, bottom - 20);
}

// The lines of ink in an area, top to bottom; gaps of two rows or less (the dot of an i) join.
QList<Band> inkBands(const QImage& image, QRect area, QColor ground = CardTheme::cardSurface())
{
    QList<Band> bands;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = isInk(image.pixelColor(x, y), ground);
        if (!ink)
            continue;
        if (!bands.isEmpty() && y - bands.last().bottom <= 3)
            bands.last().bottom = y;
        else
            bands.append({y, y});
    }
    return bands;
}

// The rightmost ink in a band of rows.
int inkRight(const QImage& image, QRect area, const Band& band)
{
    for (int x = area.right(); x >= area.left(); --x)
        for (int y = band.top; y <= band.bottom; ++y)
            if (isInk(image.pixelColor(x, y), CardTheme::cardSurface()))
                return x;
    return -1;
}

// The longest run of pixels in one row that all match a test.
template<typename Test>
int longestRow(const QImage& image, QRect area, Test matches)
{
    int longest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = matches(image.pixelColor(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// How much of a rectangle is ink, 0 to 1.
double inkShare(const QImage& image, QRectF rect)
{
    const QRect r = rect.toAlignedRect();
    int ink = 0;
    int all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all)
            ink += isInk(image.pixelColor(x, y), CardTheme::cardSurface()) ? 1 : 0;
    return all ? double(ink) / all : 0;
}

VelmCard note(const QString& title, const QString& body, double height = 260)
{
    return make(CardKind::text, body, [&](VelmCard& c) {
        c.title = title;
        c.height = height;
    });
}

TEST_F(NativeCardViewFaces, TextFaceShowsTheMarkdownAsItReads)
{
    struct Case {
        const char* name;
        QString body;
        std::function<void(NativeCardView&, const QImage&)> check;
    };
    auto renderNote = [](const QString& body) {
        NativeCardView view(note(QStringLiteral("Notes"), body));
        return render(view, 1.0);
    };
    const Case cases[] = {
        {"a heading stands taller than words", QStringLiteral("Notes\nHeading here\n# Heading here"),
         [](NativeCardView& view, const QImage& image) {
             const QList<Band> bands = inkBands(image, textColumn(view));
             ASSERT_EQ(bands.size(), 3);
             EXPECT_GE(bands[2].height(), bands[1].height() + 3) << "same words, larger as a heading";
         }},
        {"emphasis shows without its markers", QStringLiteral("Notes\nsome **bold** and _slanted_ words"),
         [&](NativeCardView& view, const QImage& image) {
             const QImage plain = renderNote(QStringLiteral("Notes\nsome bold and slanted words"));
             const QList<Band> bands = inkBands(image, textColumn(view));
             const QList<Band> plainBands = inkBands(plain, textColumn(view));
             ASSERT_EQ(bands.size(), 2);
             ASSERT_EQ(plainBands.size(), 2);
             // Four stars and two underscores would add some thirty points.
             EXPECT_LE(std::abs(inkRight(image, textColumn(view), bands[1]) - inkRight(plain, textColumn(view), plainBands[1])), 10);
         }},
        {"a ticked box is filled and its words quieter", QStringLiteral("Notes\n- [x] done thing\n- [ ] open thing"),
         [](NativeCardView& view, const QImage& image) {
             const QList<QRectF> boxes = view.todoBoxRects();
             ASSERT_EQ(boxes.size(), 2);
             const QRectF ticked = boxes[0].translated(kMargin, kMargin).adjusted(3, 3, -3, -3);
             const QRectF open = boxes[1].translated(kMargin, kMargin).adjusted(3, 3, -3, -3);
             EXPECT_GT(inkShare(image, ticked), 0.5);
             EXPECT_LT(inkShare(image, open), 0.1);
             auto darkness = [&](const QRectF& box) {
                 const QRect words(int(box.right()) + kMargin + 8, int(box.top()) + kMargin, 80, int(box.height()));
                 int darkest = 255;
                 for (int y = words.top(); y <= words.bottom(); ++y)
                     for (int x = words.left(); x <= words.right(); ++x)
                         darkest = std::min(darkest, image.pixelColor(x, y).lightness());
                 return darkest;
             };
             EXPECT_GT(darkness(boxes[0]), darkness(boxes[1]) + 40) << "done words are dimmed";
         }},
        {"a pipe table is a grid of cells",
         QStringLiteral("Notes\n| What | How many |\n| --- | --- |\n| Apples | 3 |\n| Bread | 1 |"),
         [](NativeCardView& view, const QImage& image) {
             const QRect column = textColumn(view);
             // Grid rules: long straight runs across the rows, which no text draws.
             int rules = 0;
             for (int y = column.top(); y <= column.bottom(); ++y) {
                 int run = 0;
                 int longest = 0;
                 for (int x = column.left(); x <= column.right(); ++x) {
                     const QColor c = image.pixelColor(x, y);
                     run = c.lightness() < 235 && c.lightness() > 120 ? run + 1 : 0;
                     longest = std::max(longest, run);
                 }
                 rules += longest > column.width() / 3 ? 1 : 0;
             }
             EXPECT_GE(rules, 3) << "top, header and row rules";
             const QList<Band> bands = inkBands(image, column);
             ASSERT_FALSE(bands.isEmpty());
             EXPECT_LT(inkRight(image, column, bands.last()), column.right()) << "no pipes run to the edge";
         }},
        {"code sits on a tinted ground in a fixed-pitch font", QStringLiteral("Notes\n```\niiiiiiii\n```"),
         [&](NativeCardView& view, const QImage& image) {
             const QRect column = textColumn(view);
             const QColor ground = CardTheme::cardSurface();
             const int tinted = longestRow(image, column, [&](QColor c) {
                 const int d = ground.lightness() - c.lightness();
                 return d >= 6 && d <= 40;
             });
             EXPECT_GE(tinted, column.width() * 3 / 4);
             const QImage wide = renderNote(QStringLiteral("Notes\n```\nMMMMMMMM\n```"));
             const QList<Band> narrowBands = inkBands(image, column);
             const QList<Band> wideBands = inkBands(wide, column);
             ASSERT_EQ(narrowBands.size(), 2);
             ASSERT_EQ(wideBands.size(), 2);
             EXPECT_LE(std::abs(inkRight(image, column, narrowBands[1]) - inkRight(wide, column, wideBands[1])), 8)
                 << "every letter takes the same width";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCardView view(note(QStringLiteral("Notes"), c.body));
        ASSERT_EQ(view.face(), CardFace::textFace);
        c.check(view, render(view, 1.0));
    }
}

TEST_F(NativeCardViewFaces, TextFaceNamesTheNoteOnce)
{
    struct Case {
        const char* name;
        QString title;
        QString body;
        int lines;  // lines of ink on the face
    };
    const Case cases[] = {
        {"heading that named the card", QStringLiteral("Shopping list"), QStringLiteral("# Shopping list\nBuy apples"), 2},
        {"first line that named the card", QStringLiteral("Shopping list"), QStringLiteral("Shopping list\nBuy apples"), 2},
        {"a copy's numbered name", QStringLiteral("Shopping list 2"), QStringLiteral("# Shopping list\nBuy apples"), 2},
        {"a name the file keeps from its words", QStringLiteral("Plans- June"), QStringLiteral("# Plans: June\nBuy apples"), 2},
        {"an untitled note's placeholder name", QStringLiteral("Untitled note"), QStringLiteral("Shopping list\nBuy apples"), 2},
        {"a heading the file's older name no longer matches", QStringLiteral("Heading typed by me"),
         QStringLiteral("# Weekend plans\nBuy apples"), 2},
        {"its own title above the whole note", QStringLiteral("Card title"), QStringLiteral("First line\nsecond line"), 3},
        {"a note that opens with to-dos", QStringLiteral("buy milk"), QStringLiteral("- [ ] buy milk\n- [ ] eggs"), 2},
        {"a note with properties of the person's and the app's", QStringLiteral("Shopping list"),
         QStringLiteral("---\nstatus: todo\nproject: home\n---\nShopping list\nBuy apples"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCardView view(note(c.title, c.body));
        const QImage image = render(view, 1.0);
        EXPECT_EQ(inkBands(image, textColumn(view)).size(), c.lines);
    }
}

// A conflict copy and an agent's note say so in a line over their words, which move down for
// it; an ordinary note keeps its first line at the top.
TEST_F(NativeCardViewFaces, TextFaceNamesACopyOrAnAgentOverItsWords)
{
    NativeCardView plain(note(QStringLiteral("Shopping list"), QStringLiteral("Shopping list\nBuy apples")));
    EXPECT_TRUE(plain.textFaceSourceRect().isEmpty());
    const QList<Band> plainBands = inkBands(render(plain, 1.0), textColumn(plain));

    VelmCard copyCard = note(QStringLiteral("Shopping list"), QStringLiteral("Shopping list\nBuy apples"));
    copyCard.conflictOf = QUuid::createUuid();
    copyCard.agentPending = true;
    NativeCardView copy(copyCard);
    const QRectF source = copy.textFaceSourceRect();
    ASSERT_FALSE(source.isEmpty());
    EXPECT_TRUE(copy.textFaceSourceNote().contains(L(QStringLiteral("副本"))));
    EXPECT_TRUE(copy.textFaceSourceNote().contains(L(QStringLiteral("%@ 放的"), L(QStringLiteral("AI")))));
    const QList<Band> copyBands = inkBands(render(copy, 1.0), textColumn(copy));
    EXPECT_EQ(copyBands.size(), plainBands.size() + 1) << "one more line of ink: the notes";
}

TEST_F(NativeCardViewFaces, OnlyTheBoxesTheFaceDrawsTick)
{
    QString body = QStringLiteral("Errands");
    for (int i = 0; i < 9; ++i)
        body += QStringLiteral("\n- [%1] item %2").arg(i == 1 ? QStringLiteral("x") : QStringLiteral(" ")).arg(i);
    NativeCardView view(note(QStringLiteral("Errands"), body, 200));
    QList<std::pair<int, bool>> ticks;
    view.callbacks.onTickToDo = [&](QUuid, int ordinal, bool checked) { ticks.append({ordinal, checked}); };

    const QList<QRectF> boxes = view.todoBoxRects();
    ASSERT_GE(boxes.size(), 2);
    ASSERT_LT(boxes.size(), 9) << "a short card draws only the rows that fit";
    const QImage image = render(view, 1.0);
    for (const QRectF& box : boxes) {
        EXPECT_GT(inkShare(image, box.translated(kMargin, kMargin)), 0.15) << "a box is drawn where it takes clicks";
        EXPECT_LE(box.bottom(), view.frame().height() - 16);
    }
    for (int i = 0; i < boxes.size(); ++i)
        EXPECT_TRUE(view.tickBox(boxes[i].center() + QPointF(4, 4)));
    QList<std::pair<int, bool>> expected;
    for (int i = 0; i < boxes.size(); ++i)
        expected.append({i, i == 1});
    EXPECT_EQ(ticks, expected) << "each box ticks its own item of the note";

    // Where the next row would be, nothing is drawn and nothing ticks.
    ticks.clear();
    const QRectF next = boxes.last().translated(0, boxes.last().top() - boxes[boxes.size() - 2].top());
    EXPECT_FALSE(view.tickBox(next.center()));
    EXPECT_FALSE(view.tickBox(boxes.first().center() + QPointF(0, -5 - 8 - 2))) << "outside the 5-point margin";
    EXPECT_TRUE(ticks.isEmpty());

    // A tidied text shown in the note's place offers no boxes: they would not be the note's.
    view.callbacks.displayBody = [](const VelmCard&) { return QStringLiteral("Tidied\n- [ ] one\n- [ ] two"); };
    view.sync(view.card());
    EXPECT_TRUE(view.todoBoxRects().isEmpty());
    EXPECT_FALSE(view.tickBox(boxes.first().center()));
    EXPECT_TRUE(ticks.isEmpty());
}

TEST(CardGlancePlate, TheTitleFitsThePlateAtEveryFarZoom)
{
    const QString title = QStringLiteral("Put in something of yours first, and then some more words");
    const QSizeF plates[] = {{300, 190}, {300, 170}, {320, 60}, {120, 400}, {600, 400}, {40, 40}};
    for (const QSizeF plate : plates) {
        for (const double zoom : {0.1, 0.1001, 0.11, 0.119}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 at %3").arg(plate.width()).arg(plate.height()).arg(zoom).toStdString());
            const CardGlancePlate layout = CardGlancePlate::layout(plate, zoom, title);
            const QRectF whole(QPointF(0, 0), plate);
            EXPECT_TRUE(whole.contains(layout.mark) || layout.mark.isEmpty());
            if (plate.width() >= 300 && plate.height() >= 170)
                EXPECT_FALSE(layout.lines.isEmpty()) << "a card-sized plate shows some of its title";
            if (layout.lines.isEmpty())
                continue;
            EXPECT_TRUE(whole.contains(layout.text));
            EXPECT_FALSE(layout.text.intersects(layout.mark));
            const QFontMetricsF metrics(layout.font);
            EXPECT_LE(layout.text.top() + layout.lineHeight * double(layout.lines.size()) - metrics.leading(), plate.height());
            for (const QString& line : layout.lines)
                EXPECT_LE(metrics.horizontalAdvance(line), layout.text.width() + 0.5) << line.toStdString();
            EXPECT_GE(layout.font.pixelSize() * zoom, 6.95) << "never smaller than reads";
        }
    }
}

TEST_F(NativeCardViewFaces, FarZoomLabelIsNotCutAtTheBottom)
{
    NativeCardView view(make(CardKind::text, "", [](VelmCard& c) {
        c.title = QStringLiteral("Put in something of yours first");
        c.height = 170;
    }));
    view.updateGlance(0.1);
    for (const double zoom : {0.1, 0.11, 0.119}) {
        SCOPED_TRACE(zoom);
        const QImage far = render(view, zoom);
        ASSERT_TRUE(view.isGlancing());
        const QRect plate(kMargin, kMargin, int(300 * zoom), int(170 * zoom));
        const QColor ground = CardTheme::glancePlate();
        const QList<Band> bands = inkBands(far, plate.adjusted(1, 1, -1, -1), ground);
        ASSERT_FALSE(bands.isEmpty()) << "the label shows";
        EXPECT_LT(bands.last().bottom, plate.bottom() - 1) << "ink stops above the plate's bottom edge";
    }
}

// Draws the card with the items drawn along with it (its selection ring), as the canvas would,
// at a zoom into a transparent picture with a margin around it.
QImage renderWithRing(NativeCardView& view, double zoom)
{
    view.scaleProvider = [zoom] { return zoom; };
    view.updateGlance(zoom);
    QGraphicsScene scene;
    scene.addItem(&view);
    const QSize size(int(view.frame().width() * zoom) + 2 * kMargin, int(view.frame().height() * zoom) + 2 * kMargin);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF source(view.frame().topLeft() - QPointF(kMargin, kMargin) / zoom, QSizeF(size) / zoom);
    scene.render(&painter, QRectF(image.rect()), source);
    painter.end();
    scene.removeItem(&view);
    return image;
}

TEST_F(NativeCardViewFaces, SelectedCardDrawsItsRingOutsideTheFrame)
{
    NativeCardView view(make(CardKind::text, "x", [](auto&) {}));
    view.setMultiSelected(true);
    const QImage image = renderWithRing(view, 1.0);
    EXPECT_GT(image.pixelColor(kMargin - 1, kMargin + 100).alpha(), 0) << "ring just outside the left edge";
    EXPECT_EQ(image.pixelColor(kMargin - 4, kMargin + 100).alpha(), 0);
    EXPECT_EQ(render(view, 1.0).pixelColor(kMargin - 1, kMargin + 100).alpha(), 0)
        << "the card's own face, kept in its cache, holds no ring";
}

// The ring shows around a card that is picked or active, and only while the card shows its face:
// a far plate has no room for it.
TEST_F(NativeCardViewFaces, RingShowsWhilePickedOrActiveAndNotGlancing)
{
    struct Case
    {
        const char* name;
        bool picked;
        bool active;
        double zoom;
        bool ringShown;
    };
    const Case cases[] = {
        {"picked", true, false, 1.0, true},
        {"active", false, true, 1.0, true},
        {"neither", false, false, 1.0, false},
        {"picked, far away", true, false, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCardView view(make(CardKind::text, "words", [](auto&) {}));
        view.setMultiSelected(c.picked);
        view.setActive(c.active);
        const QImage image = renderWithRing(view, c.zoom);
        const int left = kMargin - 2;  // within the ring, clear of the card's own edge
        EXPECT_EQ(image.pixelColor(left, kMargin + int(100 * c.zoom)).alpha() > 0, c.ringShown);
    }
}

TEST_F(NativeCardViewFaces, RingFollowsPickingAndDroppingAndTheCardsSize)
{
    NativeCardView view(make(CardKind::text, "words", [](auto&) {}));
    view.setMultiSelected(true);
    view.setMultiSelected(false);
    EXPECT_EQ(renderWithRing(view, 1.0).pixelColor(kMargin - 1, kMargin + 100).alpha(), 0) << "dropped";
    view.setMultiSelected(true);
    VelmCard grownCard = view.card();
    grownCard.width = 400;
    grownCard.height = 250;
    view.sync(grownCard);
    const QImage grown = renderWithRing(view, 1.0);
    EXPECT_GT(grown.pixelColor(kMargin + 400, kMargin + 200).alpha(), 0) << "right of the grown card";
    EXPECT_GT(grown.pixelColor(kMargin + 200, kMargin + 250).alpha(), 0) << "below the grown card";
}

// Every pass over the canvas sets each card's phone mark; a mark that stays the same must not
// redraw the card's cached face, or every frame redraws every card.
TEST_F(NativeCardViewFaces, AnUnchangedPhoneMarkLeavesTheFaceAlone)
{
    auto* view = new NativeCardView(make(CardKind::text, "words", [](auto&) {}));
    QGraphicsScene scene;
    scene.addItem(view);
    QCoreApplication::processEvents();
    int redraws = 0;
    QObject::connect(&scene, &QGraphicsScene::changed, [&](const QList<QRectF>& regions) { redraws += regions.isEmpty() ? 0 : 1; });
    view->setSyncMark(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws, 0) << "no mark before, none now";
    view->setSyncMark(NativeCardView::SyncMark::onPhone);
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws, 1) << "a new mark is drawn";
    view->setSyncMark(NativeCardView::SyncMark::onPhone);
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws, 1);
}

// Thousands of picked cards of one size share one drawn ring.
TEST_F(NativeCardViewFaces, RingsOfOneSizeShareOnePicture)
{
    const QColor accent = CardTheme::accent();
    const QPixmap first = CardSelectionRing::picture(QSize(26, 17), 2, 1.2, 1.0, accent);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(CardSelectionRing::picture(QSize(26, 17), 2, 1.2, 1.0, accent).cacheKey(), first.cacheKey());
    EXPECT_NE(CardSelectionRing::picture(QSize(27, 17), 2, 1.2, 1.0, accent).cacheKey(), first.cacheKey());
    EXPECT_TRUE(CardSelectionRing::picture(QSize(3000, 2000), 2, 12, 1.0, accent).isNull())
        << "a ring too large to keep is stroked each time";
}

}  // namespace
}  // namespace tivorel
