#pragma once

#include <QString>

namespace tivorel::TodoCardMarker {

// The line that marks a to-do card inside its Markdown file.
inline constexpr char16_t kLine[] = u"<!-- tivorel:todo -->";

// The text of a card's file: the body as it is, or for a to-do card the body without one
// trailing line break, a blank line and the marker line (the marker alone for an empty body),
// with no line break after it.
QString file(const QString& body, bool isTodoCard);

struct Stripped
{
    QString text;
    bool wasTodo = false;
};
// A file's text without the marker line, and whether the line was there.
Stripped strip(const QString& fileText);

}  // namespace tivorel::TodoCardMarker
