#include "writing/document/WritingFolds.h"

#include "writing/document/WritingText.h"
#include "writing/markdown/WritingImageScan.h"

#include <algorithm>

namespace tivorel {

namespace {

using WritingText::trimmedSpacesAndTabs;

bool isListKind(const WritingBlockKind& kind)
{
    return kind.is(WritingBlockKind::Type::todo) || kind.is(WritingBlockKind::Type::bulletedList)
        || kind.is(WritingBlockKind::Type::numberedList);
}

bool isImageLine(const QString& line)
{
    const QString trimmed = WritingText::trimmedBlanks(line).toString();
    return !trimmed.isEmpty() && !WritingImageScan::blocks({trimmed}).isEmpty();
}

}  // namespace

std::optional<std::pair<int, int>> WritingFolds::children(int i, const QList<WritingBlockKind>& kinds, const QList<int>& depths)
{
    if (i < 0 || i >= kinds.size())
        return std::nullopt;
    const WritingBlockKind& kind = kinds[i];
    int last = i;
    if (kind.is(WritingBlockKind::Type::heading)) {
        for (int j = i + 1; j < kinds.size(); ++j) {
            const WritingBlockKind& next = kinds[j];
            if (next.is(WritingBlockKind::Type::title) || (next.is(WritingBlockKind::Type::heading) && next.level <= kind.level))
                break;
            last = j;
        }
    } else if (isListKind(kind)) {
        if (i >= depths.size())
            return std::nullopt;
        const int depth = depths[i];
        for (int j = i + 1; j < kinds.size(); ++j) {
            if (!isListKind(kinds[j]) || j >= depths.size() || depths[j] <= depth)
                break;
            last = j;
        }
    }
    if (last == i)
        return std::nullopt;
    return std::make_pair(i + 1, last);
}

QSet<int> WritingFolds::hiddenLines(const QSet<int>& folded, const QList<WritingBlockKind>& kinds, const QList<int>& depths)
{
    QList<int> ordered(folded.begin(), folded.end());
    std::sort(ordered.begin(), ordered.end());
    QSet<int> hidden;
    for (const int line : ordered) {
        if (hidden.contains(line))
            continue;
        if (const auto range = children(line, kinds, depths)) {
            for (int j = range->first; j <= range->second; ++j)
                hidden.insert(j);
        }
    }
    return hidden;
}

bool WritingTableOfContents::isMarker(QStringView line)
{
    const QString t = trimmedSpacesAndTabs(line).toString().toLower();
    return t == u"[toc]" || t == u"[[toc]]" || t == u"[[_toc_]]";
}

int WritingNameLine::index(const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!WritingText::trimmedBlanks(lines[i]).isEmpty() && !isImageLine(lines[i]))
            return int(i);
    }
    return 0;
}

int WritingNameLine::highestLanding(int lower, int upper, const QStringList& lines)
{
    if (lower >= 0 && lower < lines.size()) {
        bool allImages = true;
        for (int i = lower; i <= upper; ++i) {
            if (i >= lines.size() || !isImageLine(lines[i])) {
                allImages = false;
                break;
            }
        }
        // Pictures may be dropped anywhere, even above the note's name.
        if (allImages)
            return 0;
    }
    return index(lines) + 1;
}

}  // namespace tivorel
