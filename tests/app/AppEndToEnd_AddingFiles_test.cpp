// Files and folders from elsewhere, added through the empty canvas's menu of the app as it
// ships: the items open the real panels, and what is chosen in them comes in as cards where
// the menu was opened.
#include "app/AppComposition.h"
#include "app/Localization.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/VelmStore.h"
#include "store/records/VelmBoard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

class AddingFilesApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->window().resize(1200, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        ASSERT_TRUE(test::waitUntil([&] { return !app->canvas().document()->cardViews().isEmpty(); }));
        outside = QDir(storage.path()).filePath(QStringLiteral("Downloads"));
        ASSERT_TRUE(test::writeFile(outside + QStringLiteral("/Minutes.txt"), "Minutes of the meeting\n"));
        ASSERT_TRUE(test::writeFile(outside + QStringLiteral("/Agenda.txt"), "Agenda\n"));
        ASSERT_TRUE(test::writeFile(outside + QStringLiteral("/Trip photos/readme.txt"), "photos to come\n"));
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }

    QWidget* viewport() const { return app->canvas().scrollView()->viewport(); }

    // The canvas's menu, asked for with a right click far from the welcome card.
    QMenu* canvasMenuAt(QPoint at) const
    {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport(), &request);
        QMenu* menu = nullptr;
        test::waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                        2000);
        return menu;
    }

    static QAction* item(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // Where a viewport point lies on the canvas, in canvas points.
    QPointF canvasPoint(QPoint at) const
    {
        return NativeCanvasGeometry::toCanvas(app->canvas().scrollView()->mapToScene(at));
    }

    // The panel the window shows for the choice; none until it is on screen.
    QFileDialog* openPanel() const
    {
        QFileDialog* shown = nullptr;
        test::waitUntil([&] {
            for (QFileDialog* panel : app->window().findChildren<QFileDialog*>())
                if (panel->isVisible())
                    shown = panel;
            return shown != nullptr;
        });
        return shown;
    }

    // Chooses the item of the canvas's menu opened at the point; answers the panel it shows.
    QFileDialog* panelFromMenuItem(QPoint at, const QString& text) const
    {
        QMenu* menu = canvasMenuAt(at);
        if (!menu)
            return nullptr;
        QAction* action = item(menu, text);
        if (action)
            action->trigger();
        menu->close();
        return action ? openPanel() : nullptr;
    }

    std::optional<VelmCard> cardNamed(const QString& fileName) const
    {
        for (const VelmCard& card : app->store().cards())
            if (card.filePath && QFileInfo(*card.filePath).fileName() == fileName)
                return card;
        return std::nullopt;
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
    QString outside;
};

TEST_F(AddingFilesApp, TheCanvasMenuOffersFilesThenAFolder)
{
    QMenu* menu = canvasMenuAt(QPoint(1000, 600));
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    const qsizetype files = titles.indexOf(L("添加文件…"));
    ASSERT_GE(files, 0) << titles.join(u", ").toStdString();
    EXPECT_EQ(titles.value(files + 1), L("添加文件夹…"));
    EXPECT_TRUE(menu->actions().at(files)->isEnabled());
    EXPECT_TRUE(menu->actions().at(files + 1)->isEnabled());
    menu->close();
}

// Several files chosen in the panel land from the menu's point, each a little further right
// and down, copied into the canvas's folder.
TEST_F(AddingFilesApp, FilesChosenInThePanelBecomeCardsWhereTheMenuWasOpened)
{
    const QPoint at(1000, 600);
    QFileDialog* panel = panelFromMenuItem(at, L("添加文件…"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), L("添加文件"));
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_NE(panel->windowModality(), Qt::ApplicationModal) << "the rest of the app stays usable";
    panel->setDirectory(outside);
    panel->selectFile(QStringLiteral("\"Minutes.txt\" \"Agenda.txt\""));
    QMetaObject::invokeMethod(panel, "accept");  // as the Add button does

    ASSERT_TRUE(test::waitUntil([&] { return cardNamed(QStringLiteral("Minutes.txt")) && cardNamed(QStringLiteral("Agenda.txt")); }));
    const VelmCard minutes = *cardNamed(QStringLiteral("Minutes.txt"));
    const VelmCard agenda = *cardNamed(QStringLiteral("Agenda.txt"));
    const QPointF point = canvasPoint(at);
    const QPointF first(std::min(minutes.x, agenda.x), std::min(minutes.y, agenda.y));
    EXPECT_LE((first - point).manhattanLength(), 1.0) << first.x() << "," << first.y();
    EXPECT_EQ(std::abs(minutes.x - agenda.x), 20.0);
    EXPECT_EQ(std::abs(minutes.y - agenda.y), 20.0);
    for (const VelmCard& card : {minutes, agenda}) {
        EXPECT_EQ(card.boardID, app->store().activeBoardID());
        EXPECT_TRUE(card.filePath->startsWith(*app->store().libraryRootURL())) << qPrintable(*card.filePath);
    }
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/Minutes.txt"))) << "the original stays where it was";
}

// A folder chosen in its panel comes in as a dropped folder does: copied into the library as a
// canvas of its own, whose canvas card stands where the menu was opened.
TEST_F(AddingFilesApp, AFolderChosenInItsPanelBecomesACanvasWhereTheMenuWasOpened)
{
    const QPoint at(1000, 600);
    const QList<VelmBoard> boardsBefore = app->store().boards();
    QFileDialog* panel = panelFromMenuItem(at, L("添加文件夹…"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), L("添加文件夹"));
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    const QString folder = outside + QStringLiteral("/Trip photos");
    panel->setDirectory(outside);
    panel->selectFile(folder);
    QMetaObject::invokeMethod(panel, "accept");

    std::optional<VelmBoard> made;
    ASSERT_TRUE(test::waitUntil([&] {
        for (const VelmBoard& board : app->store().boards())
            if (!boardsBefore.contains(board))
                made = board;
        return made.has_value();
    }));
    EXPECT_EQ(made->name, QStringLiteral("Trip photos"));
    ASSERT_TRUE(made->folderPath);
    EXPECT_TRUE(made->folderPath->startsWith(*app->store().libraryRootURL())) << qPrintable(*made->folderPath);
    EXPECT_TRUE(QFile::exists(*made->folderPath + QStringLiteral("/readme.txt")));

    std::optional<VelmCard> door;
    for (const VelmCard& card : app->store().cards())
        if (card.canvasPortalID == made->id)
            door = card;
    ASSERT_TRUE(door);
    EXPECT_EQ(door->boardID, app->store().activeBoardID());
    const QPointF centre(door->x + door->width / 2, door->y + door->height / 2);
    EXPECT_LE((centre - canvasPoint(at)).manhattanLength(), 1.0) << centre.x() << "," << centre.y();
}

}  // namespace
}  // namespace tivorel
