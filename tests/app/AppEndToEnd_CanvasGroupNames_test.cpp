// Naming a group and picking every card, in the app as it ships: a person double-clicks a
// group's name and types a new one, and presses Ctrl+A on the canvas.
#include "app/Localization.h"
#include "canvas/decorations/AIClusterBoxView.h"
#include "store/content/CardContentHost.h"
#include "store/core/UndoManager.h"
#include "store/layout/VelmStore_Grouping.h"
#include "tests/app/ShippedAppTest.h"

#include <QGraphicsTextItem>

namespace tivorel {
namespace {

using CanvasGroupNamesApp = test::ShippedAppTest;

TEST_F(CanvasGroupNamesApp, DoubleClickingAGroupsNameRenamesItAndUndoTakesItBack)
{
    const QUuid a = note(QStringLiteral("Tomatoes"), QPointF(2000, 2000));
    const QUuid b = note(QStringLiteral("Beans"), QPointF(2300, 2000));
    const std::optional<QUuid> groupID = app->store().grouping().createCluster({a, b}, QStringLiteral("Garden"),
                                                                               GroupPacking::inPlace);
    ASSERT_TRUE(groupID);
    AIClusterBoxView* box = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (box = document().clusterViews().value(*groupID)) != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return box->opacity() == 1.0; })) << "the box has faded in";
    scroll()->centerOn(box->frame().center());
    const QPoint onName = scroll()->mapFromScene(box->mapToScene(box->titleFrame().topLeft() + QPointF(6, 17)));

    const qsizetype cardsBefore = app->store().cards().size();
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, onName);
    ASSERT_TRUE(test::waitUntil([&] { return box->isRenaming(); }));
    EXPECT_EQ(document().focusItem(), box->titleField());
    QTest::keyClicks(scroll(), QStringLiteral("Beds"));
    QTest::keyClick(scroll(), Qt::Key_Return);
    EXPECT_FALSE(box->isRenaming());
    EXPECT_EQ(app->store().grouping().cluster(*groupID)->name, QStringLiteral("Beds"));
    EXPECT_TRUE(test::waitUntil([&] { return box->title() == QStringLiteral("Beds"); }));
    EXPECT_EQ(app->store().undoManager().undoActionName(), L("重命名分组"));
    EXPECT_EQ(app->store().cards().size(), cardsBefore) << "the double click made no note";

    QTest::keyClick(&app->window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return app->store().grouping().cluster(*groupID)->name == QStringLiteral("Garden"); }));
}

TEST_F(CanvasGroupNamesApp, CtrlAPicksEveryShownCardOfTheCanvas)
{
    const QUuid a = note(QStringLiteral("Seeds to order"), QPointF(2000, 2000));
    app->store().setSelectedID(a);
    ASSERT_TRUE(test::waitUntil([&] { return document().activeCardID() == a; }));
    QTest::keyClick(scroll(), Qt::Key_A, Qt::ControlModifier);
    QSet<QUuid> shown;
    for (const VelmCard& card : app->store().visibleCards())
        shown.insert(card.id);
    EXPECT_TRUE(shown.contains(a));
    EXPECT_EQ(app->store().multiSelection(), shown);
    EXPECT_FALSE(document().activeCardID());
}

}  // namespace
}  // namespace tivorel
