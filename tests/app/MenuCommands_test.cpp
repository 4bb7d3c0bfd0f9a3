#include "app/Localization.h"
#include "app/MenuCommands.h"
#include "app/WaitingHooks.h"
#include "app/WindowTitle.h"
#include "store/boards/VelmStore_BoardImport.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_BoardNames.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_CardTitles.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/lifecycle/VelmStore_Samples.h"
#include "store/records/VelmBoard.h"
#include "tests/support/TestEnvironment.h"
#include "window/MainMenu.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tivorel {
namespace {

// Stands where the mail program would: Report a Problem opens a mailto: address.
class MailCatcher final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
};

struct MenuFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false, std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    MainWindow window;
    int quits = 0;
    int bundlesAsked = 0;
    MailCatcher mail;

    MenuFixture()
    {
        store->finishRestoringPersistence();
        // The app asks with a file dialog here (installStoreDialogs); the person cancels.
        store->boardOps().importer().chooseBundle = [this] {
            ++bundlesAsked;
            return std::optional<QString>();
        };
        MainMenu::install(window, menuCommands(*store, [this] { ++quits; }));
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
    }
    ~MenuFixture() { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    QAction* action(const QString& name) { return window.menuBar()->findChild<QAction*>(name); }
    QMenu* menu(const QString& name) { return window.menuBar()->findChild<QMenu*>(name); }
    // What a person sees when the menu opens.
    void open(const QString& name) { emit menu(name)->aboutToShow(); }
    void openAll()
    {
        for (QAction* top : window.menuBar()->actions())
            emit top->menu()->aboutToShow();
    }
    void closeAll()
    {
        for (QAction* top : window.menuBar()->actions())
            emit top->menu()->aboutToHide();
    }
    QUuid note(const QString& body, QPointF at)
    {
        CardContentHost& host = *store;
        return host.appendTextCard(body, at, std::nullopt, std::nullopt);
    }
    // Undo steps of one turn of the event loop close when the turn ends.
    static void settle() { QCoreApplication::processEvents(); }

    // Everything a command could change that a person would notice.
    QString observable() const
    {
        QStringList parts;
        for (const VelmCard& card : store->cards())
            parts << QString::fromUtf8(QJsonDocument(card.toJson()).toJson(QJsonDocument::Compact));
        for (const VelmBoard& board : store->boards())
            parts << board.id.toString() + board.name;
        parts << (store->activeBoardID() ? store->activeBoardID()->toString() : QStringLiteral("default"));
        parts << (store->selectedID() ? store->selectedID()->toString() : QString());
        QStringList picked;
        for (const QUuid& id : store->multiSelection())
            picked << id.toString();
        picked.sort();
        parts << picked.join(u',');
        for (const AISuggestedCluster& group : store->aiClusters())
            parts << group.id.toString();
        parts << store->undoManager().undoActionName() << store->undoManager().redoActionName();
        parts << QString::number(quits) << QString::number(bundlesAsked) << QString::number(mail.opened.size());
        // The search field taking the focus, and the sidebar shown or hidden.
        parts << QString::number(store->searchFocusRequest()) << QString::number(store->preferences().showsSidebar());
        return parts.join(u'\n');
    }
};

// Three notes, two of them grouped, a second canvas, the first note selected and two picked,
// and a change undone: the state in which the most commands are available.
void fillForEveryCommand(MenuFixture& f)
{
    const QUuid a = f.note(QStringLiteral("Shopping list"), QPointF(40, 40));
    const QUuid b = f.note(QStringLiteral("Call Anna"), QPointF(400, 40));
    const QUuid c = f.note(QStringLiteral("Trip plan"), QPointF(760, 40));
    // Something to paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("Pasted from elsewhere"));
    f.settle();
    f.store->setMultiSelection({b, c});
    f.store->grouping().groupSelectedCards();
    f.settle();
    VelmBoard elsewhere = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Elsewhere"));
    elsewhere.folderPath = f.storage.libraryRoot() + QStringLiteral("/Elsewhere");
    QDir().mkpath(*elsewhere.folderPath);
    f.store->setBoards({elsewhere});
    f.store->cardTitles().setCardColor(a, 3);
    f.settle();
    f.store->undoManager().undo();
    f.store->setSelectedID(a);
    f.store->setMultiSelection({a, b});
}

