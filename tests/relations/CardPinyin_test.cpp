#include "relations/CardPinyin.h"

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

TEST(CardPinyin, ChineseSoundsAsToneLessSyllablesAndLatinWordsAsThemselves)
{
    const struct {
        QString text;
        QString initials;
        QString full;
    } cases[] = {
        {u"北京"_qs, u"bj"_qs, u"beijing"_qs},
        {u"Hello 世界"_qs, u"hsj"_qs, u"helloshijie"_qs},
        {u"2024年计划"_qs, u"njh"_qs, u"nianjihua"_qs},
        {u"Tea Time"_qs, u"tt"_qs, u"teatime"_qs},
        {u"绿色"_qs, u"ls"_qs, u"luse"_qs},
        // Chinese beside a Latin word sounds as words of its own; accents come off.
        {u"abc北京"_qs, u"abj"_qs, u"abcbeijing"_qs},
        {u"Café 北京，上海"_qs, u"cbjsh"_qs, u"cafebeijingshanghai"_qs},
        {u"Ørsted Ünal"_qs, u"øu"_qs, u"ørstedunal"_qs},
        {u"12.5%!"_qs, u""_qs, u""_qs},
        {u""_qs, u""_qs, u""_qs},
    };
    for (const auto& c : cases) {
        const CardPinyin::Sound sound = CardPinyin::of(c.text);
        EXPECT_EQ(sound.initials, c.initials) << c.text.toStdString();
        EXPECT_EQ(sound.full, c.full) << c.text.toStdString();
        EXPECT_EQ(CardPinyin::of(c.text), sound);  // the cached answer is the same
    }
}

}  // namespace
}  // namespace tivorel::test
