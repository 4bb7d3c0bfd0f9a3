#pragma once

#include <QString>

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

}  // namespace tivorel::CardProperties
