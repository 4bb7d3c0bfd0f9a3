#pragma once

#include <QString>

namespace tivorel::ConflictMark {

// The marks that tell a card was changed in two places. A conflict copy reads "● 副本 · 两边都改过";
// a card whose lines were edited on both devices reads "●\u200b 两边都改过…". The invisible
// space after the dot is what tells the two apart when the text is drawn, so the dot can take
// its own colour. Narrow cards (under 200 points) get the short forms.
QString note(bool narrow);
QString clashNote(bool narrow);

enum class Dot { none, copy, clash };
// Which mark a text begins with. A clash mark is asked first, since it also begins with the dot.
Dot dotOf(const QString& text);

}  // namespace tivorel::ConflictMark
