#include "relations/TodoCardMarker.h"

#include <QStringList>

namespace tivorel::TodoCardMarker {

QString file(const QString& body, bool isTodoCard)
{
    if (!isTodoCard)
        return body;
    QString text = body;
    if (text.endsWith(u'\n'))
        text.chop(1);
    const QString marker = QString::fromUtf16(kLine);
    if (text.isEmpty())
        return marker;
    return text + QStringLiteral("\n\n") + marker;
}

Stripped strip(const QString& fileText)
{
    const QString marker = QString::fromUtf16(kLine);
    QStringList lines = fileText.split(u'\n');
    bool found = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == marker) {
            lines.removeAt(i);
            found = true;
            break;
        }
    }
    if (!found)
        return {fileText, false};
    // The marker is written after a blank line at the end; that separator goes with it.
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty() && fileText.trimmed().endsWith(marker))
        lines.removeLast();
    return {lines.join(u'\n'), true};
}

}  // namespace tivorel::TodoCardMarker
