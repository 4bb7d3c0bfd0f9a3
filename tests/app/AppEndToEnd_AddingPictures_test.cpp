// Pictures added by hand and going back to the card last used, in the app as it ships: the
// canvas menu's item opens the real panel, limited to pictures, and what is chosen there comes
// in where the menu was opened; the strip's overflow menu goes back to the card used last.
#include "app/AppComposition.h"
#include "app/Localization.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"
#include "window/topstrip/TopStrip.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

class AddingPicturesApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->window().resize(1200, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        ASSERT_TRUE(test::waitUntil([&] { return !app->canvas().document()->cardViews().isEmpty(); }));
        outside = QDir(storage.path()).filePath(QStringLiteral("Pictures"));
        QDir().mkpath(outside);
        QImage picture(QSize(300, 150), QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
        ASSERT_TRUE(picture.save(outside + QStringLiteral("/Harbour.png")));
        ASSERT_TRUE(picture.save(outside + QStringLiteral("/Quay.jpg")));
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }

    QWidget* viewport() const { return app->canvas().scrollView()->viewport(); }

    QPointF canvasPoint(QPoint at) const
    {
        return NativeCanvasGeometry::toCanvas(app->canvas().scrollView()->mapToScene(at));
    }

    // The canvas's menu, asked for with a right click far from the welcome card.
    QMenu* canvasMenuAt(QPoint at) const
    {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport(), &request);
        QMenu* menu = nullptr;
        test::waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                        2000);
        return menu;
    }

    // The panel the window shows; none until it is on screen.
    QFileDialog* openPanel() const
    {
        QFileDialog* shown = nullptr;
        test::waitUntil([&] {
            for (QFileDialog* panel : app->window().findChildren<QFileDialog*>())
                if (panel->isVisible())
                    shown = panel;
            return shown != nullptr;
        });
        return shown;
    }

    // Opens the strip's overflow menu and chooses the item with the object name; answers
    // whether that item was there and enabled.
    bool chooseInOverflowMenu(const QString& name)
    {
        auto* strip = app->window().findChild<TopStrip*>(QStringLiteral("topStrip"));
        if (!strip)
            return false;
        bool enabled = false;
        QTimer poll;
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                if (++tries > 200)
                    poll.stop();
                return;
            }
            poll.stop();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions())
                if (action->objectName() == name)
                    chosen = action;
            enabled = chosen && chosen->isEnabled();
            menu->close();
            if (enabled)
                chosen->trigger();
        });
        poll.start(10);
        strip->overflowButton()->showMenu();
        return enabled;
    }

    QList<VelmCard> pictureCards() const
    {
        QList<VelmCard> found;
        for (const VelmCard& card : app->store().cards())
            if (card.kind == CardKind::image)
                found << card;
        return found;
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
    QString outside;
};

TEST_F(AddingPicturesApp, PicturesChosenInThePanelBecomeCardsWhereTheMenuWasOpened)
{
    const QPoint at(1000, 600);
    QMenu* menu = canvasMenuAt(at);
    ASSERT_NE(menu, nullptr);
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == L("添加图片…"))
            item = action;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    menu->close();

    QFileDialog* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), L("添加图片"));
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
    // Every kind of picture shows at once, and nothing else.
    const QString shown = panel->selectedNameFilter();
    EXPECT_TRUE(shown.contains(QLatin1String("*.png")) && shown.contains(QLatin1String("*.jpg"))) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(QLatin1String("*.txt")) || shown.contains(QLatin1String("*)"))) << qPrintable(shown);
    panel->setDirectory(outside);
    panel->selectFile(QStringLiteral("\"Harbour.png\" \"Quay.jpg\""));
    QMetaObject::invokeMethod(panel, "accept");  // as the Add button does

    ASSERT_TRUE(test::waitUntil([&] { return pictureCards().size() == 2; }));
    const QList<VelmCard> pictures = pictureCards();
    const QPointF first(std::min(pictures[0].x, pictures[1].x), std::min(pictures[0].y, pictures[1].y));
    EXPECT_LE((first - canvasPoint(at)).manhattanLength(), 1.0) << first.x() << "," << first.y();
    for (const VelmCard& card : pictures)
        EXPECT_TRUE(card.filePath->startsWith(*app->store().libraryRootURL())) << qPrintable(*card.filePath);

    // Both go with one undo.
    EXPECT_EQ(app->store().undoManager().undoActionName(), L("添加图片"));
    app->store().undoManager().undo();
    EXPECT_TRUE(pictureCards().isEmpty());
}

TEST_F(AddingPicturesApp, TheOverflowMenuGoesBackToTheCardUsedLast)
{
    // A narrow window moves the new items into the overflow menu, where pictures are offered too.
    app->window().resize(700, 800);
    ASSERT_TRUE(chooseInOverflowMenu(QStringLiteral("addImages")));
    QFileDialog* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), L("添加图片"));
    panel->reject();

    VelmCard faraway{.kind = CardKind::text, .title = QStringLiteral("Far away"), .body = QStringLiteral("far"),
                     .x = 6000, .y = 4000, .width = 300, .height = 220};
    faraway.editedAt = Clock::now() + 60;
    QList<VelmCard> cards = app->store().cards();
    cards << faraway;
    app->store().setCards(cards);
    ASSERT_EQ(app->store().lastUsedCard(), faraway.id);

    ASSERT_TRUE(chooseInOverflowMenu(QStringLiteral("goToLastUsedCard")));
    EXPECT_EQ(app->store().selectedID(), faraway.id);
    // The canvas brings the card into view.
    const QRectF card(faraway.x, faraway.y, faraway.width, faraway.height);
    EXPECT_TRUE(test::waitUntil([&] {
        const QRect shown = viewport()->rect();
        const QRectF onCanvas(canvasPoint(shown.topLeft()), canvasPoint(shown.bottomRight()));
        return onCanvas.intersects(card);
    }));
}

}  // namespace
}  // namespace tivorel
