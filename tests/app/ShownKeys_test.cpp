#include "app/Localization.h"
#include "app/ShownKeys.h"
#include "store/lifecycle/FirstRunSamples.h"
#include "store/lifecycle/VelmStore_Samples.h"

#include <gtest/gtest.h>

#include <variant>

namespace tivorel {
namespace {

// Another desktop's key symbols, which mean nothing on this one.
bool namesKeysTheOtherWay(const QString& text)
{
    for (const QString& symbol : {QStringLiteral("⌘"), QStringLiteral("⌃"), QStringLiteral("⌥"), QStringLiteral("⇧"),
                                  QStringLiteral("⏎"), QStringLiteral("Control + Option"), QStringLiteral("Command-")}) {
        if (text.contains(symbol))
            return true;
    }
    return false;
}

TEST(ShownKeys, CombinationsAreWrittenAsThisDesktopWritesThem)
{
    const struct
    {
        QKeySequence keys;
        const char* shown;
    } cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_V), "Ctrl+V"},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), "Ctrl+Alt+P"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "Ctrl+Shift+Z"},
        {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), "Ctrl+["},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backslash), "Ctrl+Shift+\\"},
        {QKeySequence(Qt::CTRL | Qt::META | Qt::Key_S), "Meta+Ctrl+S"},
        {QKeySequence(Qt::Key_Escape), "Esc"},
        {QKeySequence(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownKeys(c.keys), QString::fromUtf8(c.shown)) << c.shown;
}

// Every text the app can show, and every note it writes into a new library, names keys the
// way this desktop does.
TEST(ShownKeys, NoTextOrSampleNamesAnotherDesktopsKeys)
{
    for (const EnglishPair& pair : englishTable()) {
        EXPECT_FALSE(namesKeysTheOtherWay(pair.chinese.toString())) << pair.chinese.toString().toStdString();
        EXPECT_FALSE(namesKeysTheOtherWay(pair.english.toString())) << pair.english.toString().toStdString();
    }
    for (ResolvedLanguage language : {ResolvedLanguage::chinese, ResolvedLanguage::english}) {
        QStringList bodies{FirstRunSamples::welcomeBody(language)};
        for (const VelmCard& card : VelmStore_Samples::sampleCards(language))
            bodies << card.body;
        for (const FirstRunSamples::Sample& sample : FirstRunSamples::samples(language, true)) {
            if (const auto* text = std::get_if<FirstRunSamples::Text>(&sample.contents))
                bodies << text->text;
        }
        for (const QString& body : bodies) {
            EXPECT_FALSE(namesKeysTheOtherWay(body)) << body.toStdString();
            // Space opens nothing yet, and quick capture from anywhere is still to come.
            EXPECT_FALSE(body.contains(QStringLiteral("Space")) || body.contains(QStringLiteral("空格")))
                << body.toStdString();
            EXPECT_FALSE(body.contains(QStringLiteral("Ctrl+Alt+P"))) << body.toStdString();
        }
    }
}

}  // namespace
}  // namespace tivorel
