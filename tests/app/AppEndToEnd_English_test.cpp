// The app as it ships, with English chosen: what it shows around a person's content is English.
#include "app/AppComposition.h"
#include "app/Localization.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

bool holdsHan(const QString& text)
{
    for (const uint c : text.toUcs4())
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    return false;
}

class AppInEnglish : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_saved = Localized::language();
        const QString dataFolder = QDir(storage.path()).absolutePath();
        {
            // Chosen in the settings before the app starts, as a person's earlier choice would be.
            Preferences preferences(Preferences::settingsFileOf(dataFolder));
            preferences.setLanguage(AppLanguage::english);
        }
        app = std::make_unique<AppComposition>(dataFolder);
        app->window().resize(1200, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        ASSERT_TRUE(test::waitUntil([&] { return !app->canvas().document()->cardViews().isEmpty(); }));
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
        Localized::setLanguage(m_saved);
    }

    // Every title and tip of a menu and its submenus, filled as they are when opened.
    static void collect(QMenu* menu, QStringList& texts)
    {
        emit menu->aboutToShow();
        texts << menu->title();
        for (QAction* action : menu->actions()) {
            texts << action->text() << action->toolTip();
            if (action->menu())
                collect(action->menu(), texts);
        }
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;

private:
    ResolvedLanguage m_saved = ResolvedLanguage::chinese;
};

TEST_F(AppInEnglish, NoMenuOrWindowTextIsChinese)
{
    ASSERT_EQ(Localized::language(), ResolvedLanguage::english);

    QStringList texts;
    for (QAction* action : app->window().menuBar()->actions()) {
        texts << action->text();
        if (action->menu())
            collect(action->menu(), texts);
    }
    ASSERT_GT(texts.size(), 20);

    for (QWidget* widget : app->window().findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&app->window()))
            continue;
        texts << widget->toolTip() << widget->accessibleName();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            texts << field->placeholderText();
    }

    QStringList chinese;
    for (const QString& text : texts)
        if (holdsHan(text))
            chinese << text;
    EXPECT_TRUE(chinese.isEmpty()) << chinese.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace tivorel
