#include "app/Localization.h"
#include "app/MenuCommands.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "window/MainMenu.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct MenuFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false, std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    MainWindow window;
    int quits = 0;

    MenuFixture() { MainMenu::install(window, menuCommands(*store, [this] { ++quits; })); }

    QAction* action(const QString& name) { return window.menuBar()->findChild<QAction*>(name); }
    QMenu* menu(const QString& name) { return window.menuBar()->findChild<QMenu*>(name); }
    // What a person sees when the menu opens.
    void open(const QString& name) { emit menu(name)->aboutToShow(); }
};

TEST(MenuCommands, TheMenusOfferOnlyWhatTheAppCanDo)
{
    MenuFixture f;
    QStringList titles;
    for (QAction* top : f.window.menuBar()->actions())
        titles.append(top->menu()->objectName());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("fileMenu"), QStringLiteral("editMenu"), QStringLiteral("viewMenu"),
                                   QStringLiteral("cardsMenu"), QStringLiteral("helpMenu")}));
    for (const char* name : {"newTextCard", "shareCanvas", "openShareFile", "quit", "undo", "redo", "search", "recentlyDeleted",
                             "toggleSidebar", "toggleInsightPanel", "togglePanelsAway", "backUpALevel",
                             "moveIntoNewSubCanvas", "duplicate", "moveToCanvas", "group", "ungroup",
                             "restoreSampleCards", "reportProblem"})
        EXPECT_NE(f.action(QString::fromLatin1(name)), nullptr) << name;
    // No way to open a second main window.
    EXPECT_EQ(f.action(QStringLiteral("newWindow")), nullptr);
}

TEST(MenuCommands, TitlesAndStatesFollowTheStore)
{
    MenuFixture f;
    f.store->preferences().setShowsSidebar(true);
    f.open(QStringLiteral("viewMenu"));
    EXPECT_EQ(f.action(QStringLiteral("toggleSidebar"))->text(), L(QStringLiteral("隐藏边栏")));
    f.action(QStringLiteral("toggleSidebar"))->trigger();
    EXPECT_FALSE(f.store->preferences().showsSidebar());
    f.open(QStringLiteral("viewMenu"));
    EXPECT_EQ(f.action(QStringLiteral("toggleSidebar"))->text(), L(QStringLiteral("显示边栏")));

    // With both panels hidden by hand the both-panels item offers to show them.
    f.store->preferences().setShowsInsightPanel(false);
    f.open(QStringLiteral("viewMenu"));
    EXPECT_EQ(f.action(QStringLiteral("togglePanelsAway"))->text(), L(QStringLiteral("展开两边")));
    EXPECT_FALSE(f.action(QStringLiteral("backUpALevel"))->isEnabled());

    const VelmCard a{.kind = CardKind::text, .body = QStringLiteral("a"), .createdAt = 1, .width = 100, .height = 100};
    const VelmCard b{.kind = CardKind::text, .body = QStringLiteral("b"), .createdAt = 1, .width = 100, .height = 100};
    f.store->setCards({a, b});
    f.open(QStringLiteral("cardsMenu"));
    EXPECT_FALSE(f.action(QStringLiteral("duplicate"))->isEnabled());
    EXPECT_FALSE(f.action(QStringLiteral("group"))->isEnabled());
    f.store->setMultiSelection({a.id, b.id});
    f.open(QStringLiteral("cardsMenu"));
    EXPECT_TRUE(f.action(QStringLiteral("group"))->isEnabled());
    f.action(QStringLiteral("group"))->trigger();
    EXPECT_EQ(f.store->aiClusters().size(), 1);
    EXPECT_TRUE(f.store->multiSelection().isEmpty());

    // A command that cannot run does nothing, even from its shortcut.
    f.action(QStringLiteral("group"))->trigger();
    EXPECT_EQ(f.store->aiClusters().size(), 1);
    f.action(QStringLiteral("quit"))->trigger();
    EXPECT_EQ(f.quits, 1);

    f.action(QStringLiteral("newTextCard"))->trigger();
    ASSERT_EQ(f.store->cards().size(), 3);
    EXPECT_EQ(f.store->selectedID(), f.store->cards().last().id);
}

TEST(MenuCommands, CommandsDoNothingOnceTheStoreIsGone)
{
    MenuFixture f;
    f.store.reset();
    f.open(QStringLiteral("viewMenu"));
    f.action(QStringLiteral("toggleSidebar"))->trigger();
    f.action(QStringLiteral("search"))->trigger();
    EXPECT_FALSE(f.action(QStringLiteral("backUpALevel"))->isEnabled());
}

}  // namespace
}  // namespace tivorel
