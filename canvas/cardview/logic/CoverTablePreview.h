#pragma once

#include "writing/markdown/MarkdownTable.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tivorel::CoverTablePreview {

// A table drawn small on a cover: which columns hold numbers (drawn right-aligned), how many
// columns and rows fit the room, and the sentence that says what was left out.

inline constexpr double headerRow = 24;
inline constexpr double row = 26;
inline constexpr double cellPadding = 8;
inline constexpr double minimumColumn = 44;
inline constexpr double maximumColumn = 168;

struct Found
{
    int start = 0;  // first line of the table
    int end = 0;    // the line after it
    MarkdownTable table;
    bool operator==(const Found&) const = default;
};

struct Fit
{
    QList<double> columnWidths;  // of the columns shown, from the first on
    int shownRows = 0;
    int hiddenRows = 0;
    int hiddenColumns = 0;  // always the last ones
    bool operator==(const Fit&) const = default;
};

// The width of a cell's plain text on one line; `header` cells are set in the heavier face.
using Measure = std::function<double(const QString& text, bool header)>;

// The tables among a card's lines, in order.
QList<Found> tables(const QStringList& lines);
bool hasTable(const QString& text);
// One flag per column: true when every non-empty body cell is a number, with its currency or
// sign marks, separators, percent sign and a short unit.
QList<bool> numericColumns(const MarkdownTable& table);
Fit fit(const MarkdownTable& table, double width, double height, const Measure& measure);
Fit fit(const MarkdownTable& table, double width, double height);
// "还有 %d 行、%d 列" and its shorter forms; none when nothing is left out.
std::optional<QString> hiddenText(int rows, int columns);

// The faces the cells are set in.
QFont cellFont(bool header);

}  // namespace tivorel::CoverTablePreview
