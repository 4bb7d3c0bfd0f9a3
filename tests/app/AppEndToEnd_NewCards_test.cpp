// New to-do and link cards in the app as it ships: a person right-clicks an empty place of the
// canvas and picks the new card from the canvas's menu.
#include "app/AppComposition.h"
#include "tests/app/ShippedAppTest.h"
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/records/VelmCard.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tivorel {
namespace {

class NewCardsApp : public test::ShippedAppTest
{
protected:
    // Picks an item of the canvas's menu opened with a right click at that viewport point.
    void pickFromCanvasMenu(QPoint at, const QString& title)
    {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport(), &request);
        QMenu* menu = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QAction* picked = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == title)
                picked = action;
        ASSERT_TRUE(picked);
        ASSERT_TRUE(picked->isEnabled());
        menu->close();
        picked->trigger();
    }

    QPointF canvasPoint(QPoint at) const { return NativeCanvasGeometry::toCanvas(scroll()->mapToScene(at)); }
};

TEST_F(NewCardsApp, TheCanvasMenuMakesAToDoOrALinkCardWhereItWasOpenedSelectedAndUndoneInOneStep)
{
    struct Case
    {
        const char* item;
        CardKind kind;
        std::optional<QString> face;
        QSizeF size;
    };
    const std::vector<Case> cases{{"新建待办", CardKind::text, QStringLiteral("todo"), QSizeF(300, 260)},
                                  {"新建链接", CardKind::link, std::nullopt, QSizeF(480, 388)}};
    const QPoint at(viewport()->width() - 60, viewport()->height() - 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const qsizetype before = app->store().cards().size();
        pickFromCanvasMenu(at, L(QString::fromUtf8(c.item)));
        ASSERT_TRUE(test::waitUntil([&] { return app->store().cards().size() == before + 1; }));
        const VelmCard made = app->store().cards().last();
        EXPECT_EQ(made.kind, c.kind);
        EXPECT_EQ(made.face, c.face);
        EXPECT_EQ(QRectF(made.x, made.y, made.width, made.height), QRectF(canvasPoint(at), c.size));
        EXPECT_EQ(app->store().selectedID(), made.id);
        EXPECT_TRUE(test::waitUntil([&] { return document().cardViews().contains(made.id); }));
        EXPECT_TRUE(test::waitUntil([&] { return document().activeCardID() == made.id; }));

        EXPECT_EQ(app->store().undoManager().undoActionName(), L(QString::fromUtf8(c.item)));
        app->store().undoManager().undo();
        EXPECT_EQ(app->store().cards().size(), before);
        EXPECT_TRUE(test::waitUntil([&] { return !document().cardViews().contains(made.id); }));
    }
}

}  // namespace
}  // namespace tivorel
