// Renaming a card where its name stands, in the app as it ships: the card's menu opens a field
// over the name; typing and Return rename the card, undo takes the name back, Escape keeps it.
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTitleField.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "store/content/CardContentHost.h"
#include "tests/app/ShippedAppTest.h"

#include <QMenu>

#include <memory>

namespace tivorel {
namespace {

class CardTitleApp : public test::ShippedAppTest
{
protected:
    // Picks the card's "Rename…" item, as a right click and a click on it do.
    void renameFromTheMenu(const QUuid& id)
    {
        std::unique_ptr<QMenu> menu(document().cardMenu(id));
        QAction* rename = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == L("重命名…"))
                rename = action;
        ASSERT_TRUE(rename);
        rename->trigger();
    }
    QString nameOf(const QUuid& id) const { return CardHeaderTitleSupport::baseTitle(*app->store().card(id)); }
};

TEST_F(CardTitleApp, TheMenuRenamesANoteInItsHeaderAndUndoTakesTheNameBack)
{
    CardContentHost& host = app->store();
    const QUuid id = host.appendTextCard(QStringLiteral("Seeds to order\nbeans, peas"), QPointF(2000, 2000),
                                         std::nullopt, std::nullopt);
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = document().cardViews().value(id)) != nullptr; }));
    scroll()->centerOn(view);
    const QString before = nameOf(id);

    renameFromTheMenu(id);
    ASSERT_TRUE(view->isRenaming());
    ASSERT_TRUE(view->titleField());
    EXPECT_EQ(view->titleField()->text(), before);
    EXPECT_TRUE(view->headerTitleShown()) << "a note whose words say its name shows it while it is renamed";
    // The keys reach the field through the canvas, as a person's typing does.
    QTest::keyClicks(scroll(), QStringLiteral("Garden seeds"));
    QTest::keyClick(scroll(), Qt::Key_Return);
    EXPECT_FALSE(view->isRenaming());
    EXPECT_TRUE(test::waitUntil([&] { return nameOf(id) == QStringLiteral("Garden seeds"); }));
    EXPECT_EQ(app->store().card(id)->body, QStringLiteral("Seeds to order\nbeans, peas")) << "the words stay";

    QTest::keyClick(&app->window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return nameOf(id) == before; }));

    renameFromTheMenu(id);
    QTest::keyClicks(scroll(), QStringLiteral("Never mind"));
    QTest::keyClick(scroll(), Qt::Key_Escape);
    EXPECT_FALSE(view->isRenaming());
    EXPECT_FALSE(document().cardFillingCanvas()) << "Escape stayed with the field";
    QTest::qWait(50);
    EXPECT_EQ(nameOf(id), before);
}

}  // namespace
}  // namespace tivorel
