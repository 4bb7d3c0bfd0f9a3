// The buttons in a group box's header, in the app as it ships: they come up when the pointer
// is over the header, tidy the group and ungroup it; filing away is shown but disabled.
#include "app/Localization.h"
#include "canvas/decorations/AIClusterBoxView.h"
#include "store/content/CardContentHost.h"
#include "store/core/UndoManager.h"
#include "store/layout/VelmStore_Grouping.h"
#include "tests/app/ShippedAppTest.h"

#include <QApplication>
#include <QMouseEvent>

namespace tivorel {
namespace {

class GroupBoxButtonsApp : public test::ShippedAppTest
{
protected:
    // A group of two cards, its box faded in and centred in the window.
    AIClusterBoxView* makeGroup()
    {
        const QUuid a = note(QStringLiteral("Tomatoes"), QPointF(2000, 2000));
        const QUuid b = note(QStringLiteral("Beans"), QPointF(2400, 2150));
        groupID = app->store().grouping().createCluster({a, b}, QStringLiteral("Garden"), GroupPacking::inPlace);
        EXPECT_TRUE(groupID);
        AIClusterBoxView* box = nullptr;
        if (!groupID)
            return nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return (box = document().clusterViews().value(*groupID)) != nullptr; }));
        EXPECT_TRUE(test::waitUntil([&] { return box && box->opacity() == 1.0; })) << "the box has faded in";
        if (box)
            scroll()->centerOn(box->frame().center());
        return box;
    }

    QPoint at(const QGraphicsItem* item, QPointF point) const
    {
        return scroll()->mapFromScene(item->mapToScene(point));
    }

    // The pointer moving over the canvas with no button held, as the window system reports it.
    void hover(QPoint point)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), viewport()->mapToGlobal(QPointF(point)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
    }

    std::optional<QUuid> groupID;
};

TEST_F(GroupBoxButtonsApp, HeaderButtonsComeWithThePointerAndActOnTheGroup)
{
    AIClusterBoxView* box = makeGroup();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->tidyButton()->isVisible()) << "the buttons wait for the pointer";

    hover(at(box, QPointF(box->frame().width() / 2, 10)));
    ASSERT_TRUE(test::waitUntil([&] { return box->tidyButton()->isVisible() && box->tidyButton()->opacity() == 1.0; }));
    EXPECT_TRUE(box->dismissButton()->isVisible());
    EXPECT_TRUE(box->archiveButton()->isVisible());
    EXPECT_FALSE(box->archiveButton()->isEnabled()) << "filing away is not built yet";
    EXPECT_EQ(box->tidyButton()->toolTip(), L("把这一组的卡片排整齐，只动这组里的卡片"));

    // Tidy: only the group's cards move, and it can be undone.
    hover(at(box->tidyButton(), QPointF(9, 9)));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(box->tidyButton(), QPointF(9, 9)));
    EXPECT_TRUE(test::waitUntil([&] { return app->store().undoManager().undoActionName() == L("整理分组"); }));
    EXPECT_TRUE(app->store().grouping().cluster(*groupID)) << "tidying keeps the group";

    // A click on the disabled button does nothing.
    const QString before = app->store().undoManager().undoActionName();
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(box->archiveButton(), QPointF(9, 9)));
    EXPECT_TRUE(app->store().grouping().cluster(*groupID));
    EXPECT_EQ(app->store().undoManager().undoActionName(), before);

    // Ungroup: the group goes, its cards stay.
    const qsizetype cards = app->store().cards().size();
    hover(at(box->dismissButton(), QPointF(9, 9)));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(box->dismissButton(), QPointF(9, 9)));
    EXPECT_TRUE(test::waitUntil([&] { return !app->store().grouping().cluster(*groupID); }));
    EXPECT_TRUE(test::waitUntil([&] { return !document().clusterViews().contains(*groupID); }));
    EXPECT_EQ(app->store().cards().size(), cards);
}

TEST_F(GroupBoxButtonsApp, ButtonsGoWhenThePointerLeavesAndTheHeaderShowsTheOpenHand)
{
    AIClusterBoxView* box = makeGroup();
    ASSERT_TRUE(box);
    hover(at(box, QPointF(60, 10)));
    ASSERT_TRUE(test::waitUntil([&] { return box->showsButtons(); }));
    EXPECT_EQ(viewport()->cursor().shape(), Qt::OpenHandCursor);
    // Far outside the box.
    hover(at(box, QPointF(-200, -200)));
    EXPECT_TRUE(test::waitUntil([&] { return !box->tidyButton()->isVisible(); })) << "faded buttons take no pointer";
    EXPECT_FALSE(box->showsButtons());
}

}  // namespace
}  // namespace tivorel
