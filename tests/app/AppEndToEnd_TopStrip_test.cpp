#include "app/AppComposition.h"
#include "store/core/VelmStore.h"
#include "store/layout/VelmStore_Grouping.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"
#include "window/topstrip/SearchBox.h"
#include "window/topstrip/TopStrip.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

// The app as it ships, with its top strip in a wide and in a narrow window.
class AppEndToEndTopStrip : public ::testing::Test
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

    // Opens the menu of a strip button and reads its items (object name, and whether it is
    // enabled), or chooses the one named `choose`.
    QList<std::pair<QString, bool>> openMenu(QToolButton* opener, const QString& choose = {})
    {
        QList<std::pair<QString, bool>> items;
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
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                items.append({action->objectName(), action->isEnabled()});
                if (!choose.isEmpty() && action->objectName() == choose)
                    chosen = action;
            }
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        poll.start(10);
        opener->showMenu();
        return items;
    }
    static QStringList names(const QList<std::pair<QString, bool>>& items)
    {
        QStringList result;
        for (const auto& [name, enabled] : items)
            result << name;
        return result;
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
};

TEST_F(AppEndToEndTopStrip, AWideStripHasItsButtonsAndTheCanvasMenuLacksThem)
{
    ASSERT_TRUE(test::waitUntil([&] { return strip()->tidyButton()->isVisible(); }));
    EXPECT_TRUE(strip()->newButton()->isVisible());
    EXPECT_TRUE(strip()->groupButton()->isVisible());
    EXPECT_FALSE(strip()->groupButton()->isEnabled()) << "grouping with AI waits for its feature";
    EXPECT_TRUE(strip()->searchBox()->field()->isVisible());

    // Nothing moved into the canvas menu: it starts with sharing; clearing groups is offered
    // only while the canvas has groups.
    const QList<std::pair<QString, bool>> menu = openMenu(strip()->overflowButton());
    EXPECT_EQ(names(menu), (QStringList{QStringLiteral("shareCanvas"), QStringLiteral("parkAllWorking"),
                                        QStringLiteral("goToLastUsedCard"), QStringLiteral("showCanvasFolder")}));
    EXPECT_FALSE(menu.first().second) << "sharing waits for its feature";
    app->store().addText(std::nullopt);
    app->store().addText(std::nullopt);
    QList<QUuid> ids;
    for (const VelmCard& card : app->store().cards())
        ids << card.id;
    ASSERT_TRUE(app->store().grouping().createCluster(ids, QStringLiteral("Seeds"), GroupPacking::inPlace));
    EXPECT_TRUE(names(openMenu(strip()->overflowButton(), QStringLiteral("clearGroups"))).contains(QStringLiteral("clearGroups")));
    EXPECT_TRUE(app->store().aiClusters().isEmpty());

    // The new menu adds a card; the tidy button tidies and then reads "Undo Tidy".
    const qsizetype before = app->store().cards().size();
    const QList<std::pair<QString, bool>> added = openMenu(strip()->newButton(), QStringLiteral("newText"));
    EXPECT_EQ(added.first(), std::make_pair(QStringLiteral("newText"), true));
    EXPECT_TRUE(added.contains(std::make_pair(QStringLiteral("newTodo"), true)));
    EXPECT_TRUE(added.contains(std::make_pair(QStringLiteral("newLink"), true)));
    ASSERT_TRUE(test::waitUntil([&] { return app->store().cards().size() == before + 1; }));
    const QString tidyText = strip()->tidyButton()->text();
    QTest::mouseClick(strip()->tidyButton(), Qt::LeftButton);
    EXPECT_TRUE(app->store().isTidied());
    EXPECT_NE(strip()->tidyButton()->text(), tidyText);
}

TEST_F(AppEndToEndTopStrip, ANarrowStripMovesItsButtonsIntoTheCanvasMenuAndFoldsTheSearch)
{
    app->window().resize(700, 800);
    ASSERT_TRUE(test::waitUntil([&] { return !strip()->tidyButton()->isVisible(); }));
    EXPECT_FALSE(strip()->newButton()->isVisible());
    EXPECT_FALSE(strip()->groupButton()->isVisible());
    EXPECT_FALSE(strip()->searchBox()->field()->isVisible()) << "the search field folds into its magnifier";

    const QStringList menu = names(openMenu(strip()->overflowButton()));
    ASSERT_GE(menu.size(), 8);
    EXPECT_EQ(menu.mid(0, 8), (QStringList{QStringLiteral("newText"), QStringLiteral("newTodo"), QStringLiteral("newLink"),
                                           QStringLiteral("addImages"), QStringLiteral("addFiles"), QStringLiteral("paste"),
                                           QStringLiteral("groupWithAI"), QStringLiteral("tidy")}));

    // The moved items work as the buttons do.
    const qsizetype before = app->store().cards().size();
    openMenu(strip()->overflowButton(), QStringLiteral("newText"));
    ASSERT_TRUE(test::waitUntil([&] { return app->store().cards().size() == before + 1; }));
    openMenu(strip()->overflowButton(), QStringLiteral("tidy"));
    EXPECT_TRUE(app->store().isTidied());

    // Ctrl+F's request opens the folded field with the focus.
    app->window().activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return app->window().isActiveWindow(); }));
    app->store().raiseSearchFocusRequest();
    ASSERT_TRUE(test::waitUntil([&] { return strip()->searchBox()->field()->hasFocus(); }));
    EXPECT_TRUE(strip()->searchBox()->field()->isVisible());
}

}  // namespace
}  // namespace tivorel
