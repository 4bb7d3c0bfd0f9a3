// The start page of a new link card in the app as it ships: the person makes a link card from
// the canvas's menu, its address field takes the keyboard at once, and a click on the field,
// typing and Return open the address in the card.
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "store/core/VelmStore.h"
#include "store/records/VelmCard.h"
#include "tests/app/ShippedAppTest.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

class LinkStartPageApp : public test::ShippedAppTest
{
protected:
    // Makes a link card from the canvas's menu opened at that viewport point; its view.
    NativeCardView* newLinkCardAt(QPoint at)
    {
        const qsizetype before = app->store().cards().size();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport(), &request);
        QMenu* menu = nullptr;
        if (!test::waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
            return nullptr;
        QAction* picked = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == L(QStringLiteral("新建链接")))
                picked = action;
        menu->close();
        if (!picked)
            return nullptr;
        picked->trigger();
        if (!test::waitUntil([&] { return app->store().cards().size() == before + 1; }))
            return nullptr;
        const QUuid id = app->store().cards().last().id;
        NativeCardView* view = nullptr;
        test::waitUntil([&] { return (view = document().cardViews().value(id)) != nullptr; });
        return view;
    }
};

TEST_F(LinkStartPageApp, ANewLinkCardTakesTheTypedAddressFromItsStartPage)
{
    NativeCardView* view = newLinkCardAt(QPoint(80, 80));
    ASSERT_NE(view, nullptr);
    const QUuid id = view->card().id;
    QLineEdit* field = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (field = view->startField()) != nullptr; }));
    // The field takes the keyboard as it appears: what the person types on the canvas lands there.
    QTest::keyClicks(scroll(), QStringLiteral("harb"));
    EXPECT_EQ(field->text(), QStringLiteral("harb"));

    // The person clicks into the field, types the address after it and presses Return.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, view->startFieldRect().center()));
    field->clear();
    const QString address = QStringLiteral("http://127.0.0.1:9/harbour");
    QTest::keyClicks(scroll(), address);
    EXPECT_EQ(field->text(), address);
    QTest::keyClick(scroll(), Qt::Key_Return);

    ASSERT_TRUE(test::waitUntil([&] { return app->store().card(id) && app->store().card(id)->body == address; }));
    EXPECT_TRUE(test::waitUntil([&] { return !field->isVisible(); })) << "a card with an address shows no start page";
}

}  // namespace
}  // namespace tivorel
