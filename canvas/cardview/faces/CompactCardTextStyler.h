#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QFont>
#include <QList>
#include <QStringView>
#include <QTextFormat>
#include <QTextLayout>

#include <optional>

namespace tivorel {

// The look of a note's text while it is typed into on its card: a first line that heads the
// note reads as a title and the lines under it read grey, headings and code get their fonts,
// a ticked to-do is struck through, and inline Markdown shows as it will on the resting face.
// The look is given as character formats per line, so it lives in the editor's layout and never
// enters the note or its undo history. The text is the note's lines without their block
// markers; each line's kind comes from the list of kinds beside it.
namespace CompactCardTextStyler {

// The card's text sizes, in points.
constexpr double bodySize = 14;
constexpr double titleSize = 20;

QFont bodyFont();
QFont titleFont();
// The font of a line of a kind; none keeps the body font.
std::optional<QFont> font(const WritingBlockKind& kind);
// A plain first line with more words below it reads as the note's title; a lone line does not.
bool firstLineHeadsSomething(QStringView text, const QList<WritingBlockKind>& kinds);

// The formats of one line, covering it whole. `titleLine`: the line is the note's title;
// `underTitle`: a title heads the note and this line is below it.
QList<QTextLayout::FormatRange> lineFormats(const QString& line, const WritingBlockKind& kind, bool titleLine,
                                            bool underTitle);

// Where a line stands among its neighbours, as far as its spacing cares.
struct LinePlace
{
    bool titleLine = false;  // the note's title
    bool first = false;      // the note's first line: nothing above it to keep apart from
    bool startsCode = false; // code lines: the first and the last of their run
    bool endsCode = false;
};

// How a line is spaced, as the resting face spaces it, so the words stay where they stood
// when editing starts and stops: the distance added under each of its rows (or a fixed row
// height for a blank line and a divider), the space above and below it, and the left edge of
// its words. List lines are indented by their depth; their leading spaces and tabs lie within
// that indent. Neighbouring lines keep the larger of the space below the one and above the other.
QTextBlockFormat lineShape(const QString& line, const WritingBlockKind& kind, const LinePlace& place);

}  // namespace CompactCardTextStyler

}  // namespace tivorel
