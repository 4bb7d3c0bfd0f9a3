#pragma once

#include <QStringView>

// User-perceived characters (extended grapheme clusters) of UTF-16 text, found with ICU's
// character break rules. QTextBoundaryFinder is not used for this: Qt 6.4 puts a boundary
// inside an emoji's surrogate pair when Devanagari, Tamil, Thai and similar text follows it.
namespace tivorel::GraphemeClusters {

// How many clusters the text holds.
qsizetype count(QStringView text);

// The length in UTF-16 units of the first `clusters` clusters: the whole text when it holds
// fewer, 0 when `clusters` is 0 or less.
qsizetype lengthOfFirst(QStringView text, qsizetype clusters);

}  // namespace tivorel::GraphemeClusters
