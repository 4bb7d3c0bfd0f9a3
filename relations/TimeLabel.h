#pragma once

#include "relations/TimeRecognizer.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tivorel {

// The chip at the foot of a text card that names the card's next time ("明天 15:00"),
// coloured by how near it is.
struct TimeLabel
{
    enum class Level { normal, soon, passed };

    QString text;
    Level level = Level::normal;
    QString source;  // the words of the time it shows, as recognised in the text

    bool operator==(const TimeLabel&) const = default;

    // The first time not yet passed (a day without a clock lasts all day), else the latest
    // time as passed; none without times.
    static std::optional<TimeLabel> make(const QList<TimeRecognizer::RecognizedTime>& times, const QDateTime& now,
                                         const QTimeZone& zone = QTimeZone::systemTimeZone());
    // "今天", "明天", a weekday, "下周五" or a date, then the clock when there is one.
    static QString describe(const TimeRecognizer::RecognizedTime& time, const QDateTime& now,
                            const QTimeZone& zone = QTimeZone::systemTimeZone());

    static constexpr double height = 18;
    struct Colors
    {
        QColor fill;
        QColor ink;
    };
    Colors colors(bool dark) const;
};

}  // namespace tivorel
