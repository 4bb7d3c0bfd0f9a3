#include "tests/writing/WritingPrinters.h"
#include "writing/document/CalloutStyle.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Alert = CalloutStyle::Alert;

TEST(CalloutStyle, ReadsHeaders)
{
    struct Case {
        QString afterQuote;
        std::optional<std::optional<CalloutStyle>> style;  // outer empty: no header
        QString text;
    };
    const QList<Case> cases = {
        {u"[!NOTE] Read me"_qs, CalloutStyle::alert(Alert::note), u"Read me"_qs},
        {u"[!warning]- Careful"_qs, CalloutStyle::alert(Alert::warning), u"Careful"_qs},
        {u"[!tip]+x"_qs, CalloutStyle::alert(Alert::tip), u"x"_qs},
        {u"[!danger] x"_qs, CalloutStyle::alert(Alert::caution), u"x"_qs},
        {u"[!Info] x"_qs, CalloutStyle::alert(Alert::note), u"x"_qs},
        {u"[!question]  two spaces"_qs, CalloutStyle::alert(Alert::warning), u" two spaces"_qs},
        {u"[!foo] x"_qs, std::nullopt, {}},
        {u"[!note x"_qs, std::nullopt, {}},
        {u"💡 Idea"_qs, std::optional<CalloutStyle>(), u"Idea"_qs},
        {u"⚠️ Careful"_qs, CalloutStyle::emoji(u"⚠️"_qs), u"Careful"_qs},
        {u"👩‍💻 Code"_qs, CalloutStyle::emoji(u"👩‍💻"_qs), u"Code"_qs},
        {u"⚠ Careful"_qs, std::nullopt, {}},
        {u"🔥Hot"_qs, std::nullopt, {}},
        {u"💡"_qs, std::nullopt, {}},
        {u""_qs, std::nullopt, {}},
        {u"1 one"_qs, std::nullopt, {}},
        {u"# x"_qs, std::nullopt, {}},
        {u"a b"_qs, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afterQuote.toStdString());
        const auto header = CalloutStyle::read(c.afterQuote);
        ASSERT_EQ(header.has_value(), c.style.has_value());
        if (!header)
            continue;
        EXPECT_EQ(header->style, *c.style);
        EXPECT_EQ(header->text, c.text);
    }
}

TEST(CalloutStyle, EqualityAndHashing)
{
    EXPECT_EQ(CalloutStyle::emoji(u"🔥"_qs), CalloutStyle::emoji(u"🔥"_qs));
    EXPECT_EQ(qHash(CalloutStyle::emoji(u"🔥"_qs)), qHash(CalloutStyle::emoji(u"🔥"_qs)));
    EXPECT_NE(CalloutStyle::emoji(u"note"_qs), CalloutStyle::alert(Alert::note));
    QSet<CalloutStyle> set{CalloutStyle::alert(Alert::tip), CalloutStyle::alert(Alert::tip), CalloutStyle::emoji(u"tip"_qs)};
    EXPECT_EQ(set.size(), 2);
}

TEST(CalloutStyle, JsonForm)
{
    const auto json = [](const CalloutStyle& style) { return QJsonDocument(style.toJson().toObject()).toJson(QJsonDocument::Compact); };
    EXPECT_EQ(json(CalloutStyle::alert(Alert::warning)), R"({"alert":{"_0":"warning"}})");
    EXPECT_EQ(json(CalloutStyle::emoji(u"⚠️"_qs)), QString(u"{\"emoji\":{\"_0\":\"⚠️\"}}"_qs).toUtf8());

    const auto read = [](const char* text, QString* error = nullptr) {
        return CalloutStyle::fromJson(QJsonDocument::fromJson(text).object(), error);
    };
    EXPECT_EQ(read(R"({"alert":{"_0":"caution"},"other":1})"), CalloutStyle::alert(Alert::caution));
    EXPECT_EQ(read(R"({"emoji":{"_0":"🔥"}})"), CalloutStyle::emoji(u"🔥"_qs));
    QString error;
    EXPECT_FALSE(read(R"({})", &error));
    EXPECT_EQ(error, u"Invalid number of keys found, expected one."_qs);
    EXPECT_FALSE(read(R"({"alert":{"_0":"note"},"emoji":{"_0":"x"}})", &error));
    EXPECT_EQ(error, u"Invalid number of keys found, expected one."_qs);
    EXPECT_FALSE(read(R"({"alert":{}})"));
    EXPECT_FALSE(read(R"({"alert":{"_0":"NOTE"}})"));
    EXPECT_EQ(CalloutStyle::alertToJson(Alert::tip), QJsonValue(u"tip"_qs));
}

}  // namespace
}  // namespace tivorel
