#include "app/Localization.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tivorel;

namespace {

// Every test chooses its language; the process-wide value is put back afterwards.
class LocalizationTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = Localized::language(); }
    void TearDown() override { Localized::setLanguage(m_saved); }

private:
    ResolvedLanguage m_saved = ResolvedLanguage::chinese;
};

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

TEST(LocalizationPlural, RepairsOnlyALoneOneBeforeAPluralWord)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"1 cards", "1 card"},
        {"Moved 1 cards to Inbox", "Moved 1 card to Inbox"},
        {"1 more cards", "1 more card"},
        {"1 people, 1 canvases and 1 days", "1 person, 1 canvas and 1 day"},
        {"1 cards.", "1 card."},
        {"(1 items)", "(1 item)"},
        // Numbers that merely end in 1 stay plural.
        {"11 cards", "11 cards"},
        {"21 cards", "21 cards"},
        {"2.1 cards", "2.1 cards"},
        {"0,1 cards", "0,1 cards"},
        // Case-sensitive, whole words only.
        {"1 Cards", "1 Cards"},
        {"1 cardsets", "1 cardsets"},
        {"1  cards", "1  cards"},
        // "These 1 card" reads as "This card".
        {"These 1 cards", "This card"},
        {"Move these 1 cards away", "Move this card away"},
        {"These 11 cards", "These 11 cards"},
        {"No number here", "No number here"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Localized::singular(q(c.text)), q(c.expected)) << c.text;
}

TEST_F(LocalizationTest, PlainLookupFollowsTheLanguage)
{
    struct Case
    {
        const char* key;
        const char* english;
    };
    const std::vector<Case> cases = {
        {"最近删除", "Recently Deleted"},
        {" · 已过", " · passed"},               // a key that begins with a space
        {"这段文字不在表里", "这段文字不在表里"},  // no twin: the Chinese is shown
        {"·已过", "·已过"},                      // one character off is another key
        {"", ""},
    };
    for (const Case& c : cases) {
        Localized::setLanguage(ResolvedLanguage::english);
        EXPECT_EQ(L(q(c.key)), q(c.english)) << c.key;
        Localized::setLanguage(ResolvedLanguage::chinese);
        EXPECT_EQ(L(q(c.key)), q(c.key)) << c.key;
    }
}

TEST_F(LocalizationTest, ContextLookupTriesTheContextKeyThenThePlainKey)
{
    struct Case
    {
        const char* key;
        const char* context;
        const char* english;
    };
    const std::vector<Case> cases = {
        {"撤回", "edit", "Undo"},
        {"撤回", "no such context", "Take it down"},
        {"张", "one", "card"},
        {"这段文字不在表里", "one", "这段文字不在表里"},
        {"撤回", "", "Take it down"},
    };
    for (const Case& c : cases) {
        Localized::setLanguage(ResolvedLanguage::english);
        EXPECT_EQ(LContext(q(c.key), q(c.context)), q(c.english)) << c.key << " | " << c.context;
        Localized::setLanguage(ResolvedLanguage::chinese);
        EXPECT_EQ(LContext(q(c.key), q(c.context)), q(c.key)) << c.key << " | " << c.context;
    }
}

TEST_F(LocalizationTest, FormattedLookupFillsTheTwinAndRepairsPluralsOnlyInEnglish)
{
    Localized::setLanguage(ResolvedLanguage::english);
    EXPECT_EQ(L(q("%d 张卡片"), 3), q("3 cards"));
    EXPECT_EQ(L(q("%d 张卡片"), 1), q("1 card"));
    EXPECT_EQ(L(q("%d 张卡片"), 11), q("11 cards"));
    EXPECT_EQ(L(q("还有 %d 张"), 1), q("1 more"));
    EXPECT_EQ(L(q("这 %d 张卡"), 1), q("This card"));
    EXPECT_EQ(L(q("这 %d 张卡"), 2), q("These 2 cards"));
    // English needs another order: positional placeholders in the twin.
    EXPECT_EQ(L(q("放进「%@」%d 张，另有 %d 张已经在了。"), q("收件箱"), 5, 2),
              q("Added 5 to “收件箱”; 2 were already there."));
    EXPECT_EQ(L(q("用 %@ 整理「%@」"), "DeepSeek", q("旅行")), q("Tidy “旅行” with DeepSeek"));
    EXPECT_EQ(L(q("上传中 %d%%"), 40), q("Uploading 40%"));
    // A format with no twin is still filled, and still repaired.
    EXPECT_EQ(L(q("These %d cards are new"), 1), q("This card are new"));

    Localized::setLanguage(ResolvedLanguage::chinese);
    EXPECT_EQ(L(q("%d 张卡片"), 1), q("1 张卡片"));
    EXPECT_EQ(L(q("放进「%@」%d 张，另有 %d 张已经在了。"), q("收件箱"), 5, 2), q("放进「收件箱」5 张，另有 2 张已经在了。"));
    EXPECT_EQ(L(q("These %d cards"), 1), q("These 1 cards")) << "Chinese never repairs plurals";
}

