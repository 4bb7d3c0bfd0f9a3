#include "relations/TodoCardMarker.h"

#include "writing/document/WritingText.h"

#include <QStringList>
#include <QStringView>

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

namespace {

// Spaces and tabs only: other white space is part of what the person wrote. A carriage return
// left by an editor that writes CRLF goes too, so such a file keeps its mark.
QStringView blanksTrimmed(QStringView line)
{
    return WritingText::trimmedBy(line, [](QChar c) { return WritingText::isSpaceOrTab(c) || c == u'\r'; });
}

}  // namespace

Stripped strip(const QString& fileText)
{
    // The marker counts only as the file's last line (blank lines after it aside): the same
    // words anywhere else are the person's own and stay.
    QStringList lines = fileText.split(u'\n');
    while (lines.size() > 1 && blanksTrimmed(lines.constLast()).isEmpty())
        lines.removeLast();
    if (blanksTrimmed(lines.constLast()) != QStringView(kLine))
        return {fileText, false};
    lines.removeLast();
    if (!lines.isEmpty() && blanksTrimmed(lines.constLast()).isEmpty())
        lines.removeLast();
    return {lines.join(u'\n'), true};
}

}  // namespace tivorel::TodoCardMarker
