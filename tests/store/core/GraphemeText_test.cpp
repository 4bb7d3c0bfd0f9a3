#include "store/core/GraphemeText.h"

#include <unicode/uvernum.h>

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

// The character rules of ICU 72 (CLDR 42) on join a Devanagari conjunct into one character;
// earlier rules end a character after the virama.
constexpr bool kConjunctsJoin = U_ICU_VERSION_MAJOR_NUM >= 72;

TEST(GraphemeText, CountsAndCutsWhatAPersonSeesAsOneCharacter)
{
    struct Case {
        const char* name;
        QString text;
        qsizetype count;
        qsizetype limit;
        QString prefix;
    };
    const QList<Case> cases = {
        {"emoji before Devanagari", u"🔥 नमस"_qs, 5, 1, u"🔥"_qs},
        {"emoji before Devanagari, two characters", u"🔥 नमस"_qs, 5, 2, u"🔥 "_qs},
        {"emoji before Tamil", u"📌வணக்கம்"_qs, 1 + 5, 1, u"📌"_qs},
        {"emoji before Thai", u"⭐️สวัสดี"_qs, 1 + 4, 1, u"⭐️"_qs},
        {"emoji with a skin tone before Sinhala", u"👍🏽ආයු"_qs, 3, 1, u"👍🏽"_qs},
        {"family joined by zero-width joiners before Khmer", u"👨‍👩‍👧សួ"_qs, 2, 1, u"👨‍👩‍👧"_qs},
        {"flags before Tibetan", u"🇫🇷🇩🇪བཀྲ"_qs, 4, 1, u"🇫🇷"_qs},
        {"combining acute accent", u"e\u0301te"_qs, 3, 1, u"e\u0301"_qs},
        {"Devanagari vowel sign stays on its consonant", u"नमस्ते"_qs, kConjunctsJoin ? 3 : 4, 2, u"नम"_qs},
        {"Devanagari conjunct", u"क्षa"_qs, kConjunctsJoin ? 2 : 3, 1, kConjunctsJoin ? u"क्ष"_qs : u"क्"_qs},
        {"carriage return and line feed", u"a\r\nb"_qs, 3, 2, u"a\r\n"_qs},
        {"limit past the end", u"ab"_qs, 2, 5, u"ab"_qs},
        {"empty text", u""_qs, 0, 1, u""_qs},
        {"zero limit", u"abc"_qs, 3, 0, u""_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GraphemeText::count(c.text), c.count);
        EXPECT_EQ(GraphemeText::prefix(c.text, c.limit), c.prefix);
    }
}

}  // namespace
}  // namespace tivorel::test