TEST(MenuCommands, TheMenusOfferOnlyWhatTheAppCanDo)
{
    MenuFixture f;
    QStringList titles;
    for (QAction* top : f.window.menuBar()->actions())
        titles.append(top->menu()->objectName());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("fileMenu"), QStringLiteral("editMenu"), QStringLiteral("viewMenu"),
                                   QStringLiteral("cardsMenu"), QStringLiteral("helpMenu")}));
    for (const char* name : {"newTextCard", "shareCanvas", "openShareFile", "quit", "undo", "redo", "search", "pasteIntoTivorel",
                             "recentlyDeleted", "toggleSidebar", "toggleInsightPanel", "togglePanelsAway",
                             "backUpALevel", "moveIntoNewSubCanvas", "duplicate", "moveToCanvas", "group", "ungroup",
                             "restoreSampleCards", "reportProblem"})
        EXPECT_NE(f.action(QString::fromLatin1(name)), nullptr) << name;
    // No way to open a second main window.
    EXPECT_EQ(f.action(QStringLiteral("newWindow")), nullptr);
}

// Every command of the composed menu either does something a person can see or waits, disabled,
// for a feature the list of waiting hooks names; the list names no command the menu lacks.
TEST(MenuCommands, EveryCommandWorksOrSaysItCannot)
{
    QStringList names;
    {
        MenuFixture f;
        for (const QAction* action : f.window.menuBar()->findChildren<QAction*>()) {
            if (!action->objectName().isEmpty() && !action->isSeparator())
                names << action->objectName();
        }
    }
    ASSERT_GE(names.size(), 20);
    QStringList waiting;
    for (const QString& name : std::as_const(names)) {
        SCOPED_TRACE(name.toStdString());
        MenuFixture f;
        fillForEveryCommand(f);
        const std::string hook = "MenuCommands::" + name.toStdString();
        const bool awaited = !featureAwaitedBy(hook).empty();
        QAction* action = f.action(name);
        f.openAll();
        if (awaited) {
            waiting << name;
            EXPECT_FALSE(action->isEnabled());
            f.closeAll();
            EXPECT_FALSE(action->isEnabled()) << "its shortcut is not live either";
            const QString before = f.observable();
            action->trigger();
            EXPECT_EQ(f.observable(), before);
            continue;
        }
        if (!action->isEnabled()) {
            // Only Back Up a Level waits for another canvas; its own test covers it.
            EXPECT_EQ(name, QStringLiteral("backUpALevel"));
            continue;
        }
        const QString before = f.observable();
        if (QMenu* submenu = action->menu()) {
            emit submenu->aboutToShow();
            ASSERT_FALSE(submenu->actions().isEmpty());
            submenu->actions().first()->trigger();
        } else {
            action->trigger();
        }
        EXPECT_NE(f.observable(), before) << "an enabled command that did nothing";
    }
    for (const WaitingHook& hook : kWaitingHooks) {
        const QString name = QString::fromUtf8(hook.hook.data(), qsizetype(hook.hook.size()));
        if (name.startsWith(QStringLiteral("MenuCommands::"))) {
            EXPECT_TRUE(waiting.contains(name.mid(14))) << name.toStdString();
        }
    }
    EXPECT_TRUE(waiting.contains(QStringLiteral("shareCanvas")));
}

// Shortcuts work from the start, before any menu has been opened.
TEST(MenuCommands, ShortcutsAreLiveBeforeAMenuWasEverOpened)
{
    MenuFixture f;
    const QUuid a = f.note(QStringLiteral("Shopping list"), QPointF(40, 40));
    f.store->setSelectedID(a);
    const qsizetype before = f.store->cards().size();
    ASSERT_TRUE(f.action(QStringLiteral("duplicate"))->isEnabled());
    f.action(QStringLiteral("duplicate"))->trigger();
    EXPECT_EQ(f.store->cards().size(), before + 1);
    // A waiting command is disabled from the start too.
    EXPECT_FALSE(f.action(QStringLiteral("shareCanvas"))->isEnabled());
}

TEST(MenuCommands, TitlesAndStatesFollowTheStore)
{
    MenuFixture f;
    f.open(QStringLiteral("viewMenu"));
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
    f.action(QStringLiteral("recentlyDeleted"))->trigger();
    f.action(QStringLiteral("backUpALevel"))->trigger();
    EXPECT_FALSE(f.action(QStringLiteral("backUpALevel"))->isEnabled());
}

