#pragma once

#include <QString>

namespace tivorel::HTMLText {

// Plain text from HTML source. Pure; safe on any thread.

// Named (&nbsp; &lt; &gt; &quot; &#39; &apos; &amp;) and numeric references decoded, one
// level deep: "&amp;lt;" becomes "&lt;".
QString decodeEntities(const QString& text);

// The words a reader of the page sees: scripts, styles, comments and the head dropped, the
// title first, one block per line, no empty lines, no blanks at either end of a line.
QString words(const QString& html);

// Whether page source holds scripts: a script element, an inline event handler or a
// "javascript:" address, in any letter case.
bool holdsScripts(const QString& html);

}  // namespace tivorel::HTMLText
