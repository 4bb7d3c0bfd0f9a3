#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tivorel {

// The marker drawn beside a line of a note edited in place, where the Markdown marker it
// stands for is not part of the text: a to-do box, a bullet, the item's number, a quote bar
// or a divider rule. Other lines have none.
struct CompactBlockMarker
{
    WritingBlockKind kind;  // with its payload, so a ticked box differs from an empty one
    int number = 0;         // a numbered item's number at its depth; 0 for other lines
    int lineIndex = 0;
    int depth = 0;          // list and to-do lines: their indentation depth; 0 otherwise
    bool operator==(const CompactBlockMarker&) const = default;
};

// Width of one indentation level in the marker column.
inline constexpr double kCompactMarkerDepthStep = 16;

// The markers of the note's lines (one kind per line; a missing kind counts as a paragraph),
// in line order. Numbered items count per depth: a deeper level starts again at 1, a
// shallower one goes on after its nested items, and any other line ends all numbering.
QList<CompactBlockMarker> compactBlockMarkers(const QStringList& lines, const QList<WritingBlockKind>& kinds);

// The label of numbered item n (below 1 counts as 1) at a depth: digits, then lower-case
// letters, then lower-case Roman numerals, repeating every three levels, with a full stop.
QString numberLabel(int number, int depth);

}  // namespace tivorel
