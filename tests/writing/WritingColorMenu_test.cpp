#include "writing/views/WritingColorMenu.h"

#include <QAction>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

TEST(WritingColorMenu, ListsBothSectionsAndReportsChoices)
{
    QList<WritingSelectionToolbarAction> reported;
    std::unique_ptr<QMenu> menu(WritingColorMenu::make([&](WritingSelectionToolbarAction action) { reported.append(action); }));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 23);
    int disabled = 0;
    int separators = 0;
    for (QAction* action : actions) {
        separators += action->isSeparator();
        disabled += !action->isSeparator() && !action->isEnabled();
        EXPECT_FALSE(action->isCheckable());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    EXPECT_EQ(disabled, 2);
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(actions[11]->isSeparator(), true);

    actions[10]->trigger();  // the last text colour: red
    actions[22]->trigger();  // the last background colour: red
    actions[1]->trigger();   // default text colour
    actions[13]->trigger();  // default background
    actions[0]->trigger();   // a section label reports nothing
    EXPECT_EQ(reported, (QList<WritingSelectionToolbarAction>{
                            WritingSelectionToolbarAction::textColor(WritingColor::red),
                            WritingSelectionToolbarAction::backgroundColor(WritingColor::red),
                            WritingSelectionToolbarAction::textColor(std::nullopt),
                            WritingSelectionToolbarAction::backgroundColor(std::nullopt),
                        }));
    EXPECT_EQ(actions[10]->text(), WritingColors::title(WritingColor::red));
}

TEST(WritingColorMenu, DefaultBackgroundSwatchIsAnEmptyOutline)
{
    const QImage empty = WritingColorMenu::swatch(std::nullopt, QColor(Qt::transparent)).pixmap(18, 18).toImage();
    const QImage filled = WritingColorMenu::swatch(std::nullopt, QColor(Qt::red)).pixmap(18, 18).toImage();
    const QPoint centre(empty.width() / 2, empty.height() / 2);
    EXPECT_EQ(qAlpha(empty.pixel(centre)), 0);
    EXPECT_GT(qAlpha(empty.pixel(empty.width() / 2, 1)), 0);
    EXPECT_EQ(QColor(filled.pixel(centre)).red(), 255);

    const QImage lettered = WritingColorMenu::swatch(QColor(Qt::blue), std::nullopt).pixmap(18, 18).toImage();
    bool hasLetter = false;
    for (int y = 4; y < 14; ++y)
        for (int x = 4; x < 14; ++x)
            hasLetter = hasLetter || (QColor(lettered.pixel(x, y)).blue() > 100 && qAlpha(lettered.pixel(x, y)) > 100);
    EXPECT_TRUE(hasLetter);
}

}  // namespace
}  // namespace tivorel
