#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "store/content/ImageCardGeometry.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>

namespace tivorel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct ImageFramingTest : ::testing::Test
{
    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
    QUuid picture = store.add(VelmCard{.kind = CardKind::image, .body = QStringLiteral("/p.png")});

    struct Transform
    {
        std::optional<double> scale, x, y;
        bool operator==(const Transform&) const = default;
    };
    Transform transform() const
    {
        const VelmCard& card = store.card(picture);
        return {card.imageScale, card.imageOffsetX, card.imageOffsetY};
    }
};

TEST_F(ImageFramingTest, ScaleIsHeldInRangeAndNumbersStayFinite)
{
    struct Case
    {
        const char* name;
        double scale, x, y;
        Transform stored;
    };
    const std::vector<Case> cases{
        {"in range", 2.5, 10, -20, {2.5, 10, -20}},
        {"too small", 0.5, 1, 2, {1, 1, 2}},
        {"too large", 12, 1, 2, {8, 1, 2}},
        {"not a number", nan, 3, 4, {1, 3, 4}},
        {"infinite", inf, 3, 4, {8, 3, 4}},
        {"infinite pan keeps the stored pan", 2, inf, -inf, {2, 3, 4}},
        {"pan that is not a number", 3, nan, 5, {3, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.imageFraming().updateImageTransform(picture, c.scale, c.x, c.y);
        EXPECT_EQ(transform(), c.stored);
        EXPECT_TRUE(store.card(picture).hasOnlyFiniteNumbers());
    }
}

TEST_F(ImageFramingTest, OneUndoStepThatUndoesAndRedoesExactly)
{
    // Nothing stored and the neutral transform: no change, no step.
    store.imageFraming().updateImageTransform(picture, 1, 0, 0);
    EXPECT_FALSE(store.undoManager().canUndo());
    EXPECT_EQ(transform(), Transform{});

    store.imageFraming().updateImageTransform(picture, 2, 5, 6);
    store.imageFraming().updateImageTransform(picture, 2, 5, 6);
    EXPECT_EQ(store.undoManager().undoActionName(), L("调整图片"));
    store.undoManager().undo();
    EXPECT_EQ(transform(), (Transform{1, 0, 0}));
    EXPECT_FALSE(store.undoManager().canUndo());
    store.undoManager().redo();
    EXPECT_EQ(transform(), (Transform{2, 5, 6}));
}

TEST_F(ImageFramingTest, OnlyPictureCardsAreFramed)
{
    const QUuid link = store.add(VelmCard{.kind = CardKind::link, .body = QStringLiteral("https://a.example")});
    store.imageFraming().updateImageTransform(link, 2, 1, 1);
    store.imageFraming().updateImageTransform(QUuid::createUuid(), 2, 1, 1);
    EXPECT_FALSE(store.card(link).imageScale.has_value());
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(ImageFramingTest, PageZoomIgnoresTinyAndImpossibleChanges)
{
    const QUuid link = store.add(VelmCard{.kind = CardKind::link});
    struct Case
    {
        double zoom;
        std::optional<double> stored;
    };
    const std::vector<Case> cases{{1.0004, std::nullopt}, {nan, std::nullopt}, {inf, std::nullopt},
                                  {-2, std::nullopt},     {0, std::nullopt},   {1.002, 1.002}, {1.0025, 1.002}};
    for (const Case& c : cases) {
        store.imageFraming().savePreviewZoom(link, c.zoom);
        EXPECT_EQ(store.card(link).previewZoom, c.stored) << c.zoom;
    }
}

TEST_F(ImageFramingTest, OpenPageIsTheOnlyLiveOneOnAWorkspace)
{
    const QUuid ordinaryBoard = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();
    store.workspaces.insert(workspace);
    VelmCard plain{.kind = CardKind::link, .boardID = ordinaryBoard};
    VelmCard onWorkspace{.kind = CardKind::link, .boardID = workspace};
    VelmCard neverRun{.kind = CardKind::link, .boardID = workspace};
    VelmCard stillLoading{.kind = CardKind::link, .boardID = workspace, .previewIsOpen = true};
    stillLoading.pageRuntime = PageRuntime::loading;
    VelmCard liveElsewhere{.kind = CardKind::link, .boardID = ordinaryBoard, .previewIsOpen = true};
    liveElsewhere.pageRuntime = PageRuntime::active;
    store.add(plain);
    store.add(onWorkspace);
    store.add(neverRun);
    store.add(stillLoading);
    store.add(liveElsewhere);
    QList<QUuid> ended;
    store.linkNavigation().onEndLiveBrowser = [&](const QUuid& id) { ended << id; };

    store.imageFraming().setPreviewOpen(plain.id, true);
    EXPECT_EQ(store.card(plain.id).previewIsOpen, true);
    EXPECT_FALSE(store.card(plain.id).pageRuntime.has_value());

    const int revision = store.insightRevision;
    store.imageFraming().setPreviewOpen(onWorkspace.id, true);
    EXPECT_EQ(store.card(onWorkspace.id).pageRuntime, PageRuntime::active);
    // The page still loading on the same workspace is released; nothing changes elsewhere.
    EXPECT_EQ(ended, QList<QUuid>{stillLoading.id});
    EXPECT_EQ(store.card(stillLoading.id).pageRuntime, PageRuntime::closed);
    EXPECT_EQ(store.card(stillLoading.id).previewIsOpen, false);
    EXPECT_EQ(store.card(liveElsewhere.id).pageRuntime, PageRuntime::active);
    EXPECT_FALSE(store.card(neverRun.id).pageRuntime.has_value());
    EXPECT_EQ(store.insightRevision, revision + 1);

    store.imageFraming().setPreviewOpen(onWorkspace.id, false);
    EXPECT_EQ(store.card(onWorkspace.id).pageRuntime, PageRuntime::closed);
    store.imageFraming().setPreviewOpen(neverRun.id, false);
    EXPECT_EQ(store.card(neverRun.id).previewIsOpen, false);
    EXPECT_FALSE(store.card(neverRun.id).pageRuntime.has_value());
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(ImageFramingTest, FittingTakesThePictureProportionsAndKeepsTheCorner)
{
    const QString wide = storage.path() + QStringLiteral("/wide.png");
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(wide));

    VelmCard fitted{.kind = CardKind::image, .body = wide, .x = 7, .y = 9, .width = 50, .height = 50};
    store.add(fitted);
    store.imageFraming().fitCardToImage(fitted.id);
    const VelmCard& card = store.card(fitted.id);
    // Ratio 2 over 51,456 square points: sqrt(102912) by sqrt(25728), rounded.
    EXPECT_EQ(QRectF(card.x, card.y, card.width, card.height), QRectF(7, 9, 321, 160));
    EXPECT_EQ(card.sizedFromImage, true);
    EXPECT_EQ(store.undoManager().undoActionName(), L(QStringLiteral("按图片比例")));
    EXPECT_EQ(store.overlapPushes, (QList<std::optional<QUuid>>{fitted.id}));

    struct Case
    {
        const char* name;
        VelmCard card;
    };
    const std::vector<Case> untouched{
        {"unreadable picture", VelmCard{.kind = CardKind::image, .body = storage.path() + QStringLiteral("/none.png")}},
        {"note", VelmCard{.kind = CardKind::text, .body = wide}},
        {"link", VelmCard{.kind = CardKind::link, .body = wide}},
    };
    for (const Case& c : untouched) {
        store.add(c.card);
        store.imageFraming().fitCardToImage(c.card.id);
        EXPECT_EQ(store.card(c.card.id), c.card) << c.name;
    }
    EXPECT_EQ(store.overlapPushes.size(), 1);
}

TEST(ImageCardGeometryTest, SizesCoverTheAreaWithinBounds)
{
    struct Case
    {
        double ratio;
        QSizeF size;
    };
    const std::vector<Case> cases{{1, QSizeF(227, 227)}, {2, QSizeF(321, 160)}, {10, QSizeF(520, 140)},
                                  {0.1, QSizeF(140, 520)},
                                  // No usable ratio: a square, never a side that is not a number.
                                  {0, QSizeF(227, 227)},
                                  {-1.5, QSizeF(227, 227)},
                                  {std::numeric_limits<double>::quiet_NaN(), QSizeF(227, 227)},
                                  {std::numeric_limits<double>::infinity(), QSizeF(227, 227)}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageCardGeometry::cardSize(c.ratio), c.size) << c.ratio;
}

}  // namespace
}  // namespace tivorel