// Every canvas the menus can take a person to has Back Up a Level, and each leads somewhere
// from which the canvas can be found again.
TEST(MenuCommands, BackUpALevelLeavesEveryCanvasTheMenusReach)
{
    struct Case
    {
        const char* name;
        // Goes to the canvas; answers the canvas Back Up a Level should land on.
        std::function<std::optional<QUuid>(MenuFixture&)> go;
    };
    const std::vector<Case> cases{
        {"Recently Deleted",
         [](MenuFixture& f) {
             f.action(QStringLiteral("recentlyDeleted"))->trigger();
             return std::optional<QUuid>();
         }},
        {"the practice canvas",
         [](MenuFixture& f) {
             f.action(QStringLiteral("restoreSampleCards"))->trigger();
             return std::optional<QUuid>();
         }},
        {"a sub-canvas made from picked cards",
         [](MenuFixture& f) {
             f.store->setMultiSelection({f.note(QStringLiteral("Seeds"), QPointF(40, 40))});
             f.action(QStringLiteral("moveIntoNewSubCanvas"))->trigger();
             const auto door = std::find_if(f.store->cards().begin(), f.store->cards().end(),
                                            [](const VelmCard& card) { return card.canvasPortalID.has_value(); });
             EXPECT_NE(door, f.store->cards().end());
             f.store->boardOps().canvasCards().enterCanvas(*door->canvasPortalID);
             return std::optional<QUuid>();
         }},
        {"a canvas inside a canvas",
         [](MenuFixture& f) {
             const QUuid top = QUuid::createUuid(), inner = QUuid::createUuid();
             f.store->setBoards({VelmBoard::make(top, QStringLiteral("Projects")),
                                 VelmBoard::make(inner, QStringLiteral("Garden"), top)});
             f.store->boardOps().canvasCards().enterCanvas(top);
             f.store->boardOps().canvasCards().enterCanvas(inner);
             return std::optional<QUuid>(top);
         }},
        {"a canvas no card leads into",
         [](MenuFixture& f) {
             const QUuid loose = QUuid::createUuid();
             f.store->setBoards({VelmBoard::make(loose, QStringLiteral("Shared with me"))});
             f.store->activeCanvas().switchToBoard(loose);
             return std::optional<QUuid>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture f;
        const std::optional<QUuid> expected = c.go(f);
        const std::optional<QUuid> left = f.store->activeBoardID();
        ASSERT_TRUE(left) << "the command went to a canvas of its own";
        const bool leftTheBin = f.store->activeCanvas().isViewingRecentlyDeleted();
        f.open(QStringLiteral("viewMenu"));
        ASSERT_TRUE(f.action(QStringLiteral("backUpALevel"))->isEnabled());
        f.action(QStringLiteral("backUpALevel"))->trigger();
        EXPECT_EQ(f.store->activeBoardID(), expected);
        // Any canvas but Recently Deleted (which the View menu reaches) can be entered again
        // from where the person now is.
        if (!leftTheBin) {
            const auto door = f.store->boardOps().canvasCards().canvasCard(*left);
            ASSERT_TRUE(door);
            EXPECT_EQ(door->boardID, f.store->activeBoardID());
        }
        f.open(QStringLiteral("viewMenu"));
        EXPECT_EQ(f.action(QStringLiteral("backUpALevel"))->isEnabled(), expected.has_value());
    }
}

// Bring Back the Sample Cards, chosen twice, makes two practice canvases, and both can be
// entered from the default canvas.
TEST(MenuCommands, EveryPracticeCanvasCanBeFoundAgain)
{
    MenuFixture f;
    f.action(QStringLiteral("restoreSampleCards"))->trigger();
    f.action(QStringLiteral("backUpALevel"))->trigger();
    f.action(QStringLiteral("restoreSampleCards"))->trigger();
    const std::optional<QUuid> second = f.store->activeBoardID();
    ASSERT_TRUE(second);
    f.action(QStringLiteral("restoreSampleCards"))->trigger();
    f.action(QStringLiteral("backUpALevel"))->trigger();
    EXPECT_FALSE(f.store->activeBoardID());
    QStringList doors;
    for (const VelmCard& card : f.store->cards()) {
        if (card.canvasPortalID && !card.boardID)
            doors << card.title;
    }
    doors.sort();
    const QString base = Localized::language() == ResolvedLanguage::english ? QStringLiteral("Try it") : QStringLiteral("试试看");
    EXPECT_EQ(doors, (QStringList{base, base + QStringLiteral(" 2"), base + QStringLiteral(" 3")}));
}

TEST(MenuCommands, TheWindowTitleNamesTheCanvasOnScreen)
{
    MenuFixture f;
    installWindowTitle(*f.store, f.window);
    const QString defaultName = f.store->boardOps().summary().nameOfBoard(std::nullopt);
    EXPECT_EQ(f.window.windowTitle(), defaultName + QStringLiteral(" — Tivorel"));

    const QUuid projects = QUuid::createUuid();
    f.store->setBoards({VelmBoard::make(projects, QStringLiteral("Projects"))});
    f.store->activeCanvas().switchToBoard(projects);
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Projects — Tivorel"));
    f.store->boardOps().names().renameBoard(projects, QStringLiteral("Work"));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Work — Tivorel"));

    f.action(QStringLiteral("recentlyDeleted"))->trigger();
    EXPECT_EQ(f.window.windowTitle(), VelmStore_RecentlyDeleted::recentlyDeletedName() + QStringLiteral(" — Tivorel"));
    EXPECT_TRUE(isMainWindowTitle(f.window.windowTitle()));
}

}  // namespace
}  // namespace tivorel

#include "MenuCommands_test.moc"
