#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tivorel {

// One pipe table as a value: read from Markdown lines, edited, written back.
// Cells are kept trimmed, with literal pipes in their escaped form "\|".
struct MarkdownTable {
    enum class Alignment { unset, leading, center, trailing };

    QStringList headers;
    QList<Alignment> alignments;
    QList<QStringList> rows;

    bool operator==(const MarkdownTable&) const = default;

    // Line-level rules.
    static bool isRow(QStringView line);
    static QStringList split(QStringView line);
    static bool isDelimiterLine(QStringView line);
    static bool isTable(const QStringList& lines);

    static std::optional<MarkdownTable> parse(const QStringList& lines);
    QStringList markdownLines() const;

    // Editing; rows are body rows from 0, a negative row is the header line where noted.
    void setCell(int row, int column, const QString& text);
    void insertColumn(int after);
    void removeColumn(int column);
    void removeColumns(int lower, int upper);
    void duplicateColumn(int column);
    void moveColumns(int lower, int upper, int to);
    void clearRow(int row);
    void clearColumn(int column);
    void fill(const QList<QStringList>& block, int fromRow, int column);
    MarkdownTable takingRows(int lower, int upper) const;
    MarkdownTable takingColumns(int lower, int upper) const;
    QList<QStringList> cells(int rowLower, int rowUpper, int columnLower, int columnUpper) const;

    void squareUp();
};

}  // namespace tivorel
