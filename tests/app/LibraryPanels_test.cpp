#include "app/LibraryPanels.h"
#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct PanelsFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    QWidget window;

    PanelsFixture()
    {
        store->finishRestoringPersistence();
        installLibraryPanels(*store, window);
    }
    // The panel on screen; a closed one may still wait for its deletion.
    QFileDialog* openPanel() const
    {
        for (QFileDialog* panel : window.findChildren<QFileDialog*>()) {
            if (panel->isVisible())
                return panel;
        }
        return nullptr;
    }
};

TEST(LibraryPanels, TheLibraryPickerAsksInItsOwnWordsAndActivatesTheChoice)
{
    PanelsFixture app;
    QList<bool> answers;
    app.store->presentLibraryRootPicker([&](bool chosen) { answers << chosen; });
    QFileDialog* panel = app.openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), L(QStringLiteral("选择 Tivorel 文件库")));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), L(QStringLiteral("选择文件夹")));
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    bool explains = false;
    for (const QLabel* label : panel->findChildren<QLabel*>())
        explains = explains || label->text().contains(L(QStringLiteral("选择一个专门用于保存画布和文件的文件夹。现有收藏只会被复制，不会删除原文件。")));
    EXPECT_TRUE(explains);
    panel->reject();
    EXPECT_EQ(answers, QList<bool>{false}) << "cancelling answers no, once";
    EXPECT_FALSE(app.store->library().libraryRoot());

    const QString chosen = app.storage.libraryRoot();
    ASSERT_TRUE(QDir().mkpath(chosen));
    app.store->presentLibraryRootPicker([&](bool picked) { answers << picked; });
    panel = app.openPanel();
    ASSERT_TRUE(panel);
    panel->setDirectory(QFileInfo(chosen).absolutePath());
    panel->selectFile(chosen);
    QMetaObject::invokeMethod(panel, "accept");  // as the Choose button does
    EXPECT_EQ(answers, (QList<bool>{false, true}));
    ASSERT_TRUE(app.store->library().libraryRoot());
    EXPECT_EQ(QFileInfo(*app.store->library().libraryRoot()).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());

    // With a library the picker offers to move it, starting beside it.
    app.store->presentLibraryRootPicker([&](bool picked) { answers << picked; });
    panel = app.openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), L(QStringLiteral("更改 Tivorel 文件库位置")));
    EXPECT_EQ(QFileInfo(panel->directory().absolutePath()).canonicalFilePath(),
              QFileInfo(QFileInfo(chosen).absolutePath()).canonicalFilePath());
    panel->reject();
}

TEST(LibraryPanels, ChosenFilesComeInThroughTheOpenPanel)
{
    PanelsFixture app;
    app.store->library().useExplicitRoot(app.storage.libraryRoot());
    app.store->library().startLibrary();
    const QString file = app.storage.filePath(QStringLiteral("outside/plan.txt"));
    ASSERT_TRUE(test::writeFile(file, "plan"));

    app.store->library().addingFiles().chooseFiles(std::nullopt, QStringLiteral("Add"), QPointF(40, 40));
    QFileDialog* panel = app.openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Add"));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), L(QStringLiteral("添加")));
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
    panel->setDirectory(QFileInfo(file).absolutePath());
    panel->selectFile(file);
    QMetaObject::invokeMethod(panel, "accept");  // as the Choose button does
    ASSERT_EQ(app.store->cards().size(), 1);
    EXPECT_EQ(QFileInfo(*app.store->cards().first().filePath).fileName(), QStringLiteral("plan.txt"));
}

}  // namespace
}  // namespace tivorel
