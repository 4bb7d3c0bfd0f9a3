#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace tivorel::CardProperties {

// A card text split into its property block (an optional byte-order mark, then the lines
// between two "---" lines at the very top, both included, with their own line ends) and the
// words after it: block followed by words is the text, character for character. A text
// without a closed block gives an empty block and the whole text.
struct Split
{
    QString header;
    QString words;
};
Split split(const QString& text);

// What an editor shows of a card text: the person's own properties and the words. The lines
// of the keys the application writes or outside agents leave (status, times, pinned, tivorel,
// by, links) are kept aside, each with its line end, and go back in when the edit is published.
struct Visible
{
    QString shown;
    QStringList hidden;
    // Only the application's keys were in the block, so the whole block is kept aside (with a
    // leading byte-order mark, if any) and `shown` is the words alone.
    bool wholeBlock = false;
    bool operator==(const Visible&) const = default;
};
Visible visible(const QString& text);
// The edited text with the kept-aside lines back, right under its opening "---" line. A block
// the person removed comes back holding them alone, in front of the text.
QString restoring(const QString& edited, const Visible& visible);

// The map of a card's times: time key -> stored date string.
using Times = QMap<QString, QString>;

// The status property as written, without quotation marks at its ends; the Chinese words
// "待办", "正在做" and "已完成" read as "todo", "doing" and "done". None when absent or empty.
std::optional<QString> status(const QString& text);
// The times property: its "- key = date" items (earlier "key: date" items are read too).
Times times(const QString& text);
// Whether the property header carries "pinned: true".
bool pinned(const QString& text);
// The text with status and times written into the header, or removed where absent (an
// empty map removes the times); other properties and the words stay. A header left with
// no property is dropped.
QString setting(const std::optional<QString>& status, const std::optional<Times>& times, const QString& text);
QString settingPinned(bool pinned, const QString& text);
// The text without its "pinned" lines; a block left empty goes.
QString removingPinned(const QString& text);
// The relative times the text mentions ("明天", "next Friday") that its times property does not
// hold yet, each fixed to the date it means as of `now`.
Times relativePins(const QString& text, const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace tivorel::CardProperties
