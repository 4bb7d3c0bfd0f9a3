// The time menu of a note: a date or clock time the note's words name can be put on another
// day, or declared no time at all. The choice is kept in the card's recorded times.
#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/TimeMenuChoice.h"
#include "platform/Clock.h"
#include "platform/Timestamp.h"
#include "relations/TimeRecognizer.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

namespace tivorel {

QMenu* NativeCardView::makeTimeMenu(const QString& phrase)
{
    auto* menu = new QMenu();
    menu->setObjectName(QStringLiteral("timeMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool byHand = phrase == TimeRecognizer::setByHandKey;
    menu->addAction(byHand ? L("手动设的时间") : L("「%@」", phrase))->setEnabled(false);

    const QDateTime createdAt = toDateTime(m_card.createdAt);
    auto* holder = new QWidget(menu);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(12, 4, 12, 4);
    auto* calendar = new QCalendarWidget(holder);
    calendar->setObjectName(QStringLiteral("timeMenuCalendar"));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setSelectedDate(TimeMenuChoice::shownDay(m_card.body, phrase, createdAt, Clock::nowDateTime()));
    layout->addWidget(calendar);
    auto* pick = new QWidgetAction(menu);
    pick->setDefaultWidget(holder);
    menu->addAction(pick);

    // The menu may outlive the card's view; then its items do nothing.
    const QPointer<NativeCardView> self(this);
    const QUuid id = m_card.id;
    const QPointer<QCalendarWidget> picker(calendar);
    QAction* useDate = menu->addAction(QIcon::fromTheme(QStringLiteral("x-office-calendar")), L("改成这一天"));
    useDate->setObjectName(QStringLiteral("timeMenuUseDate"));
    QObject::connect(useDate, &QAction::triggered, menu, [self, id, phrase, picker] {
        if (!self || !picker || !self->callbacks.onCorrectTime)
            return;
        const VelmCard& card = self->card();
        self->callbacks.onCorrectTime(
            id, phrase,
            TimeMenuChoice::pickedValue(picker->selectedDate(), card.body, phrase, toDateTime(card.createdAt)));
    });
    menu->addSeparator();
    QAction* notATime = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-clear")), L("不是时间"));
    notATime->setObjectName(QStringLiteral("timeMenuNotATime"));
    QObject::connect(notATime, &QAction::triggered, menu, [self, id, phrase] {
        if (self && self->callbacks.onCorrectTime)
            self->callbacks.onCorrectTime(id, phrase, TimeRecognizer::notATime);
    });
    return menu;
}

void NativeCardView::showTimeMenu(const QString& phrase, QPointF pointInCard)
{
    const std::optional<QPoint> at = screenPointOf(pointInCard);
    if (!at)
        return;
    makeTimeMenu(phrase)->popup(*at);
}

}  // namespace tivorel
