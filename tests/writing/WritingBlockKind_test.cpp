#include "tests/writing/WritingPrinters.h"
#include "writing/document/WritingBlockKind.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::K;

QByteArray compact(const WritingBlockKind& kind)
{
    return QJsonDocument(kind.toJson().toObject()).toJson(QJsonDocument::Compact);
}

std::optional<WritingBlockKind> read(const char* json, QString* error = nullptr)
{
    return WritingBlockKind::fromJson(QJsonDocument::fromJson(json).object(), error);
}

TEST(WritingBlockKindJson, WritesAndReadsEveryCase)
{
    const QList<std::pair<WritingBlockKind, QByteArray>> cases = {
        {K::title(), R"({"title":{}})"},
        {K::heading(2), R"({"heading":{"_0":2}})"},
        {K::bulletedList(), R"({"bulletedList":{}})"},
        {K::numberedList(), R"({"numberedList":{}})"},
        {K::numberedList(2024), R"({"numberedList":{"start":2024}})"},
        {K::todo(true), R"({"todo":{"checked":true}})"},
        {K::todo(false), R"({"todo":{"checked":false}})"},
        {K::quote(), R"({"quote":{}})"},
        {K::callout(), R"({"callout":{}})"},
        {K::callout(CalloutStyle::alert(CalloutStyle::Alert::warning)), R"({"callout":{"style":{"alert":{"_0":"warning"}}}})"},
        {K::divider(), R"({"divider":{}})"},
        {K::code(), R"({"code":{}})"},
        {K::code(u"sql"_qs), R"({"code":{"language":"sql"}})"},
        {K::table(), R"({"table":{}})"},
        {K::paragraph(), R"({"paragraph":{}})"},
    };
    for (const auto& [kind, json] : cases) {
        SCOPED_TRACE(json.toStdString());
        EXPECT_EQ(compact(kind), json);
        EXPECT_EQ(read(json), kind);
    }
}

TEST(WritingBlockKindJson, ReadingRules)
{
    QString error;
    EXPECT_FALSE(read("{}", &error));
    EXPECT_EQ(error, u"Invalid number of keys found, expected one."_qs);
    EXPECT_FALSE(read(R"({"quote":{},"divider":{}})", &error));
    EXPECT_EQ(error, u"Invalid number of keys found, expected one."_qs);
    EXPECT_EQ(read(R"({"quote":{},"extra":1})"), K::quote());
    EXPECT_FALSE(read(R"({"heading":{}})"));
    EXPECT_FALSE(read(R"({"heading":{"_0":"2"}})"));
    EXPECT_FALSE(read(R"({"todo":{}})"));
    EXPECT_EQ(read(R"({"code":{"language":null}})"), K::code());
    EXPECT_EQ(read(R"({"callout":{"style":null}})"), K::callout());
    EXPECT_FALSE(read(R"({"callout":{"style":{"alert":{"_0":"loud"}}}})"));
    EXPECT_EQ(read(R"({"numberedList":{"start":null}})"), K::numberedList());
    EXPECT_FALSE(read(R"({"numberedList":{"start":"7"}})"));
    EXPECT_FALSE(read(R"({"numberedList":{"start":1.5}})"));
    EXPECT_FALSE(read(R"({"numberedList":{"start":-1}})"));
}

TEST(WritingBlockKind, SameTurnIgnoresTickAndStyleOnly)
{
    EXPECT_TRUE(K::heading(1).isSameTurn(K::heading(1)));
    EXPECT_FALSE(K::heading(1).isSameTurn(K::heading(2)));
    EXPECT_TRUE(K::todo(true).isSameTurn(K::todo(false)));
    EXPECT_FALSE(K::todo(true) == K::todo(false));
    EXPECT_TRUE(K::numberedList(2024).isSameTurn(K::numberedList()));
    EXPECT_FALSE(K::numberedList(2024) == K::numberedList());
    EXPECT_TRUE(K::callout(CalloutStyle::emoji(u"🔥"_qs)).isSameTurn(K::callout()));
    EXPECT_FALSE(K::code(u"sql"_qs).isSameTurn(K::code()));
    EXPECT_FALSE(K::quote().isSameTurn(K::callout()));

    const auto& choices = WritingBlockKind::turnIntoChoices();
    ASSERT_EQ(choices.size(), 9);
    EXPECT_EQ(choices[6].kind, K::todo(false));
    EXPECT_EQ(choices[8].symbol, u"lightbulb"_qs);
}

TEST(WritingBlockKind, FenceLanguage)
{
    const QList<std::pair<QString, std::optional<QString>>> cases = {
        {u"```mermaid"_qs, u"mermaid"_qs}, {u"``` sql {linenos}"_qs, u"sql"_qs}, {u"````json"_qs, u"json"_qs},
        {u"```"_qs, std::nullopt},          {u"```   "_qs, std::nullopt},     {u"```{x}"_qs, u"x}"_qs},
    };
    for (const auto& [fence, language] : cases)
        EXPECT_EQ(WritingBlockKind::languageInFence(fence), language) << fence.toStdString();
}

}  // namespace
}  // namespace tivorel
