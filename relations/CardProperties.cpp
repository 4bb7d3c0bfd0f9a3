#include "relations/CardProperties.h"

namespace tivorel::CardProperties {

Split split(const QString& text)
{
    if (!text.startsWith(QStringLiteral("---\n")) && text != QStringLiteral("---"))
        return {{}, text};
    qsizetype lineStart = text.indexOf(u'\n') + 1;
    while (lineStart > 0 && lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
        if (QStringView(text).mid(lineStart, end - lineStart).trimmed() == u"---") {
            const qsizetype after = lineEnd < 0 ? text.size() : lineEnd + 1;
            return {text.left(after), text.mid(after)};
        }
        if (lineEnd < 0)
            break;
        lineStart = lineEnd + 1;
    }
    return {{}, text};
}

}  // namespace tivorel::CardProperties
