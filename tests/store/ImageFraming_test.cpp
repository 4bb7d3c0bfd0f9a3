#include "ContentTestStore.h"
#include "app/Localization.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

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
    store.add(plain);
    store.add(onWorkspace);
    store.add(neverRun);

    store.imageFraming().setPreviewOpen(plain.id, true);
    EXPECT_EQ(store.card(plain.id).previewIsOpen, true);
    EXPECT_FALSE(store.card(plain.id).pageRuntime.has_value());

    store.imageFraming().setPreviewOpen(onWorkspace.id, true);
    EXPECT_EQ(store.card(onWorkspace.id).pageRuntime, PageRuntime::active);
    ASSERT_EQ(store.liveBrowserCalls.size(), 1);
    EXPECT_EQ(store.liveBrowserCalls[0], qMakePair(workspace, onWorkspace.id));

    store.imageFraming().setPreviewOpen(onWorkspace.id, false);
    EXPECT_EQ(store.card(onWorkspace.id).pageRuntime, PageRuntime::closed);
    store.imageFraming().setPreviewOpen(neverRun.id, false);
    EXPECT_EQ(store.card(neverRun.id).previewIsOpen, false);
    EXPECT_FALSE(store.card(neverRun.id).pageRuntime.has_value());
    EXPECT_FALSE(store.undoManager().canUndo());
}

}  // namespace
}  // namespace tivorel
