#include "canvas/cardview/logic/CompactLineMarkers.h"

#include "writing/document/WritingListDepth.h"

#include <QMap>

#include <algorithm>

namespace tivorel {

namespace {

bool hasMarker(const WritingBlockKind& kind)
{
    using Type = WritingBlockKind::Type;
    switch (kind.type) {
    case Type::todo:
    case Type::bulletedList:
    case Type::numberedList:
    case Type::quote:
    case Type::divider:
        return true;
    default:
        return false;
    }
}

bool isIndentable(const WritingBlockKind& kind)
{
    using Type = WritingBlockKind::Type;
    return kind.is(Type::todo) || kind.is(Type::bulletedList) || kind.is(Type::numberedList);
}

// Bijective base 26: a…z, aa, ab, …
QString letters(int n)
{
    QString out;
    while (n > 0) {
        --n;
        out.prepend(QChar(u'a' + n % 26));
        n /= 26;
    }
    return out;
}

QString roman(int n)
{
    static constexpr struct {
        int value;
        const char* text;
    } steps[] = {{10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString out;
    for (const auto& step : steps) {
        while (n >= step.value) {
            out += QLatin1String(step.text);
            n -= step.value;
        }
    }
    return out;
}

}  // namespace

QList<CompactBlockMarker> compactBlockMarkers(const QStringList& lines, const QList<WritingBlockKind>& kinds)
{
    using Type = WritingBlockKind::Type;
    QList<CompactBlockMarker> markers;
    QMap<int, int> counters;
    for (int index = 0; index < lines.size(); ++index) {
        const WritingBlockKind kind = index < kinds.size() ? kinds[index] : WritingBlockKind::paragraph();
        const QString& line = lines[index];
        int depth = isIndentable(kind) ? WritingListDepth::of(line) : 0;
        // The empty line a trailing line feed leaves stands where the list above it stands,
        // so a new item shows its marker where its text will go.
        if (isIndentable(kind) && line.isEmpty() && index == lines.size() - 1 && index > 0 && !markers.isEmpty())
            depth = markers.last().depth;
        int number = 0;
        if (kind.is(Type::numberedList)) {
            counters.erase(counters.upperBound(depth), counters.end());
            number = ++counters[depth];
        } else {
            counters.clear();
        }
        if (hasMarker(kind))
            markers.append({kind, number, index, depth});
    }
    return markers;
}

QString numberLabel(int number, int depth)
{
    const int n = std::max(number, 1);
    switch (((depth % 3) + 3) % 3) {
    case 1:
        return letters(n) + u'.';
    case 2:
        return roman(n) + u'.';
    default:
        return QString::number(n) + u'.';
    }
}

}  // namespace tivorel
