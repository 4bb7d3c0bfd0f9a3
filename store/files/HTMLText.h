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

}  // namespace tivorel::HTMLText
