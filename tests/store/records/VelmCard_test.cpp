#include "store/records/VelmCard.h"

#include "store/json/JsonCodec.h"
#include "tests/store/records/RecordTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tivorel {
namespace {
using test::with;
using test::without;

using test::parseJson;

// The smallest card a file can hold: the eleven required keys.
QJsonObject requiredKeys()
{
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")},
        {QStringLiteral("kind"), QStringLiteral("text")},
        {QStringLiteral("title"), QString()},
        {QStringLiteral("body"), QStringLiteral("hello")},
        {QStringLiteral("source"), QString()},
        {QStringLiteral("tags"), QJsonArray()},
        {QStringLiteral("createdAt"), 789000000.5},
        {QStringLiteral("x"), 10},
        {QStringLiteral("y"), 20},
        {QStringLiteral("width"), 300},
        {QStringLiteral("height"), 170},
    };
}

TEST(VelmCardJson, EveryFieldRoundTripsValueForValue)
{
    const QJsonValue golden = parseJson(test::testData(QStringLiteral("velm-every-field.json")));
    ASSERT_TRUE(golden.isArray());
    QList<VelmCard> cards;
    JsonError error;
    ASSERT_TRUE(json::read(golden, cards, error)) << error.description().toStdString();
    ASSERT_EQ(cards.size(), 2);

    // The first card sets every one of the 75 fields, so each one is written back.
    EXPECT_EQ(cards[0].toJson().size(), 75);
    EXPECT_EQ(cards[0].syncRev, 9007199254740993LL);  // above 2^53: kept as an integer
    EXPECT_EQ(cards[0].fileBookmarkData, QByteArray::fromHex("0001020304 05ff"));
    EXPECT_EQ(cards[0].workingWindowFrame, QRectF(10, 20, 300, 200));

    const QJsonValue written = json::write(cards, error);
    ASSERT_FALSE(error.isSet()) << error.description().toStdString();
    EXPECT_EQ(written, golden);

    QList<VelmCard> again;
    ASSERT_TRUE(json::read(written, again, error));
    EXPECT_EQ(again, cards);
}

TEST(VelmCardJson, RequiredOnlyCardWritesExactlyTheElevenKeys)
{
    const auto card = VelmCard::fromJson(requiredKeys());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->toJson(), requiredKeys());
}

TEST(VelmCardJson, ReadingCases)
{
    struct Case
    {
        const char* name;
        QJsonObject input;
        bool reads;
        const char* errorPath;  // where a failure is reported
    };
    const QString someID = QStringLiteral("11111111-2222-4333-8444-555555555555");
    const std::vector<Case> cases = {
        {"required only", requiredKeys(), true, ""},
        {"missing height", without(requiredKeys(), QStringLiteral("height")), false, "height"},
        {"null title", with(requiredKeys(), QStringLiteral("title"), QJsonValue::Null), false, "title"},
        {"width as text", with(requiredKeys(), QStringLiteral("width"), QStringLiteral("300")), false, "width"},
        {"lower-case id", with(requiredKeys(), QStringLiteral("id"), someID.toLower()), true, ""},
        {"braced id", with(requiredKeys(), QStringLiteral("id"), QString(u'{' + someID + u'}')), false, "id"},
        {"null editedAt", with(requiredKeys(), QStringLiteral("editedAt"), QJsonValue::Null), true, ""},
        {"unknown key", with(requiredKeys(), QStringLiteral("colour"), 3), true, ""},
        {"colorIndex with a fraction", with(requiredKeys(), QStringLiteral("colorIndex"), 1.5), false, "colorIndex"},
        {"pinnedTab as number", with(requiredKeys(), QStringLiteral("pinnedTab"), 1), false, "pinnedTab"},
        {"boardID not an id", with(requiredKeys(), QStringLiteral("boardID"), QStringLiteral("inbox")), false, "boardID"},
        {"bad Base64", with(requiredKeys(), QStringLiteral("fileBookmarkData"), QStringLiteral("**")), false, "fileBookmarkData"},
        {"frame with three numbers",
         with(requiredKeys(), QStringLiteral("workingWindowFrame"), QJsonArray{QJsonArray{1, 2, 3}, QJsonArray{4, 5}}),
         false, "workingWindowFrame[0]"},
        {"link visit without url",
         with(requiredKeys(), QStringLiteral("linkHistory"),
              QJsonArray{QJsonObject{{QStringLiteral("id"), someID}, {QStringLiteral("visitedAt"), 1}}}),
         false, "linkHistory[0].url"},
        {"block kind with two keys",
         with(requiredKeys(), QStringLiteral("linkedSourceBlockKinds"),
              QJsonArray{QJsonObject{{QStringLiteral("quote"), QJsonObject()}, {QStringLiteral("divider"), QJsonObject()}}}),
         false, "linkedSourceBlockKinds[0]"},
        // A newer version may add cases: an unknown text in an optional enumeration reads as
        // unset rather than making the card unreadable. A wrong type still fails.
        {"role from a newer version", with(requiredKeys(), QStringLiteral("role"), QStringLiteral("hypothesis")), true, ""},
        {"role as number", with(requiredKeys(), QStringLiteral("role"), 2), false, "role"},
        {"unknown access result in a visit",
         with(requiredKeys(), QStringLiteral("linkHistory"),
              QJsonArray{QJsonObject{{QStringLiteral("id"), someID},
                                     {QStringLiteral("url"), QStringLiteral("u")},
                                     {QStringLiteral("visitedAt"), 1},
                                     {QStringLiteral("accessResult"), QStringLiteral("paywalled")}}}),
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonError error;
        const auto card = VelmCard::fromJson(c.input, &error);
        EXPECT_EQ(card.has_value(), c.reads) << error.description().toStdString();
        if (!c.reads) {
            EXPECT_EQ(error.path().toStdString(), c.errorPath);
        }
    }
}

TEST(VelmCardJson, KindsReadOlderNamesAndWriteTheCurrentOnes)
{
    const std::vector<std::pair<QString, std::optional<CardKind>>> cases = {
        {QStringLiteral("text"), CardKind::text},   {QStringLiteral("link"), CardKind::link},
        {QStringLiteral("image"), CardKind::image}, {QStringLiteral("file"), CardKind::file},
        {QStringLiteral("文字"), CardKind::text},   {QStringLiteral("链接"), CardKind::link},
        {QStringLiteral("图片"), CardKind::image},  {QStringLiteral("文件"), CardKind::file},
        {QStringLiteral("Text"), std::nullopt},     {QStringLiteral("note"), std::nullopt},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored.toStdString());
        JsonError error;
        const auto card = VelmCard::fromJson(with(requiredKeys(), QStringLiteral("kind"), stored), &error);
        ASSERT_EQ(card.has_value(), expected.has_value());
        if (!card) {
            EXPECT_EQ(error.message(), QStringLiteral("unknown card kind ") + stored);
            continue;
        }
        EXPECT_EQ(card->kind, *expected);
        EXPECT_EQ(card->toJson().value(QStringLiteral("kind")).toString(), rawValue(*expected));
    }
    // Making a kind from a raw value takes only the current names.
    EXPECT_FALSE(fromRawValue<CardKind>(u"文字"));
}

