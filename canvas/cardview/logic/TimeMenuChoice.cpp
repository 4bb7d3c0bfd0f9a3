#include "canvas/cardview/logic/TimeMenuChoice.h"

#include "relations/CardProperties.h"
#include "relations/TimeRecognizer.h"

#include <optional>

namespace tivorel::TimeMenuChoice {

namespace {

std::optional<TimeRecognizer::RecognizedTime> recognized(const QString& body, const QString& phrase,
                                                          const QDateTime& createdAt, const QTimeZone& zone)
{
    for (const TimeRecognizer::RecognizedTime& time :
         TimeRecognizer::times(body, CardProperties::times(body), createdAt, zone))
        if (time.text == phrase)
            return time;
    return std::nullopt;
}

}  // namespace

QDate shownDay(const QString& body, const QString& phrase, const QDateTime& createdAt, const QDateTime& now,
               const QTimeZone& zone)
{
    const CardProperties::Times recorded = CardProperties::times(body);
    if (const auto value = recorded.constFind(phrase); value != recorded.constEnd())
        if (const auto date = TimeRecognizer::recordedDate(*value, zone))
            return date->first.toTimeZone(zone).date();
    if (const auto time = recognized(body, phrase, createdAt, zone))
        return time->date.toTimeZone(zone).date();
    return now.toTimeZone(zone).date();
}

QString pickedValue(const QDate& picked, const QString& body, const QString& phrase, const QDateTime& createdAt,
                    const QTimeZone& zone)
{
    QString value = QString::asprintf("%04d-%02d-%02d", picked.year(), picked.month(), picked.day());
    if (const auto time = recognized(body, phrase, createdAt, zone); time && time->hasClock) {
        const QTime clock = time->date.toTimeZone(zone).time();
        value += QString::asprintf(" %02d:%02d", clock.hour(), clock.minute());
    }
    return value;
}

}  // namespace tivorel::TimeMenuChoice