TEST_F(LocalizationTest, FormattingIsCStyleWithoutLocaleAndNeverLosesAPlaceholder)
{
    // Chinese mode returns the format itself, so these exercise the formatting alone.
    Localized::setLanguage(ResolvedLanguage::chinese);
    const qint64 big = 12345678901LL;
    const unsigned count = 7;
    struct Case
    {
        QString result;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {L(q("%@ 和 %@"), q("甲"), QStringLiteral("b")), "甲 和 b"},
        {L(q("%2$@ 在 %1$@ 前面"), q("甲"), q("乙")), "乙 在 甲 前面"},
        {L(q("%1$@ %1$@"), q("回声")), "回声 回声"},
        {L(q("%d / %ld / %lld / %u"), -3, 4L, big, count), "-3 / 4 / 12345678901 / 7"},
        {L(q("%d 千"), 1234567), "1234567 千"},  // no grouping, whatever the locale
        {L(q("%.1f MB"), 2.26), "2.3 MB"},
        {L(q("%f"), 1.5), "1.500000"},
        {L(q("%03d|%-3d|%3d|%+d"), 7, 7, 7, 7), "007|7  |  7|+7"},
        {L(q("%@ 张"), 3), "3 张"},          // a number where text was expected
        {L(q("%d 张"), q("三")), "三 张"},     // text where a number was expected
        {L(q("%@ 和 %@"), q("甲")), "甲 和 %@"},  // missing argument: placeholder stays
        {L(q("%3$@ 和 %1$@"), q("甲"), q("乙")), "%3$@ 和 甲"},
        {L(q("没有占位符"), 1), "没有占位符"},
        {L(q("100%"), 1), "100%"},
        {L(q("+4% AI 用量"), 1), "+4% AI 用量"},  // "% A" is no placeholder
        {L(q("%0$@ %k"), 1), "%0$@ %k"},
        {L(q("%@"), QStringView(u"视图")), "视图"},
        {L(q("%@"), QLatin1String("latin")), "latin"},
        {L(q("%@"), QString(q("拼") + q("接"))), "拼接"},
        {L(q("%@"), q("含 %d 的参数"), 5), "含 %d 的参数"},  // arguments are not formats
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, q(c.expected)) << c.expected;
}

TEST(LocalizationLanguage, SystemResolvesFromTheFirstPreferredLanguage)
{
    struct Case
    {
        QStringList preferred;
        ResolvedLanguage expected;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("zh-Hant-TW"), QStringLiteral("en-US")}, ResolvedLanguage::chinese},
        {{QStringLiteral("zh-Hans-CN")}, ResolvedLanguage::chinese},
        {{QStringLiteral("en-GB"), QStringLiteral("zh-Hans-CN")}, ResolvedLanguage::english},
        {{QStringLiteral("de-DE")}, ResolvedLanguage::english},
        {{}, ResolvedLanguage::english},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Localized::systemLanguage(c.preferred), c.expected) << c.preferred.join(QLatin1Char(',')).toStdString();
}

TEST_F(LocalizationTest, AppLanguageChoices)
{
    EXPECT_EQ(allAppLanguages(), (QList<AppLanguage>{AppLanguage::system, AppLanguage::chinese, AppLanguage::english}));
    for (AppLanguage language : allAppLanguages())
        EXPECT_EQ(fromRaw<AppLanguage>(rawValue(language)), language);
    EXPECT_EQ(rawValue(AppLanguage::system), QStringLiteral("system"));
    EXPECT_EQ(rawValue(ResolvedLanguage::english), QStringLiteral("english"));
    EXPECT_EQ(fromRaw<ResolvedLanguage>(QStringLiteral("chinese")), ResolvedLanguage::chinese);
    EXPECT_FALSE(fromRaw<AppLanguage>(QStringLiteral("English")).has_value()) << "raw values are case-sensitive";
    EXPECT_FALSE(fromRaw<AppLanguage>(QStringLiteral("french")).has_value());
    EXPECT_FALSE(fromRaw<ResolvedLanguage>(QStringLiteral("system")).has_value());

    EXPECT_EQ(resolved(AppLanguage::chinese), ResolvedLanguage::chinese);
    EXPECT_EQ(resolved(AppLanguage::english), ResolvedLanguage::english);
    EXPECT_EQ(resolved(AppLanguage::system), Localized::systemLanguage(QLocale::system().uiLanguages()));

    Localized::setLanguage(ResolvedLanguage::english);
    EXPECT_EQ(title(AppLanguage::system), QStringLiteral("Match System"));
    EXPECT_EQ(title(AppLanguage::chinese), q("中文"));
    EXPECT_EQ(title(AppLanguage::english), QStringLiteral("English"));
    Localized::setLanguage(ResolvedLanguage::chinese);
    EXPECT_EQ(title(AppLanguage::system), q("跟随系统"));
    EXPECT_EQ(title(AppLanguage::english), QStringLiteral("English"));
}

