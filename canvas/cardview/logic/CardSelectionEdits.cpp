#include "canvas/cardview/logic/CardSelectionEdits.h"

namespace tivorel {

namespace CardSelectionEdits {

Edit toggleEmphasis(const Edit& edit, const QString& marker)
{
    const int m = int(marker.size());
    const int start = edit.selectionStart;
    const int end = start + edit.selectionLength;
    const QString selected = edit.text.mid(start, edit.selectionLength);
    // Wrapped just outside the selection: take the markers away.
    if (start >= m && QStringView(edit.text).mid(start - m, m) == marker &&
        QStringView(edit.text).mid(end, m) == marker) {
        QString text = edit.text;
        text.remove(end, m);
        text.remove(start - m, m);
        return {text, start - m, edit.selectionLength};
    }
    // The selection itself carries the markers.
    if (selected.size() >= 2 * m && selected.startsWith(marker) && selected.endsWith(marker)) {
        const QString inner = selected.mid(m, selected.size() - 2 * m);
        QString text = edit.text;
        text.replace(start, edit.selectionLength, inner);
        return {text, start, int(inner.size())};
    }
    QString text = edit.text;
    text.replace(start, edit.selectionLength, marker + selected + marker);
    return {text, start + m, edit.selectionLength};
}

Edit wrapAsLink(const Edit& edit)
{
    const QString selected = edit.text.mid(edit.selectionStart, edit.selectionLength);
    QString text = edit.text;
    text.replace(edit.selectionStart, edit.selectionLength, QStringLiteral("[") + selected + QStringLiteral("](url)"));
    return {text, edit.selectionStart + edit.selectionLength + 3, 3};
}

}  // namespace CardSelectionEdits

}  // namespace tivorel
