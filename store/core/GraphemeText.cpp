#include "store/core/GraphemeText.h"

#include <QTextBoundaryFinder>

namespace tivorel::GraphemeText {

qsizetype count(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

QString prefix(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;  // never more characters than code units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    qsizetype position = 0;
    while (n < limit) {
        position = finder.toNextBoundary();
        if (position < 0)
            return text;
        ++n;
    }
    return text.left(position);
}

}  // namespace tivorel::GraphemeText
