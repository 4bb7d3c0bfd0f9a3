#include "app/AppComposition.h"
#include "app/Localization.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardOrder.h"
#include "store/boards/VelmStore_BoardTree.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/AppNotice.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"
#include "window/sidebar/SidebarCanvasRow.h"
#include "window/sidebar/SidebarView.h"
#include "window/topstrip/SearchBox.h"
#include "window/topstrip/TopStrip.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

// The app as it ships, on a temporary library, with the sidebar and the top strip driven by
// real input: clicks, typing, keys, menus and drops on their widgets.
class AppEndToEndSidebar : public ::testing::Test
{
public:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->window().resize(1200, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        ASSERT_NE(sidebar(), nullptr);
        ASSERT_NE(strip(), nullptr);
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }

    VelmStore& store() const { return app->store(); }
    // Rows and headers the sidebar replaced are gone, so a look-up finds only the ones shown.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QWidget* header(const QString& name) const
    {
        settle();
        return sidebar()->findChild<QWidget*>(name);
    }
    SidebarView* sidebar() const { return app->window().findChild<SidebarView*>(QStringLiteral("sidebar")); }
    TopStrip* strip() const { return app->window().findChild<TopStrip*>(QStringLiteral("topStrip")); }
    QLineEdit* searchField() const { return strip()->searchBox()->field(); }

    std::optional<VelmBoard> boardNamed(const QString& name) const
    {
        for (const VelmBoard& board : store().boards())
            if (board.name == name)
                return board;
        return std::nullopt;
    }
    SidebarCanvasRow* row(const std::optional<QUuid>& id) const { return sidebar()->rowWidget(sidebarRowKey(id)); }
    QString folderOf(const std::optional<QUuid>& id) const
    {
        return store().library().canvasFolders().boardFolderURL(id).value_or(QString());
    }
    QString libraryRoot() const { return store().libraryRootURL().value_or(QString()); }

    // Makes a canvas with the new-canvas row and names it in its row, as a person does.
    QUuid makeCanvas(const QString& name)
    {
        auto* button = sidebar()->findChild<QPushButton*>(QStringLiteral("newCanvasRow"));
        EXPECT_NE(button, nullptr);
        if (!button)
            return {};
        QTest::mouseClick(button, Qt::LeftButton);
        QLineEdit* field = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return field && field->objectName() == QLatin1String("renameField");
        }));
        if (!field)
            return {};
        EXPECT_EQ(field->text(), QString()) << "a new canvas is named from an empty field";
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(test::waitUntil([&] { return boardNamed(name).has_value() && row(boardNamed(name)->id); }));
        return boardNamed(name) ? boardNamed(name)->id : QUuid();
    }

    // Drops a canvas row's drag (its key as text) at a height of a target widget.
    static void dropKey(QWidget* target, const QString& key, int y)
    {
        QMimeData mime;
        mime.setText(key);
        const QPoint at(target->width() / 2, y);
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    // Opens a menu by a click (or a right click) and chooses the item of that object name.
    void choose(QWidget* opener, const QString& item, Qt::MouseButton button = Qt::LeftButton)
    {
        bool chosen = false;
        // The menu runs its own loop; this looks for it from inside that loop until it is up.
        QTimer poll;
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!menu && top->isVisible() && qobject_cast<QMenu*>(top))
                    menu = static_cast<QMenu*>(top);
            }
            if (!menu) {
                if (++tries > 200) {
                    poll.stop();
                    ADD_FAILURE() << "no menu came up for " << item.toStdString();
                }
                return;
            }
            poll.stop();
            for (QAction* action : menu->actions()) {
                if (action->objectName() == item && action->isEnabled()) {
                    menu->close();
                    action->trigger();
                    chosen = true;
                    return;
                }
            }
            menu->close();
        });
        poll.start(10);
        if (auto* row = qobject_cast<SidebarCanvasRow*>(opener); row && button == Qt::RightButton) {
            // The row's menu as its "…" button shows it while the pointer is over the row.
            QEnterEvent enter(QPointF(20, 15), QPointF(20, 15), QPointF(row->mapToGlobal(QPoint(20, 15))));
            QApplication::sendEvent(row, &enter);
            auto* more = row->findChild<QToolButton*>(QStringLiteral("boardMenuButton"));
            EXPECT_TRUE(test::waitUntil([&] { return more && more->isVisible(); }));
            QTest::mouseClick(more, Qt::LeftButton);
        } else {
            QTest::mouseClick(opener, Qt::LeftButton);
        }
        EXPECT_TRUE(test::waitUntil([&] { return chosen; })) << "no enabled item " << item.toStdString();
        // The window takes the keys again once the menu is gone.
        app->window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    }

    void TestBody() override {}

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
};

