#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tivorel {

// A note that starts with a to-do item is named after its items rather than its raw first
// line: "Buy milk 等 3 项", or the item marked done once every box is ticked.
namespace ToDoLedNote {

struct Item
{
    QString text;  // without its indentation
    bool checked = false;
    int indent = 0;  // a tab counts 4, a space 1
    bool operator==(const Item&) const = default;
};

// The to-do items of a body in order, read as the note format reads them.
QList<Item> items(const QString& body);
// The number of open items; none when the note's first line is not a to-do item.
std::optional<int> count(const QString& body);
// The text trimmed, cut to 17 characters and an ellipsis when longer than 18.
QString shortened(const QString& text);
// The note's name from its items; none when it is not led by a to-do item.
std::optional<QString> name(const QString& body);

}  // namespace ToDoLedNote
}  // namespace tivorel
