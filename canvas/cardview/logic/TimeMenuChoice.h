#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace tivorel::TimeMenuChoice {

// The day the time menu of a phrase opens on: the day recorded for the phrase when that reads
// as a date, else the day the phrase names as read when the card was made (so "tomorrow" on
// an old card is the day after it was written), else today.
QDate shownDay(const QString& body, const QString& phrase, const QDateTime& createdAt, const QDateTime& now,
               const QTimeZone& zone = QTimeZone::systemTimeZone());

// The value recorded when the person picks a day for a phrase: the day, followed by the clock
// time the phrase names, when it names one, so changing the day keeps the hour.
QString pickedValue(const QDate& picked, const QString& body, const QString& phrase, const QDateTime& createdAt,
                    const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace tivorel::TimeMenuChoice