TEST(VelmCardJson, SetFalseAndAbsentAreDifferentCards)
{
    VelmCard absent = *VelmCard::fromJson(requiredKeys());
    VelmCard setFalse = absent;
    setFalse.pinnedTab = false;
    EXPECT_NE(absent, setFalse);
    EXPECT_FALSE(absent.toJson().contains(QStringLiteral("pinnedTab")));
    EXPECT_EQ(setFalse.toJson().value(QStringLiteral("pinnedTab")), QJsonValue(false));

    VelmCard touched = absent;
    touched.fileModifiedAt = 1;
    EXPECT_NE(absent, touched);
}

TEST(VelmCardJson, WritesIdsUpperCaseAndFramesAsNestedPairs)
{
    VelmCard card = *VelmCard::fromJson(
        with(requiredKeys(), QStringLiteral("id"), QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
    card.workingWindowFrame = QRectF(10, 20, 300, 200);
    const QJsonObject json = card.toJson();
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(QJsonDocument(json.value(QStringLiteral("workingWindowFrame")).toArray()).toJson(QJsonDocument::Compact),
              QByteArray("[[10,20],[300,200]]"));
}

TEST(VelmCardJson, NonFiniteNumberFailsTheWriteAndNamesTheKey)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double value : bad) {
        VelmCard card;
        card.imageOffsetX = value;
        EXPECT_FALSE(card.hasOnlyFiniteNumbers());
        JsonError error;
        card.toJson(&error);
        ASSERT_TRUE(error.isSet());
        EXPECT_EQ(error.path(), QStringLiteral("imageOffsetX"));
    }
    VelmCard visited;
    visited.linkHistory = QList<LinkVisit>{LinkVisit{.url = QStringLiteral("u")}, LinkVisit{.url = QStringLiteral("v")}};
    (*visited.linkHistory)[1].visitedAt = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(visited.hasOnlyFiniteNumbers());
    JsonError error;
    json::write(QList<VelmCard>{VelmCard{}, visited}, error);
    EXPECT_EQ(error.path(), QStringLiteral("[1].linkHistory[1].visitedAt"));
}

TEST(VelmCard, LastTouchedTakesTheLatestOfVisitsEditsAndCreation)
{
    const Timestamp t1 = 100, t2 = 200, t3 = 300;
    struct Case
    {
        const char* name;
        std::optional<Timestamp> edited;
        QList<Timestamp> visits;
        Timestamp expected;
    };
    const std::vector<Case> cases = {
        {"created only", std::nullopt, {}, t1},
        {"edited", t2, {}, t2},
        {"visited after the edit", t2, {t3, t1}, t3},
        {"visited before the edit", t3, {t2}, t3},
        {"visited, never edited", std::nullopt, {t2}, t2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelmCard card{.createdAt = t1, .editedAt = c.edited};
        if (!c.visits.isEmpty()) {
            card.linkHistory = QList<LinkVisit>();
            for (Timestamp at : c.visits)
                card.linkHistory->append(LinkVisit{.url = QStringLiteral("u"), .visitedAt = at});
        }
        EXPECT_EQ(card.lastTouched(), c.expected);
    }
}

TEST(VelmCard, NewCardsGetTheirOwnIdentity)
{
    const VelmCard a;
    const VelmCard b;
    EXPECT_NE(a.id, b.id);
    EXPECT_FALSE(a.id.isNull());
}

}  // namespace
}  // namespace tivorel