TEST_F(AppEndToEndSidebar, CanvasesAreMadeNamedNestedOrderedPinnedAndDeletedWithTheirFolders)
{
    const QUuid garden = makeCanvas(QStringLiteral("Garden"));
    EXPECT_EQ(store().activeBoardID(), garden);
    EXPECT_TRUE(QFileInfo(QDir(libraryRoot()).filePath(QStringLiteral("Garden"))).isDir());
    const QUuid seeds = makeCanvas(QStringLiteral("Seeds"));

    // Dropped on the middle of Garden's row, Seeds goes inside it, folder and all.
    dropKey(row(garden), sidebarRowKey(seeds), 15);
    ASSERT_TRUE(test::waitUntil([&] { return store().boardOps().board(seeds)->parentID == garden; }));
    EXPECT_TRUE(QFileInfo(QDir(libraryRoot()).filePath(QStringLiteral("Garden/Seeds"))).isDir());
    ASSERT_TRUE(test::waitUntil([&] { return row(seeds) != nullptr; })) << "the parent opens to show it";
    EXPECT_EQ(row(seeds)->row().depth, 1);

    // Dropped on the top edge of Garden's row, Apples stands before it.
    const QUuid apples = makeCanvas(QStringLiteral("Apples"));
    dropKey(row(apples), sidebarRowKey(garden), 5);  // Garden before Apples
    ASSERT_TRUE(test::waitUntil([&] {
        const QList<QUuid> order = store().boardOps().order().displayedBoardOrder();
        return order.indexOf(garden) >= 0 && order.indexOf(garden) < order.indexOf(apples);
    }));
    EXPECT_TRUE(store().boardOps().order().boardsArrangedByHand());

    // Pinning from the row's menu moves it to the favourites; the Canvases header takes it back.
    choose(row(apples), QStringLiteral("togglePinned"), Qt::RightButton);
    ASSERT_TRUE(test::waitUntil([&] { return store().boardOps().board(apples)->isPinned; }));
    ASSERT_TRUE(test::waitUntil([&] { return row(apples) && row(apples)->row().place == SidebarRowPlace::favourite; }));
    QWidget* canvasesHeader = header(QStringLiteral("canvasesHeader"));
    ASSERT_NE(canvasesHeader, nullptr);
    dropKey(canvasesHeader, sidebarRowKey(apples), 10);
    ASSERT_TRUE(test::waitUntil([&] { return !store().boardOps().board(apples)->isPinned; }));
    EXPECT_TRUE(test::waitUntil([&] { return !header(QStringLiteral("favouritesHeader")); }));

    // Renaming in place: a double click on the name, the new name, Return; the folder follows.
    QWidget* name = row(garden)->findChild<QWidget*>(QStringLiteral("rowName"));
    QTest::mouseDClick(name, Qt::LeftButton);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (field = row(garden) ? row(garden)->renameField() : nullptr) && field->hasFocus(); }));
    EXPECT_EQ(field->text(), QStringLiteral("Garden"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("  Orchard  "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return store().boardOps().board(garden)->name == QLatin1String("Orchard"); }));
    EXPECT_TRUE(QFileInfo(QDir(libraryRoot()).filePath(QStringLiteral("Orchard/Seeds"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(QDir(libraryRoot()).filePath(QStringLiteral("Garden"))));

    // Escape gives up a typed name.
    choose(row(apples), QStringLiteral("rename"), Qt::RightButton);
    ASSERT_TRUE(test::waitUntil([&] { return (field = row(apples) ? row(apples)->renameField() : nullptr) && field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("Pears"));
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !sidebar()->editingKey(); }));
    EXPECT_EQ(store().boardOps().board(apples)->name, QStringLiteral("Apples"));

    // A child canvas from the "+" of a hovered row: named in its row, its card on the parent.
    QEnterEvent enter(QPointF(20, 15), QPointF(20, 15), QPointF(row(apples)->mapToGlobal(QPoint(20, 15))));
    QApplication::sendEvent(row(apples), &enter);
    ASSERT_TRUE(test::waitUntil([&] { return sidebar()->hoveredKey() == sidebarRowKey(apples); }));
    auto* plus = row(apples)->findChild<QToolButton*>(QStringLiteral("addChild"));
    ASSERT_TRUE(plus && plus->isVisible());
    QTest::mouseClick(plus, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return focused && focused->objectName() == QLatin1String("renameField");
    }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cider"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return boardNamed(QStringLiteral("Cider")).has_value(); }));
    const QUuid cider = boardNamed(QStringLiteral("Cider"))->id;
    EXPECT_EQ(store().boardOps().board(cider)->parentID, apples);
    EXPECT_TRUE(std::any_of(store().cards().cbegin(), store().cards().cend(), [&](const VelmCard& c) {
        return c.canvasPortalID == cider && c.boardID == apples;
    }));

    // The list rebuilt while a name is typed (here by a change to the canvases) keeps the field,
    // its draft and the focus; the row it replaced does not take the half-typed name.
    choose(row(apples), QStringLiteral("rename"), Qt::RightButton);
    ASSERT_TRUE(test::waitUntil([&] { return (field = row(apples) ? row(apples)->renameField() : nullptr) && field->hasFocus(); }));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Pea"));
    store().boardOps().tree().moveBoard(seeds, std::nullopt);
    settle();
    ASSERT_TRUE(test::waitUntil([&] { return !store().boardOps().board(seeds)->parentID; }));
    QTest::qWait(50);
    ASSERT_TRUE(test::waitUntil([&] { return (field = row(apples) ? row(apples)->renameField() : nullptr) && field->hasFocus(); }));
    EXPECT_EQ(field->text(), QStringLiteral("Pea"));
    EXPECT_EQ(store().boardOps().board(apples)->name, QStringLiteral("Apples"));
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !sidebar()->editingKey(); }));
    store().boardOps().tree().moveBoard(seeds, garden);
    ASSERT_TRUE(test::waitUntil([&] { return store().boardOps().board(seeds)->parentID == garden; }));

    // Deleting asks first; cancelling keeps the canvas, confirming sends its folder away.
    const QString seedsFolder = folderOf(seeds);
    ASSERT_TRUE(QFileInfo(seedsFolder).isDir());
    for (const QString& answer : {QStringLiteral("cancelDeletion"), QStringLiteral("confirmDeletion")}) {
        // What the menu's "Delete Canvas" asks (the menu itself is driven above).
        ASSERT_NE(row(seeds), nullptr);
        sidebar()->askToDelete(row(seeds)->row());
        QMessageBox* box = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (box = sidebar()->findChild<QMessageBox*>(QStringLiteral("boardDeletion"))) && box->isVisible(); }));
        QTest::mouseClick(box->findChild<QPushButton*>(answer), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return !sidebar()->findChild<QMessageBox*>(QStringLiteral("boardDeletion")); }));
        app->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    }
    ASSERT_TRUE(test::waitUntil([&] { return !store().boardOps().board(seeds); }));
    EXPECT_FALSE(QFileInfo::exists(seedsFolder));
    EXPECT_EQ(row(seeds), nullptr);
}

