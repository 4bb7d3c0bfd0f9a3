#include "app/AppComposition.h"
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/CardConnectionLayer.h"
#include "canvas/decorations/CardConnectionPoint.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QGraphicsView>
#include <QMenu>
#include <QPainterPath>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

// The app as it ships on a temporary library, with two notes side by side on the canvas.
struct ConnectionsApp
{
    explicit ConnectionsApp(const QString& storage)
        : app(std::make_unique<AppComposition>(storage))
    {
        app->window().resize(1200, 800);
        app->showAndRaise();
    }

    NativeCanvasDocument& document() const { return *app->canvas().document(); }
    NativeCanvasScrollView* scroll() const { return app->canvas().scrollView(); }
    QWidget* viewport() const { return scroll()->viewport(); }
    QPoint onScreen(QPointF scenePoint) const { return scroll()->mapFromScene(scenePoint); }

    std::optional<QUuid> cardWithBody(const QString& words) const
    {
        for (const VelmCard& card : app->store().cards()) {
            if (card.body.contains(words))
                return card.id;
        }
        return std::nullopt;
    }

    NativeCardView* view(const QUuid& id) const
    {
        NativeCardView* shown = document().cardViews().value(id);
        return shown && shown->effectiveOpacity() == 1.0 ? shown : nullptr;
    }

    QMenu* rightClickAt(QPoint at) const
    {
        QTest::mouseClick(viewport(), Qt::RightButton, {}, at);
        if (!QApplication::activePopupWidget()) {
            QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(viewport(), &request);
        }
        QMenu* menu = nullptr;
        test::waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                        2000);
        return menu;
    }

    std::unique_ptr<AppComposition> app;
};

QAction* itemTitled(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// A person drags from a card's connection point onto another card, labels the line and
// removes it through the line's menu; undo and redo follow, and the line outlives a restart.
TEST(AppEndToEndConnections, ALineIsDrawnLabelledRemovedAndKept)
{
    test::TempStorage storage;
    const QString path = QDir(storage.path()).absolutePath();
    std::optional<QUuid> a, b;
    {
        ConnectionsApp t(path);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.app->window()));
        const QString folder =
            t.app->store().library().canvasFolders().boardFolderURL(std::nullopt).value_or(QString());
        ASSERT_FALSE(folder.isEmpty());
        test::put(QDir(folder).filePath(QStringLiteral("Claim.md")), "The claim\n");
        test::put(QDir(folder).filePath(QStringLiteral("Evidence.md")), "The evidence\n");
        ASSERT_TRUE(test::waitUntil([&] {
            return (a = t.cardWithBody(QStringLiteral("The claim"))) && (b = t.cardWithBody(QStringLiteral("The evidence")));
        }, 8000));

        // The two notes where the canvas placed them, both in view.
        NativeCardView* from = nullptr;
        NativeCardView* to = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (from = t.view(*a)) && (to = t.view(*b)); }, 8000));
        static_cast<QGraphicsView*>(t.scroll())->centerOn(from->frame().united(to->frame()).center());
        ASSERT_TRUE(test::waitUntil([&] {
            const QRectF shown = static_cast<QGraphicsView*>(t.scroll())->mapToScene(t.viewport()->rect()).boundingRect();
            return shown.contains(from->frame()) && shown.contains(to->frame());
        }, 4000));
        ASSERT_FALSE(from->frame().intersects(to->frame()));

        // Pointing at the first card brings out its connection points.
        QTest::mouseMove(t.viewport(), t.onScreen(from->frame().center()));
        ASSERT_TRUE(test::waitUntil([&] { return t.document().connectionPointsCard() == a; }, 4000));
        CardConnectionPoint* right = nullptr;
        for (CardConnectionPoint* point : t.document().connectionPoints())
            if (point->side() == CardConnectionPoint::Side::right)
                right = point;
        ASSERT_NE(right, nullptr);
        ASSERT_TRUE(right->isVisible());

        const QPoint start = t.onScreen(right->scenePos());
        const QPoint end = t.onScreen(to->frame().center());
        QTest::mousePress(t.viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(t.viewport(), (start + end) / 2);
        QTest::mouseMove(t.viewport(), end);
        QTest::mouseRelease(t.viewport(), Qt::LeftButton, {}, end);
        ASSERT_EQ(t.app->store().relations().size(), 1);
        const CardRelation made = t.app->store().relations().first();
        EXPECT_EQ(made.source.cardID, *a);
        EXPECT_EQ(made.target.cardID, *b);

        // The line is drawn; its menu labels it.
        QTest::mouseMove(t.viewport(), t.onScreen(from->frame().center()));
        CardConnectionLayer* layer = t.document().connectionLayer();
        ASSERT_TRUE(test::waitUntil([&] { return layer && layer->lines().size() == 1; }, 4000));
        const CardConnectionLine line = layer->lines().first();
        QPainterPath curve(line.from);
        curve.cubicTo(line.control1.value_or(line.from), line.control2.value_or(line.to), line.to);
        const QPoint middle = t.onScreen(curve.pointAtPercent(0.5));
        QMenu* menu = t.rightClickAt(middle);
        ASSERT_NE(menu, nullptr);
        QAction* supports = itemTitled(menu, L(QStringLiteral("支持")));
        ASSERT_NE(supports, nullptr);
        supports->trigger();
        menu->close();
        EXPECT_EQ(t.app->store().relations().first().label, RelationLabel::supports);

        t.app->store().undoManager().undo();
        EXPECT_EQ(t.app->store().relations().first().label, std::nullopt);
        t.app->store().undoManager().redo();
        EXPECT_EQ(t.app->store().relations().first().label, RelationLabel::supports);

        // Removed through the menu, then put back with undo.
        menu = t.rightClickAt(middle);
        ASSERT_NE(menu, nullptr);
        QAction* remove = itemTitled(menu, L(QStringLiteral("删除连线")));
        ASSERT_NE(remove, nullptr);
        remove->trigger();
        menu->close();
        EXPECT_TRUE(t.app->store().relations().isEmpty());
        t.app->store().undoManager().undo();
        ASSERT_EQ(t.app->store().relations().size(), 1);

        t.app->store().flushPersistence();
    }

    ConnectionsApp again(path);
    ASSERT_EQ(again.app->store().relations().size(), 1);
    const CardRelation kept = again.app->store().relations().first();
    EXPECT_EQ(kept.source.cardID, *a);
    EXPECT_EQ(kept.target.cardID, *b);
    EXPECT_EQ(kept.label, RelationLabel::supports);
    again.app->store().flushPersistence();
}

}  // namespace
}  // namespace tivorel
