// The canvas's keys, menu and group boxes in the app as it ships: a person picks cards, presses
// keys on the canvas, groups cards and opens the empty canvas's menu.
#include "app/AppComposition.h"
#include "tests/app/ShippedAppTest.h"
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/AIClusterBoxView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/content/CardContentHost.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/records/VelmBoard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

class CanvasKeysApp : public test::ShippedAppTest
{
protected:
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(scroll(), key, modifiers);
    }

};

TEST_F(CanvasKeysApp, DeleteSendsThePickedCardsToRecentlyDeleted)
{
    const QUuid a = note(QStringLiteral("Seeds to order"), QPointF(2000, 2000));
    const QUuid b = note(QStringLiteral("Fence paint"), QPointF(2300, 2000));
    app->store().setMultiSelection({a, b});
    press(Qt::Key_Delete);
    const auto bin = app->store().library().recentlyDeleted().recentlyDeletedBoard();
    ASSERT_TRUE(bin);
    EXPECT_TRUE(test::waitUntil([&] {
        return app->store().card(a)->boardID == bin->id && app->store().card(b)->boardID == bin->id;
    }));
}

TEST_F(CanvasKeysApp, SpaceOpensTheCardInHandAndEscapeClosesIt)
{
    const QUuid id = note(QStringLiteral("Packing list"), QPointF(2000, 2000));
    app->store().setSelectedID(id);
    ASSERT_TRUE(test::waitUntil([&] { return document().activeCardID() == id; }));
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return document().cardFillingCanvas() == document().cardViews().value(id); }));
    EXPECT_TRUE(document().showsFocusBackdrop());
    // The page inside the card has the keys now; Escape there still ends the filling.
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return !document().cardFillingCanvas() && !document().showsFocusBackdrop(); }));
}

TEST_F(CanvasKeysApp, CtrlCCopiesTheCardInHandAndReturnTypesIntoIt)
{
    QGuiApplication::clipboard()->clear();
    const QUuid id = note(QStringLiteral("Call the plumber"), QPointF(2000, 2000));
    app->store().setSelectedID(id);
    ASSERT_TRUE(test::waitUntil([&] { return document().activeCardID() == id; }));
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] {
        return QGuiApplication::clipboard()->text().contains(QStringLiteral("Call the plumber"));
    }));
    press(Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return document().cardViews().value(id)->isEditingInPlace(); }));
    QGuiApplication::clipboard()->clear();
}

TEST_F(CanvasKeysApp, GroupingPickedCardsShowsTheirBox)
{
    const QUuid a = note(QStringLiteral("Tomatoes"), QPointF(2000, 2000));
    const QUuid b = note(QStringLiteral("Beans"), QPointF(2300, 2000));
    app->store().setMultiSelection({a, b});
    QTest::keyClick(&app->window(), Qt::Key_G, Qt::ControlModifier);
    AIClusterBoxView* box = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        const auto boxes = document().clusterViews();
        box = boxes.isEmpty() ? nullptr : boxes.cbegin().value();
        return box != nullptr;
    }));
    EXPECT_EQ(box->countText(), L("%d 张", 2));
    for (const QUuid& id : {a, b})
        EXPECT_GT(document().cardViews().value(id)->zValue(), box->zValue());
}

TEST_F(CanvasKeysApp, TheEmptyCanvasMenuOffersEveryItemAndDisablesWhatWaits)
{
    const QPoint at(scroll()->viewport()->width() - 60, scroll()->viewport()->height() - 60);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, scroll()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(scroll()->viewport(), &request);
    QMenu* menu = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QHash<QString, bool> enabled;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            enabled.insert(action->text(), action->isEnabled());
    }
    menu->close();
    for (const QString& on : {L("新建文本"), L("新建待办"), L("新建链接"), L("添加文件…"), L("排齐"),
                              L("在 Finder 中打开画布文件夹")})
        EXPECT_TRUE(enabled.value(on, false)) << on.toStdString();
    for (const QString& waiting : {L("AI 分组"), L("分享这块画布…")}) {
        ASSERT_TRUE(enabled.contains(waiting)) << waiting.toStdString();
        EXPECT_FALSE(enabled.value(waiting)) << waiting.toStdString();
    }
}

}  // namespace
}  // namespace tivorel