TEST_F(AppEndToEndSidebar, EveryCanvasRecentlyDeletedIncludedIsReachedAndLeft)
{
    const QUuid first = makeCanvas(QStringLiteral("First"));
    const QUuid second = makeCanvas(QStringLiteral("Second"));
    VelmCard note{.kind = CardKind::text, .title = QStringLiteral("Old note"), .body = QStringLiteral("gone soon"),
                  .width = 200, .height = 100, .boardID = first};
    store().setCards(store().cards() + QList<VelmCard>{note});
    ASSERT_TRUE(store().library().deleting().sendToRecentlyDeleted(note.id));
    const std::optional<VelmBoard> bin = store().library().recentlyDeleted().recentlyDeletedBoard();
    ASSERT_TRUE(bin);

    for (const std::optional<QUuid>& id : {std::optional<QUuid>(first), std::optional<QUuid>(second), std::optional<QUuid>()}) {
        ASSERT_NE(row(id), nullptr);
        QTest::mousePress(row(id), Qt::LeftButton, {}, QPoint(40, 15));
        // The canvas opens as the button goes down.
        EXPECT_EQ(store().activeBoardID(), id);
        QTest::mouseRelease(row(id), Qt::LeftButton, {}, QPoint(40, 15));
    }

    // Recently Deleted is in the canvas menu while it holds something, and left by any row.
    choose(strip()->overflowButton(), QStringLiteral("openRecentlyDeleted"));
    ASSERT_TRUE(test::waitUntil([&] { return store().activeBoardID() == bin->id; }));
    QTest::mouseClick(row(second), Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(store().activeBoardID(), second);
    QTest::mouseClick(row(std::nullopt), Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(store().activeBoardID(), std::nullopt);
}

TEST_F(AppEndToEndSidebar, SearchFindsCardsAcrossCanvasesWithTheKeyboard)
{
    const QUuid trips = makeCanvas(QStringLiteral("Trips"));
    for (const auto& [title, board] : {std::pair{QStringLiteral("Harbour walk"), std::optional<QUuid>()},
                                       std::pair{QStringLiteral("Harbour ferry"), std::optional<QUuid>(trips)}}) {
        VelmCard card{.kind = CardKind::text, .title = title, .body = title, .width = 200, .height = 100, .boardID = board};
        store().setCards(store().cards() + QList<VelmCard>{card});
    }
    QTest::mouseClick(row(std::nullopt), Qt::LeftButton, {}, QPoint(40, 15));
    ASSERT_EQ(store().activeBoardID(), std::nullopt);

    // Ctrl+F reaches the field through the Edit menu.
    QAction* search = nullptr;
    for (QAction* action : app->window().menuBar()->findChildren<QAction*>())
        if (action->objectName() == QLatin1String("search"))
            search = action;
    ASSERT_TRUE(search && search->isEnabled());
    search->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return searchField()->hasFocus(); }));

    QTest::keyClicks(searchField(), QStringLiteral("harbour"));
    EXPECT_EQ(store().query(), QStringLiteral("harbour"));
    QFrame* dropdown = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (dropdown = strip()->searchBox()->dropdown()) && dropdown->isVisible(); }));
    const QList<SearchChoice> choices = strip()->searchBox()->choices();
    ASSERT_EQ(choices.size(), 3);  // this canvas, the other canvas, then the AI prompt
    EXPECT_EQ(choices[0].card.title, QStringLiteral("Harbour walk"));
    EXPECT_EQ(choices[1].card.title, QStringLiteral("Harbour ferry"));
    EXPECT_EQ(choices[1].card.boardName, QStringLiteral("Trips"));
    EXPECT_EQ(choices[2].id, QStringLiteral("ai"));

    // The arrows walk the rows and stop at the ends.
    EXPECT_EQ(strip()->searchBox()->highlightedID(), choices[0].id);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(searchField(), Qt::Key_Down);
    EXPECT_EQ(strip()->searchBox()->highlightedID(), QStringLiteral("ai"));
    QTest::keyClick(searchField(), Qt::Key_Return);
    ASSERT_TRUE(store().notice());
    EXPECT_EQ(store().notice()->message, L(QStringLiteral("还没设置 AI")));
    EXPECT_TRUE(searchField()->hasFocus()) << "asking AI keeps the field";
    QTest::keyClick(searchField(), Qt::Key_Up);
    EXPECT_EQ(strip()->searchBox()->highlightedID(), choices[1].id);

    // Return goes to the card on its canvas and keeps the text, so the canvas stays filtered.
    QTest::keyClick(searchField(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return store().activeBoardID() == trips; }));
    EXPECT_EQ(store().selectedID(), choices[1].card.id);
    EXPECT_EQ(store().query(), QStringLiteral("harbour"));
    EXPECT_FALSE(searchField()->hasFocus());

    // A canvas by name: chosen, it comes on screen and the search empties.
    searchField()->setFocus();
    searchField()->selectAll();
    QTest::keyClick(searchField(), Qt::Key_Backspace);
    QTest::keyClicks(searchField(), store().boardOps().creation().defaultBoardName());
    ASSERT_FALSE(strip()->searchBox()->choices().isEmpty());
    EXPECT_EQ(strip()->searchBox()->highlightedID(), QStringLiteral("board:default"));
    QTest::keyClick(searchField(), Qt::Key_Return);
    EXPECT_EQ(store().activeBoardID(), std::nullopt);
    EXPECT_EQ(store().query(), QString());

    // Escape empties the field first, then leaves it.
    searchField()->setFocus();
    QTest::keyClicks(searchField(), QStringLiteral("walk"));
    QTest::keyClick(searchField(), Qt::Key_Escape);
    EXPECT_EQ(store().query(), QString());
    EXPECT_TRUE(searchField()->hasFocus());
    QTest::keyClick(searchField(), Qt::Key_Escape);
    EXPECT_FALSE(searchField()->hasFocus());
}

