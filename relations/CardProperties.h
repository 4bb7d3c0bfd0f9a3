#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace tivorel::CardProperties {

// A card text split into its property header (the front matter between two "---" lines at
// the very top, both lines included) and the words after it. A text without a closed header
// gives an empty header and the whole text.
struct Split
{
    QString header;
    QString words;
};
Split split(const QString& text);

// The map of a card's times: time key -> stored date string.
using Times = QMap<QString, QString>;

// The status property normalised to "todo", "doing" or "done" (the Chinese values "待办",
// "进行中" and "完成" are accepted), or none.
std::optional<QString> status(const QString& text);
// The times property: indented "key: date" lines under "times:".
Times times(const QString& text);
// Whether the property header carries "pinned: true".
bool pinned(const QString& text);
// The text with status and times written into the header, or removed where absent (an
// empty map removes the times); other properties and the words stay. A header left with
// no property is dropped.
QString setting(const std::optional<QString>& status, const std::optional<Times>& times, const QString& text);
QString settingPinned(bool pinned, const QString& text);
// The relative times the text mentions ("明天", "next Friday") that its times property does not
// hold yet, each fixed to the date it means as of `now`.
Times relativePins(const QString& text, const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace tivorel::CardProperties
