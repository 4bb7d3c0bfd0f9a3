#include "store/records/StoreRecords.h"

#include "store/records/ImportedOrigin.h"
#include "store/records/InstructionState.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(Toast, EveryToastIsItsOwnValue)
{
    const QUuid card = QUuid::createUuid();
    const Toast a{.text = QStringLiteral("已添加"), .actionTitle = QStringLiteral("查看"), .cardID = card};
    const Toast b{.text = QStringLiteral("已添加"), .actionTitle = QStringLiteral("查看"), .cardID = card};
    EXPECT_NE(a, b);
    EXPECT_EQ(a, a);
}

TEST(Toast, ButtonsFollowWhatTheToastCarries)
{
    using B = Toast::Button;
    const QUuid id = QUuid::createUuid();
    struct Case
    {
        const char* name;
        Toast toast;
        QList<B> buttons;
    };
    const std::vector<Case> cases = {
        {"text only", Toast{.text = QStringLiteral("t")}, {}},
        {"Later without a card", Toast{.actionTitle = QStringLiteral("稍后"), .opensLater = true}, {B::openLater}},
        {"Later wins over a card", Toast{.actionTitle = QStringLiteral("稍后"), .cardID = id, .opensLater = true}, {B::openLater}},
        {"card without a title", Toast{.cardID = id}, {}},
        {"card with a title", Toast{.actionTitle = QStringLiteral("查看"), .cardID = id}, {B::revealCard}},
        {"two undos", Toast{.undoCardID = id, .undoEchoID = id}, {B::undoEcho, B::undoAddedCard}},
        {"all three undos", Toast{.undoCardID = id, .undoEchoID = id, .undoSwapBack = SwapBack{.card = id}},
         {B::undoEcho, B::undoSwapBack, B::undoAddedCard}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.toast.buttons(), c.buttons);
    }
}

TEST(CardFocusRequest, AskingTwiceForTheSameCardIsTwoRequests)
{
    const QUuid card = QUuid::createUuid();
    const auto first = CardFocusRequest::following(std::nullopt, card);
    const auto second = CardFocusRequest::following(first, card);
    EXPECT_EQ(first.token, 1);
    EXPECT_EQ(second.token, 2);
    EXPECT_NE(first, second);
    EXPECT_FALSE(second.toLeftOpen || second.flies);
}

TEST(ImportedOriginJson, RequiredKeysAndOptionalFlags)
{
    const QJsonObject bare{{QStringLiteral("author"), QString()},
                           {QStringLiteral("isTemplate"), false},
                           {QStringLiteral("exampleCardIDs"), QJsonArray()}};
    const auto origin = ImportedOrigin::fromJson(bare);
    ASSERT_TRUE(origin);
    EXPECT_FALSE(origin->recovered);
    EXPECT_FALSE(origin->isCollection);
    EXPECT_EQ(origin->toJson(), bare);

    QJsonObject noExamples = bare;
    noExamples.remove(QStringLiteral("exampleCardIDs"));
    EXPECT_FALSE(ImportedOrigin::fromJson(noExamples));
    QJsonObject badFlag = bare;
    badFlag.insert(QStringLiteral("recovered"), QStringLiteral("yes"));
    EXPECT_FALSE(ImportedOrigin::fromJson(badFlag));
}

TEST(StoredTexts, MatchExactlyAndCaseSensitively)
{
    EXPECT_EQ(fromRawValue<InstructionState>(u"done"), InstructionState::done);
    EXPECT_FALSE(fromRawValue<InstructionState>(u"Done"));
    EXPECT_EQ(rawValue(InstructionState::needsInput), QStringLiteral("needsInput"));
    EXPECT_EQ(allCases<InstructionState>().size(), 6);
}

}  // namespace
}  // namespace tivorel
