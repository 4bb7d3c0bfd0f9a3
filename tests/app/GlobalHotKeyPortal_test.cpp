// The combination the app asks the desktop portal for, in the portal's trigger notation: the
// desktop matches it against key names, so modifiers are upper case and the key is its lower-
// case key symbol name.
#include "platform/GlobalHotKeyPortal.h"

#include <QKeySequence>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(GlobalHotKeyPortal, TheCombinationIsWrittenAsTheDesktopReadsIt)
{
    struct Case
    {
        QKeySequence combination;
        QString trigger;
    };
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), QStringLiteral("CTRL+ALT+p")},
        {QKeySequence(Qt::SHIFT | Qt::META | Qt::Key_Space), QStringLiteral("SHIFT+LOGO+space")},
        {QKeySequence(Qt::CTRL | Qt::Key_5), QStringLiteral("CTRL+5")},
        {QKeySequence(), QString()},
    };
    for (const Case& k : cases)
        EXPECT_EQ(GlobalHotKeyPortal::preferredTrigger(k.combination), k.trigger) << k.trigger.toStdString();
}

}  // namespace
}  // namespace tivorel
