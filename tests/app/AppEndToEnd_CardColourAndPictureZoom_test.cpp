// The app as it ships: a card's colour is picked from its palette, undoably, and a picture
// card that is being looked at zooms and pans its picture instead of the canvas.
#include "store/content/CardContentHost.h"
#include "store/core/UndoManager.h"
#include "tests/app/ShippedAppTest.h"

#include <QApplication>
#include <QImage>
#include <QWheelEvent>

namespace tivorel {
namespace {

using CardColourAndPictureZoomApp = test::ShippedAppTest;

void wheel(QWidget* viewport, QPoint at, int notches, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

TEST_F(CardColourAndPictureZoomApp, APaletteDotColoursTheCardAndTheCurrentDotClearsIt)
{
    VelmStore& store = app->store();
    const QUuid id = static_cast<CardContentHost&>(store).appendTextCard(QStringLiteral("Harbour"), QPointF(200, 200),
                                                                         std::nullopt, std::nullopt);
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = document().cardViews().value(id)) != nullptr; }));
    ASSERT_FALSE(store.card(id)->colorIndex);

    const auto pickDot = [&](int dot) {
        view->setPaletteShown(true);
        ASSERT_TRUE(test::waitUntil([&] { return view->paletteAlpha() > 0.99; }));
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, view->paletteDotRect(dot).center()));
    };
    pickDot(3);
    ASSERT_TRUE(test::waitUntil([&] { return store.card(id)->colorIndex == 3; }));
    EXPECT_FALSE(view->isPaletteShown()) << "a pick closes the palette";
    ASSERT_TRUE(test::waitUntil([&] { return view->card().colorIndex == 3; }));
    pickDot(3);
    ASSERT_TRUE(test::waitUntil([&] { return !store.card(id)->colorIndex; })) << "the ringed dot clears the colour";

    ASSERT_TRUE(store.undoManager().canUndo());
    store.undoManager().undo();
    EXPECT_EQ(store.card(id)->colorIndex, 3);
    store.undoManager().undo();
    EXPECT_FALSE(store.card(id)->colorIndex);
}

TEST_F(CardColourAndPictureZoomApp, APictureBeingLookedAtZoomsAndPansInsteadOfTheCanvas)
{
    VelmStore& store = app->store();
    const QString path = QDir(storage.path()).filePath(QStringLiteral("harbour.png"));
    QImage harbour(800, 600, QImage::Format_RGB32);
    harbour.fill(Qt::darkCyan);
    ASSERT_TRUE(harbour.save(path));
    const VelmCard picture{.kind = CardKind::image, .title = QStringLiteral("harbour"), .body = path, .x = 100,
                           .y = 100, .width = 300, .height = 200};
    QList<VelmCard> cards = store.cards();
    cards << picture;
    store.setCards(cards);
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = document().cardViews().value(picture.id)) != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return !view->shownPicture().isNull(); }));
    scroll()->showCanvas(view->sceneBoundingRect().center());
    const QPoint centre = onScreen(view, QPointF(150, 110));
    const double canvasZoom = scroll()->magnification();

    // Resting on the canvas, Ctrl with the wheel zooms the canvas, not the picture.
    ASSERT_FALSE(view->isPictureViewer());
    EXPECT_FALSE(view->wheelPicture(QPointF(150, 110), QPointF(0, 12), true));

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(test::waitUntil([&] { return view->isActive(); }));
    ASSERT_TRUE(view->isPictureViewer());
    const QPoint zoomAt = onScreen(view, QPointF(150, 110));
    wheel(viewport(), zoomAt, 2, Qt::ControlModifier);
    EXPECT_GT(view->imageScale(), 1.2);
    EXPECT_DOUBLE_EQ(scroll()->magnification(), canvasZoom) << "the canvas stays as it was";

    // Once zoomed, the wheel and a drag pan the picture; the card stays where it is.
    const QRectF frame = view->frame();
    const QPointF before = view->imageOffset();
    wheel(viewport(), zoomAt, 1, Qt::NoModifier);
    EXPECT_NE(view->imageOffset(), before);
    const QPointF afterWheel = view->imageOffset();
    const QPoint from = onScreen(view, QPointF(150, 110));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport(), from + QPoint(-20, 0));
    QTest::mouseMove(viewport(), from + QPoint(-40, 0));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, from + QPoint(-40, 0));
    EXPECT_LT(view->imageOffset().x(), afterWheel.x());
    EXPECT_EQ(view->frame(), frame);

    // Looking away gives the picture back its resting fit.
    document().pressOnEmptyCanvas(true);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isActive(); }));
    EXPECT_EQ(view->imageScale(), 1);
    EXPECT_EQ(view->imageOffset(), QPointF(0, 0));
}

}  // namespace
}  // namespace tivorel
