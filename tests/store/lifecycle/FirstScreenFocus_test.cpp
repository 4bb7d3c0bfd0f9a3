#include "store/lifecycle/FirstScreenFocus.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

VelmCard cardAt(double x, double y, double width = 260, double height = 200)
{
    return VelmCard{.kind = CardKind::text, .createdAt = 1, .x = x, .y = y, .width = width, .height = height};
}

AISuggestedCluster groupOf(const QList<QUuid>& ids)
{
    AISuggestedCluster group;
    group.cardIDs = ids;
    return group;
}

TEST(FirstScreenFocus, GuidesAndTheFirstGroupWithoutGuidesAreFramed)
{
    const VelmCard guide = cardAt(100, 100);
    const VelmCard first = cardAt(500, 100, 100, 100);
    const VelmCard second = cardAt(900, 900, 100, 100);
    const QList<VelmCard> cards{guide, first, second};
    const QUuid absent = QUuid::createUuid();
    struct Case
    {
        const char* name;
        QList<AISuggestedCluster> groups;
        QSet<QUuid> guides;
        std::optional<QRectF> expected;
    };
    const QList<Case> cases{
        {"no guides", {groupOf({first.id})}, {}, std::nullopt},
        {"a guide alone", {}, {guide.id}, QRectF(100, 100, 260, 200)},
        {"a grouped guide gets its group's box", {groupOf({guide.id})}, {guide.id}, QRectF(80, 46, 300, 274)},
        {"the group holding a guide is skipped for the next one",
         {groupOf({guide.id}), groupOf({absent}), groupOf({}), groupOf({first.id})},
         {guide.id},
         QRectF(80, 46, 600 + 20 - 80, 320 - 46)},
        {"guides that name no card and no group", {groupOf({absent})}, {absent}, std::nullopt},
        {"guides that name no card with a group", {groupOf({second.id})}, {absent}, QRectF(880, 846, 140, 174)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstScreenFocus::firstScreenFocus(cards, c.groups, c.guides), c.expected) << c.name;
    EXPECT_EQ(FirstScreenFocus::assumedCanvasSize, QSizeF(1040, 700));
}

}  // namespace
}  // namespace tivorel
