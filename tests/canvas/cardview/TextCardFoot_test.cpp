#include "canvas/cardview/faces/TextCardFoot.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/TimeLabelChip.h"

#include <QFontMetricsF>

#include <cmath>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

const TimeLabel kTomorrow{QStringLiteral("明天 15:00"), TimeLabel::Level::soon, QStringLiteral("明天下午三点")};
const QString kDate = QStringLiteral("3月5日");
const QStringList kLongTag = {QStringLiteral("averyveryverylongtagname")};

double labelWidth()
{
    return TimeLabelChip::width(kTomorrow, false);
}

double dateWidth()
{
    return std::ceil(QFontMetricsF(TextCardFoot::rightFont()).horizontalAdvance(kDate));
}

double tagWidth()
{
    return TextCardFaceStyle::chips(kLongTag, 10000).value(0).width;
}

TEST(TextCardFoot, CrowdedFootsGiveWayInOrder)
{
    const QString threeMore = L(QStringLiteral("还有 %d 项"), 3);
    struct Case {
        const char* name;
        TextCardFoot::Input input;
        QString right;
        int chips;
        std::optional<double> label;  // the drawn label's width
    };
    const Case cases[] = {
        {"room for everything", {.width = 400, .date = kDate, .tags = {QStringLiteral("work")}, .label = kTomorrow},
         kDate, 1, labelWidth()},
        {"rows left out are counted instead of the date", {.width = 400, .hidden = 3, .date = kDate}, threeMore, 0,
         std::nullopt},
        {"the add row in the foot keeps the count but no label or tags",
         {.width = 400, .hidden = 3, .leavesLeft = true, .date = kDate, .tags = {QStringLiteral("work")}, .label = kTomorrow},
         threeMore, 0, std::nullopt},
        {"the add row in the foot without rows left out hides the date",
         {.width = 400, .leavesLeft = true, .date = kDate}, QString(), 0, std::nullopt},
        {"a tag that fits only without the date takes the line",
         {.width = tagWidth() + 5, .date = kDate, .tags = kLongTag}, QString(), 1, std::nullopt},
        {"a tag that fits nowhere still drops the date", {.width = tagWidth() - 5, .date = kDate, .tags = kLongTag},
         QString(), 0, std::nullopt},
        {"rows left out, a label and tags that fit nowhere drop the count too",
         {.width = labelWidth() + 20, .hidden = 3, .tags = kLongTag, .label = kTomorrow}, QString(), 0, labelWidth()},
        {"rows left out and a label without tags keep the count",
         {.width = labelWidth() + 20, .hidden = 3, .label = kTomorrow}, threeMore, 0, labelWidth()},
        {"too narrow for the label's words shows its clock", {.width = labelWidth() - 1, .label = kTomorrow}, QString(), 0,
         TimeLabelChip::iconOnlyWidth},
        {"too narrow for the clock shows no label", {.width = TimeLabelChip::iconOnlyWidth - 1, .label = kTomorrow},
         QString(), 0, std::nullopt},
    };
    ASSERT_GT(dateWidth(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextCardFoot::Plan plan = TextCardFoot::plan(c.input);
        EXPECT_EQ(plan.right, c.right);
        EXPECT_EQ(plan.chips.size(), c.chips);
        EXPECT_EQ(plan.label.has_value(), c.label.has_value());
        if (c.label) {
            EXPECT_EQ(plan.labelWidth, *c.label);
            EXPECT_EQ(plan.iconOnly, *c.label == TimeLabelChip::iconOnlyWidth);
            EXPECT_EQ(plan.chipsStart, *c.label + 6) << "chips start after the label";
        } else {
            EXPECT_EQ(plan.chipsStart, 0);
        }
        if (!plan.right.isEmpty())
            EXPECT_GT(plan.rightWidth, 0);
    }
}

TEST(TextCardFoot, ChipsNeverRunIntoTheLabelOrTheDate)
{
    const QStringList tags = {QStringLiteral("work"), QStringLiteral("family"), QStringLiteral("garden")};
    for (double width = 40; width <= 400; width += 7) {
        SCOPED_TRACE(width);
        const TextCardFoot::Plan plan =
            TextCardFoot::plan({.width = width, .date = kDate, .tags = tags, .label = kTomorrow});
        if (plan.chips.isEmpty())
            continue;
        double right = plan.chipsStart;
        for (const TextCardFaceStyle::Chip& chip : plan.chips)
            right += chip.width + TextCardFaceStyle::chipGap;
        right -= TextCardFaceStyle::chipGap;
        const double limit = plan.right.isEmpty() ? width : width - plan.rightWidth;
        EXPECT_LE(right, limit);
    }
}

}  // namespace
}  // namespace tivorel