TEST_F(AppEndToEndSidebar, HideSidebarHidesItAndCardsDragsFindItsRows)
{
    QAction* toggle = nullptr;
    for (QAction* action : app->window().menuBar()->findChildren<QAction*>())
        if (action->objectName() == QLatin1String("toggleSidebar"))
            toggle = action;
    ASSERT_TRUE(toggle && toggle->isEnabled());
    ASSERT_TRUE(sidebar()->isVisible());

    const QUuid other = makeCanvas(QStringLiteral("Other"));
    QTest::mouseClick(row(std::nullopt), Qt::LeftButton, {}, QPoint(40, 15));
    // A card dragged over a row finds it; the row of the canvas on screen takes no cards.
    const auto& dropRowAt = app->canvas().document()->dropRowAt;
    ASSERT_TRUE(dropRowAt);
    ASSERT_TRUE(test::waitUntil([&] { return row(other) && row(other)->isVisible() && row(std::nullopt)->isVisible(); }));
    const QPoint otherCentre = row(other)->mapToGlobal(row(other)->rect().center());
    const std::optional<CardDropRow> found = dropRowAt(otherCentre);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->boardID, other);
    EXPECT_FALSE(dropRowAt(row(std::nullopt)->mapToGlobal(row(std::nullopt)->rect().center())));

    toggle->trigger();
    EXPECT_FALSE(app->window().sidebarShown());
    // Hidden, it peeks in from the edge until the pointer leaves it; once gone it takes no cards.
    app->window().setSidebarPeeking(false);
    EXPECT_TRUE(test::waitUntil([&] { return !sidebar()->isVisible(); }));
    EXPECT_FALSE(dropRowAt(otherCentre)) << "a hidden sidebar takes no cards";
    toggle->trigger();
    EXPECT_TRUE(app->window().sidebarShown());
    EXPECT_TRUE(sidebar()->isVisible());
}

TEST_F(AppEndToEndSidebar, TextThatNamesNoCanvasIsRefusedByRowsAndHeaders)
{
    const QUuid kept = makeCanvas(QStringLiteral("Kept"));
    for (QWidget* target : {static_cast<QWidget*>(row(kept)), header(QStringLiteral("canvasesHeader"))}) {
        QMimeData mime;
        mime.setText(QStringLiteral("just some words"));
        QDragEnterEvent enter(QPoint(10, 15), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_FALSE(enter.isAccepted()) << target->objectName().toStdString();
    }
}

}  // namespace
}  // namespace tivorel
