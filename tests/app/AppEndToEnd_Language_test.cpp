// The interface language changed while the app runs: the menu bar's titles follow at once,
// without waiting for each menu to be opened.
#include "app/AppComposition.h"
#include "app/Localization.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(AppLanguage, TheMenuBarIsRetitledAtOnce)
{
    // The lookup language is the whole process's; the next tests get theirs back.
    struct LanguageKept
    {
        ResolvedLanguage before = Localized::language();
        ~LanguageKept() { Localized::setLanguage(before); }
    } kept;
    test::TempStorage storage;
    auto app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
    app->showAndRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
    Preferences& preferences = app->store().preferences();

    const auto titles = [&] {
        QStringList shown;
        for (const char* name : {"fileMenu", "editMenu", "viewMenu"}) {
            const QMenu* menu = app->window().menuBar()->findChild<QMenu*>(QLatin1String(name));
            shown << (menu ? menu->title() : QStringLiteral("?"));
        }
        return shown;
    };
    preferences.setLanguage(AppLanguage::chinese);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("文件"), QStringLiteral("编辑"), QStringLiteral("显示")}));
    preferences.setLanguage(AppLanguage::english);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View")}));

    app->store().flushPersistence();
    app.reset();
}

}  // namespace
}  // namespace tivorel
