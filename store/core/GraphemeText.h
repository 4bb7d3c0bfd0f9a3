#pragma once

#include <QString>

namespace tivorel::GraphemeText {

// Characters as a person sees them (extended grapheme clusters), not code units: a Chinese
// character, an emoji with its modifiers or a letter with its combining mark counts once.
qsizetype count(const QString& text);

// The first `limit` characters of the text (the whole text when it is shorter).
QString prefix(const QString& text, qsizetype limit);

}  // namespace tivorel::GraphemeText
