#include "writing/document/WritingBlockGeometry.h"

#include "writing/document/WritingListDepth.h"

#include <algorithm>

namespace tivorel {

std::optional<double> WritingBlockGeometry::emptyBlockCaretIndent(const WritingBlockKind& kind, QStringView line, Scale scale)
{
    for (const QChar c : line) {
        if (c == QChar(0x200B) || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c.category() == QChar::Separator_Space)
            continue;
        return std::nullopt;
    }
    const bool regular = scale == Scale::regular;
    const int depth = WritingListDepth::of(line);
    switch (kind.type) {
    case WritingBlockKind::Type::todo:
    case WritingBlockKind::Type::bulletedList:
    case WritingBlockKind::Type::numberedList:
        return regular ? 40.0 + 26.0 * depth : 26.0 + 16.0 * depth;
    case WritingBlockKind::Type::quote:
    case WritingBlockKind::Type::callout:
        return regular ? 18.0 : 14.0;
    case WritingBlockKind::Type::code:
        return regular ? 12.0 : 10.0;
    default:
        return std::nullopt;
    }
}

QList<QRectF> QuoteRule::spans(QList<Item> items)
{
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.line < b.line; });
    QList<QRectF> result;
    int previousLine = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (i == 0 || item.line != previousLine + 1) {
            result.append(item.rect);
        } else {
            // The bar is as wide as the widest line, from the leftmost edge.
            QRectF& span = result.last();
            const double x = std::min(span.left(), item.rect.left());
            const double y = std::min(span.top(), item.rect.top());
            const double width = std::max(span.width(), item.rect.width());
            const double bottom = std::max(span.bottom(), item.rect.bottom());
            span = QRectF(x, y, width, bottom - y);
        }
        previousLine = item.line;
    }
    return result;
}

}  // namespace tivorel
