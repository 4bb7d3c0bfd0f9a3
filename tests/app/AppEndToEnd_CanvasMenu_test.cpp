#include "app/AppComposition.h"
#include "app/Localization.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"
#include "window/topstrip/SearchBox.h"
#include "window/topstrip/TopStrip.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

// The app as it ships: the top strip's canvas menu on the default canvas and on one of the
// person's, and the search dropdown over more matches than it lists.
class AppEndToEndCanvasMenu : public ::testing::Test
{
public:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->window().resize(1300, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        ASSERT_NE(strip(), nullptr);
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }

    TopStrip* strip() const { return app->window().findChild<TopStrip*>(QStringLiteral("topStrip")); }

    // The canvas menu's items as it comes up: object name, whether enabled, and its tooltip.
    struct Item
    {
        QString name;
        bool enabled = false;
        QString toolTip;
    };
    QList<Item> canvasMenu()
    {
        QList<Item> items;
        QTimer poll;
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                if (++tries > 200) {
                    poll.stop();
                    ADD_FAILURE() << "no menu came up";
                }
                return;
            }
            poll.stop();
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    items.append({action->objectName(), action->isEnabled(), action->toolTip()});
            }
            menu->close();
        });
        poll.start(10);
        strip()->overflowButton()->showMenu();
        return items;
    }
    static QStringList names(const QList<Item>& items)
    {
        QStringList result;
        for (const Item& item : items)
            result << item.name;
        return result;
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
};

TEST_F(AppEndToEndCanvasMenu, ACanvasOfOnesOwnOffersPhoneAndLookWhichWaitForTheirFeatures)
{
    // The default canvas has no record to keep on the phone or to give a look.
    EXPECT_EQ(names(canvasMenu()), (QStringList{QStringLiteral("shareCanvas"), QStringLiteral("parkAllWorking"),
                                                QStringLiteral("goToLastUsedCard"), QStringLiteral("showCanvasFolder")}));

    const VelmBoard trip = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Trip"));
    app->store().setBoards({trip});
    app->store().setActiveBoardID(trip.id);
    const QList<Item> menu = canvasMenu();
    EXPECT_EQ(names(menu), (QStringList{QStringLiteral("shareCanvas"), QStringLiteral("onPhone"),
                                        QStringLiteral("appearance"), QStringLiteral("parkAllWorking"),
                                        QStringLiteral("goToLastUsedCard"), QStringLiteral("showCanvasFolder")}));
    // Each item whose feature is not built is shown, disabled, saying what it waits for; the
    // empty canvas has no card to go back to.
    for (const Item& item : menu) {
        if (item.name == QLatin1String("onPhone") || item.name == QLatin1String("appearance")) {
            EXPECT_FALSE(item.enabled) << qPrintable(item.name);
            EXPECT_FALSE(item.toolTip.isEmpty()) << qPrintable(item.name);
        }
        if (item.name == QLatin1String("goToLastUsedCard"))
            EXPECT_FALSE(item.enabled);
    }
}

TEST_F(AppEndToEndCanvasMenu, TheSearchDropdownListsTheBestAndCountsEveryMatch)
{
    const VelmBoard trip = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Trip"));
    app->store().setBoards({trip});
    QList<VelmCard> cards;
    for (int i = 0; i < 20; ++i) {
        cards << VelmCard{.kind = CardKind::text, .title = QStringLiteral("harbour %1").arg(i), .createdAt = 1.0 + i,
                          .width = 200, .height = 120,
                          .boardID = i < 15 ? std::nullopt : std::optional(trip.id)};
    }
    app->store().setCards(cards);

    strip()->searchBox()->focusField();
    ASSERT_TRUE(test::waitUntil([&] { return strip()->searchBox()->field()->hasFocus(); }));
    QTest::keyClicks(strip()->searchBox()->field(), QStringLiteral("harb"));
    QWidget* dropdown = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (dropdown = strip()->searchBox()->dropdown()) && dropdown->isVisible(); }));
    // Six rows here, newest first, then the five elsewhere; the rest of this canvas is counted.
    int cardRows = 0;
    for (const SearchChoice& choice : strip()->searchBox()->choices())
        cardRows += choice.kind == SearchChoice::Kind::card ? 1 : 0;
    EXPECT_EQ(cardRows, 11);
    EXPECT_EQ(strip()->searchBox()->choices().first().card.title, QStringLiteral("harbour 14"));
    QStringList captions;
    for (const QLabel* label : dropdown->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(L(QStringLiteral("%d 张"), 15))) << qPrintable(captions.join(u'|'));
    EXPECT_TRUE(captions.contains(L(QStringLiteral("还有 %d 张在这块画布上"), 9))) << qPrintable(captions.join(u'|'));
    EXPECT_TRUE(captions.contains(L(QStringLiteral("%d 张"), 5))) << qPrintable(captions.join(u'|'));
}

}  // namespace
}  // namespace tivorel