TEST(LocalizationLocale, FormatsInTheAppLanguageAndTheSystemRegion)
{
    struct Case
    {
        QLocale current;
        ResolvedLanguage language;
        const char* identifier;
        QLocale::Language expectedLanguage;
        QLocale::Script expectedScript;
    };
    const std::vector<Case> cases = {
        {QLocale(QStringLiteral("en_GB")), ResolvedLanguage::chinese, "zh_Hans_GB", QLocale::Chinese, QLocale::SimplifiedHanScript},
        {QLocale(QStringLiteral("zh_CN")), ResolvedLanguage::english, "en_CN", QLocale::English, QLocale::LatinScript},
        {QLocale(QStringLiteral("de_AT")), ResolvedLanguage::english, "en_AT", QLocale::English, QLocale::LatinScript},
        {QLocale::c(), ResolvedLanguage::english, "en_US", QLocale::English, QLocale::LatinScript},
        {QLocale::c(), ResolvedLanguage::chinese, "zh_Hans_CN", QLocale::Chinese, QLocale::SimplifiedHanScript},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Localized::localeIdentifier(c.current, c.language), q(c.identifier));
        const QLocale chosen = Localized::locale(c.current, c.language);
        EXPECT_EQ(chosen.language(), c.expectedLanguage) << c.identifier;
        EXPECT_EQ(chosen.script(), c.expectedScript) << c.identifier;
    }
    // Where Qt has the combination, the region is kept.
    EXPECT_EQ(Localized::locale(QLocale(QStringLiteral("de_AT")), ResolvedLanguage::english).territory(), QLocale::Austria);

    // A system locale already in the wanted language is used as it is.
    for (const auto& [name, language] : {std::pair{"en_GB", ResolvedLanguage::english},
                                         std::pair{"zh_TW", ResolvedLanguage::chinese},
                                         std::pair{"en_AU", ResolvedLanguage::english}}) {
        const QLocale current{QString::fromLatin1(name)};
        EXPECT_EQ(Localized::locale(current, language), current) << name;
    }
}

namespace {

// The placeholders of a format as (argument index, kind), in the order English reads them,
// plus how many literal percent signs it holds.
struct Placeholders
{
    QList<QPair<int, QChar>> arguments;
    int percents = 0;
};

Placeholders placeholdersOf(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%(?:(\\d+)\\$)?(?:ll|l)?([@d%])"));
    Placeholders found;
    int sequential = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QChar kind = match.captured(2).at(0);
        if (kind == QLatin1Char('%')) {
            ++found.percents;
            continue;
        }
        const int index = match.hasCaptured(1) ? match.captured(1).toInt() - 1 : sequential++;
        found.arguments.append({index, kind});
    }
    std::sort(found.arguments.begin(), found.arguments.end());
    return found;
}

}  // namespace

TEST(LocalizationTable, PairsAreSoundAndEveryOneIsReachable)
{
    const auto table = englishTable();
    // Every listed key has its English now, with the six host rows and the app's own notices.
    EXPECT_GE(table.size(), 2149u);

    QSet<QString> keys;
    for (const EnglishPair& pair : table) {
        const QString key = pair.chinese.toString();
        const QString english = pair.english.toString();
        EXPECT_FALSE(key.isEmpty());
        EXPECT_FALSE(english.isEmpty()) << key.toStdString();
        EXPECT_FALSE(keys.contains(key)) << "duplicate key " << key.toStdString();
        keys.insert(key);

        // The twin takes the same arguments as its key, possibly in another order.
        const Placeholders inKey = placeholdersOf(key);
        const Placeholders inEnglish = placeholdersOf(english);
        EXPECT_EQ(inKey.arguments, inEnglish.arguments) << key.toStdString() << " / " << english.toStdString();
        EXPECT_EQ(inKey.percents, inEnglish.percents) << key.toStdString();
    }
    EXPECT_EQ(Localized::english().size(), keys.size());
    for (const EnglishPair& pair : table)
        EXPECT_EQ(Localized::english().value(pair.chinese.toString()), pair.english.toString());
}

TEST(LocalizationTable, ContextAndHostRows)
{
    const QHash<QString, QString>& english = Localized::english();
    const std::vector<std::pair<const char*, const char*>> contextRows = {
        {"连线|zoom bar", "Lines"}, {"画布|switch", "Canvas"},   {"常用|settings", "General"},
        {"撤回|edit", "Undo"},      {"次|one", "time"},          {"天前|one", "day ago"},
        {"笔记|floating card", "Note"}, {"天|one", "day"},      {"周连续|one", "week in a row"},
        {"张|one", "card"},
    };
    for (const auto& [key, twin] : contextRows)
        EXPECT_EQ(english.value(q(key)), q(twin)) << key;

    for (QStringView note : {KeyPageNotes::deepseek, KeyPageNotes::anthropic, KeyPageNotes::openai,
                             KeyPageNotes::moonshot, KeyPageNotes::zhipu, KeyPageNotes::tinyfish}) {
        const QString twin = english.value(note.toString());
        EXPECT_TRUE(twin.startsWith(QLatin1String("Get a key at ")) || twin.contains(QLatin1String("Sign up at ")))
            << note.toString().toStdString();
    }
}
