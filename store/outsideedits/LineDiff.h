#pragma once

#include <QList>
#include <QStringList>

#include <utility>

namespace tivorel::LineDiff {

// Where a line could be kept in more than one way, which change is taken first while walking
// from the top: the removal of a line of the first list, or the addition of one of the second.
enum class Ties { removeFirst, addFirst };

// The lines two texts have in common under a shortest line difference: pairs (i, j) where
// line i of the first list is kept as line j of the second, increasing in both. Lines are
// compared as given; a caller wanting a looser comparison passes normalised lines.
//
// Texts of ordinary length are walked from the top over a table of every pair of lines,
// taking a common line as soon as one comes and breaking ties as asked. Beyond a few million
// pairs that table would grow with the product of the lengths (a hundred thousand lines on
// each side would need forty gigabytes), so longer texts use Myers' difference split at the
// middle snake, whose memory grows with the number of lines; lines that occur on one side
// only are set aside first, so texts that share little compare quickly too. Both find a
// shortest difference; where several exist, they may keep different copies of a repeated
// line. Pure; safe on any thread.
QList<std::pair<qsizetype, qsizetype>> commonLines(const QStringList& first, const QStringList& second, Ties ties);

// The same by Myers' difference alone, whatever the lengths.
QList<std::pair<qsizetype, qsizetype>> commonLinesInLinearSpace(const QStringList& first, const QStringList& second);

}  // namespace tivorel::LineDiff
