// A card that fills the canvas, in the app as it ships: a double click on a picture lets it
// grow out of its place to fill the visible canvas, and Escape lets it glide back.
#include "app/AppComposition.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/VelmStore.h"
#include "store/records/VelmCard.h"
#include "tests/app/ShippedAppTest.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

class ExpandedCardsApp : public test::ShippedAppTest
{
};

TEST_F(ExpandedCardsApp, APictureGrowsToFillTheCanvasAndGlidesBackOnEscape)
{
    VelmStore& store = app->store();
    const QString path = QDir(storage.path()).filePath(QStringLiteral("meadow.png"));
    QImage meadow(800, 600, QImage::Format_RGB32);
    meadow.fill(Qt::darkGreen);
    ASSERT_TRUE(meadow.save(path));
    const VelmCard picture{.kind = CardKind::image, .title = QStringLiteral("meadow"), .body = path, .x = 3000,
                           .y = 3000, .width = 300, .height = 200};
    QList<VelmCard> cards = store.cards();
    cards << picture;
    store.setCards(cards);
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = document().cardViews().value(picture.id)) != nullptr; }));
    // New cards come in with a little entrance; the picture is looked at once it has landed.
    ASSERT_TRUE(test::waitUntil([&] { return view->frame() == NativeCanvasGeometry::documentRect(picture); }));
    scroll()->showCanvas(view->frame().center());
    const QRectF before = view->frame();
    const auto filled = [&] {
        const double margin = NativeCardView::expandedMargin / scroll()->magnification();
        return scroll()->unobscuredDocumentRect().adjusted(margin, margin, -margin, -margin);
    };

    const QPoint centre = onScreen(view, QPointF(150, 100));
    ASSERT_TRUE(test::waitUntil([&] { return document().cardUnder(scroll()->mapToScene(centre)) == view; }));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(test::waitUntil([&] { return view->isExpanded(); }));
    EXPECT_EQ(document().cardFillingCanvas(), view);
    EXPECT_TRUE(test::waitUntil([&] { return !view->isGliding() && view->frame() == filled(); }))
        << "the picture fills the visible canvas but for its margin";

    QTest::keyClick(scroll(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isExpanded(); }));
    EXPECT_FALSE(document().showsFocusBackdrop());
    EXPECT_TRUE(test::waitUntil([&] { return !view->isGliding() && view->frame() == before; }))
        << "and is back in its place";
}

}  // namespace
}  // namespace tivorel
