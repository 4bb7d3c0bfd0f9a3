// The time menu of a note's date or clock time: what it names, and what each choice records.
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "platform/Timestamp.h"
#include "tests/canvas/CanvasTestCards.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

struct TimeCorrection
{
    QUuid id;
    QString phrase;
    QString value;
    bool operator==(const TimeCorrection&) const = default;
};

QAction* timeMenuItem(const QMenu& menu, const char* name)
{
    return menu.findChild<QAction*>(QString::fromLatin1(name));
}

TEST(NativeCardViewTimeMenu, NamesThePhraseAndRecordsThePickedDayOrNoTime)
{
    VelmCard card = test::cardOf(CardKind::text, QStringLiteral("明天下午3点半开会"));
    card.createdAt = fromDateTime(QDateTime(QDate(2027, 3, 10), QTime(9, 0)));
    NativeCardView view(card);
    QList<TimeCorrection> corrections;
    view.callbacks.onCorrectTime = [&](QUuid id, QString phrase, QString value) {
        corrections.append({id, phrase, value});
    };

    std::unique_ptr<QMenu> menu(view.makeTimeMenu(QStringLiteral("明天下午3点半")));
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), L("「%@」", QStringLiteral("明天下午3点半")));
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    auto* calendar = menu->findChild<QCalendarWidget*>(QStringLiteral("timeMenuCalendar"));
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 3, 11)) << "the day after the card was written";

    calendar->setSelectedDate(QDate(2027, 3, 20));
    timeMenuItem(*menu, "timeMenuUseDate")->trigger();
    timeMenuItem(*menu, "timeMenuNotATime")->trigger();
    EXPECT_EQ(corrections, (QList<TimeCorrection>{
                               {card.id, QStringLiteral("明天下午3点半"), QStringLiteral("2027-03-20 15:30")},
                               {card.id, QStringLiteral("明天下午3点半"), QStringLiteral("not a time")},
                           }));

    std::unique_ptr<QMenu> byHand(view.makeTimeMenu(QStringLiteral("(set by hand)")));
    EXPECT_EQ(byHand->actions().first()->text(), L("手动设的时间"));
}

TEST(NativeCardViewTimeMenu, MenuOfAReleasedCardDoesNothing)
{
    auto view = std::make_unique<NativeCardView>(test::cardOf(CardKind::text, QStringLiteral("明天交")));
    int calls = 0;
    view->callbacks.onCorrectTime = [&calls](QUuid, QString, QString) { ++calls; };
    std::unique_ptr<QMenu> menu(view->makeTimeMenu(QStringLiteral("明天")));
    view.reset();
    timeMenuItem(*menu, "timeMenuUseDate")->trigger();
    timeMenuItem(*menu, "timeMenuNotATime")->trigger();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tivorel
