#include "writing/markdown/MarkdownTable.h"

#include "writing/document/WritingText.h"

namespace tivorel {

namespace {

using WritingText::trimmedBlanks;

bool isDelimiterCell(QStringView cell)
{
    const QStringView t = trimmedBlanks(cell);
    qsizetype i = 0;
    if (i < t.size() && t[i] == u':')
        ++i;
    qsizetype dashes = 0;
    while (i < t.size() && t[i] == u'-') {
        ++i;
        ++dashes;
    }
    if (i < t.size() && t[i] == u':')
        ++i;
    return dashes >= 3 && i == t.size();
}

MarkdownTable::Alignment alignmentOf(QStringView cell)
{
    const QStringView t = trimmedBlanks(cell);
    const bool starts = t.startsWith(u':');
    const bool ends = t.endsWith(u':');
    if (starts && ends)
        return MarkdownTable::Alignment::center;
    if (starts)
        return MarkdownTable::Alignment::leading;
    if (ends)
        return MarkdownTable::Alignment::trailing;
    return MarkdownTable::Alignment::unset;
}

QString delimiterCell(MarkdownTable::Alignment alignment)
{
    switch (alignment) {
    case MarkdownTable::Alignment::leading:
        return QStringLiteral(":---");
    case MarkdownTable::Alignment::center:
        return QStringLiteral(":---:");
    case MarkdownTable::Alignment::trailing:
        return QStringLiteral("---:");
    case MarkdownTable::Alignment::unset:
        break;
    }
    return QStringLiteral("---");
}

QString joinedRow(const QStringList& cells)
{
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

QStringList trimmedCells(QStringView line)
{
    QStringList cells = MarkdownTable::split(line);
    for (QString& cell : cells)
        cell = trimmedBlanks(cell).toString();
    return cells;
}

template <typename T>
void padTo(QList<T>& list, qsizetype count, const T& filler)
{
    while (list.size() < count)
        list.append(filler);
}

template <typename T>
void cutTo(QList<T>& list, qsizetype count)
{
    if (list.size() > count)
        list.resize(count);
}

// Moves the items lower...upper of `list` so they stand before the item that was at `to`.
template <typename T>
void moveRange(QList<T>& list, int lower, int upper, int to)
{
    const QList<T> moved = list.mid(lower, upper - lower + 1);
    list.remove(lower, upper - lower + 1);
    int destination = to;
    if (to > upper)
        destination -= upper - lower + 1;
    for (int i = 0; i < moved.size(); ++i)
        list.insert(destination + i, moved[i]);
}

QString preparedCellText(const QString& text)
{
    QString prepared = text;
    prepared.replace(u'|', QStringLiteral("\\|"));
    prepared.replace(u'\n', u' ');
    return trimmedBlanks(prepared).toString();
}

}  // namespace

bool MarkdownTable::isRow(QStringView line)
{
    const QStringView t = trimmedBlanks(line);
    return t.contains(u'|') && t.size() >= 2;
}

QStringList MarkdownTable::split(QStringView line)
{
    QStringView t = trimmedBlanks(line);
    if (t.startsWith(u'|'))
        t = t.sliced(1);
    if (t.endsWith(u'|') && !t.endsWith(u"\\|"))
        t.chop(1);
    QStringList cells;
    if (t.isEmpty())
        return cells;
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'|' && (i == 0 || t[i - 1] != u'\\')) {
            cells.append(t.sliced(start, i - start).toString());
            start = i + 1;
        }
    }
    cells.append(t.sliced(start).toString());
    return cells;
}

bool MarkdownTable::isDelimiterLine(QStringView line)
{
    const QStringList cells = split(line);
    if (cells.isEmpty())
        return false;
    for (const QString& cell : cells) {
        if (!isDelimiterCell(cell))
            return false;
    }
    return true;
}

bool MarkdownTable::isTable(const QStringList& lines)
{
    return lines.size() >= 2 && isRow(lines[0]) && isDelimiterLine(lines[1]);
}

std::optional<MarkdownTable> MarkdownTable::parse(const QStringList& lines)
{
    if (!isTable(lines))
        return std::nullopt;
    MarkdownTable table;
    table.headers = trimmedCells(lines[0]);
    for (const QString& cell : split(lines[1]))
        table.alignments.append(alignmentOf(cell));
    const qsizetype width = table.headers.isEmpty() ? 1 : table.headers.size();
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (!isRow(lines[i]))
            break;
        QStringList row = trimmedCells(lines[i]);
        padTo(row, table.headers.size(), QString());
        cutTo(row, width);
        table.rows.append(row);
    }
    return table;
}

QStringList MarkdownTable::markdownLines() const
{
    QStringList lines;
    lines.append(joinedRow(headers));
    QStringList delimiter;
    const qsizetype columns = std::max<qsizetype>(headers.size(), 1);
    for (qsizetype i = 0; i < columns; ++i)
        delimiter.append(i < alignments.size() ? delimiterCell(alignments[i]) : QStringLiteral("---"));
    lines.append(joinedRow(delimiter));
    for (QStringList row : rows) {
        padTo(row, headers.size(), QString());
        cutTo(row, headers.size());
        lines.append(joinedRow(row));
    }
    return lines;
}

void MarkdownTable::squareUp()
{
    if (headers.isEmpty())
        headers.append(QString());
    padTo(alignments, headers.size(), Alignment::unset);
    cutTo(alignments, headers.size());
    for (QStringList& row : rows) {
        padTo(row, headers.size(), QString());
        cutTo(row, headers.size());
    }
}

void MarkdownTable::setCell(int row, int column, const QString& text)
{
    const QString prepared = preparedCellText(text);
    if (row < 0) {
        if (column >= 0 && column < headers.size())
            headers[column] = prepared;
        return;
    }
    if (row >= rows.size() || column < 0)
        return;
    QStringList& cells = rows[row];
    padTo(cells, column + 1, QString());
    cells[column] = prepared;
}

void MarkdownTable::insertColumn(int after)
{
    const qsizetype oldCount = headers.size();
    const qsizetype at = std::clamp<qsizetype>(qsizetype(after) + 1, 0, oldCount);
    padTo(alignments, oldCount, Alignment::unset);
    for (QStringList& row : rows)
        padTo(row, oldCount, QString());
    headers.insert(at, QString());
    alignments.insert(std::min(at, alignments.size()), Alignment::unset);
    for (QStringList& row : rows)
        row.insert(std::min(at, row.size()), QString());
}

void MarkdownTable::removeColumn(int column)
{
    if (column < 0 || column >= headers.size() || headers.size() <= 1)
        return;
    headers.removeAt(column);
    if (column < alignments.size())
        alignments.removeAt(column);
    for (QStringList& row : rows) {
        if (column < row.size())
            row.removeAt(column);
    }
}

void MarkdownTable::removeColumns(int lower, int upper)
{
    squareUp();
    if (lower < 0 || upper >= headers.size() || lower > upper)
        return;
    if (lower == 0 && upper == headers.size() - 1)
        return;
    const qsizetype count = upper - lower + 1;
    headers.remove(lower, count);
    alignments.remove(lower, count);
    for (QStringList& row : rows)
        row.remove(lower, count);
}

void MarkdownTable::duplicateColumn(int column)
{
    if (column < 0 || column >= headers.size())
        return;
    const QString header = headers[column];
    const Alignment alignment = column < alignments.size() ? alignments[column] : Alignment::unset;
    QStringList cells;
    for (const QStringList& row : rows)
        cells.append(column < row.size() ? row[column] : QString());
    insertColumn(column);
    const int at = column + 1;
    headers[at] = header;
    if (at < alignments.size())
        alignments[at] = alignment;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (at < rows[r].size())
            rows[r][at] = cells[r];
    }
}

void MarkdownTable::moveColumns(int lower, int upper, int to)
{
    squareUp();
    if (lower < 0 || upper >= headers.size() || lower > upper)
        return;
    const int destination = std::clamp<int>(to, 0, int(headers.size()));
    if (destination >= lower && destination <= upper + 1)
        return;
    moveRange(headers, lower, upper, destination);
    moveRange(alignments, lower, upper, destination);
    for (QStringList& row : rows)
        moveRange(row, lower, upper, destination);
}

void MarkdownTable::clearRow(int row)
{
    if (row < 0) {
        for (QString& header : headers)
            header.clear();
        return;
    }
    if (row >= rows.size())
        return;
    for (QString& cell : rows[row])
        cell.clear();
}

void MarkdownTable::clearColumn(int column)
{
    if (column < 0)
        return;
    for (QStringList& row : rows) {
        if (column < row.size())
            row[column].clear();
    }
}

void MarkdownTable::fill(const QList<QStringList>& block, int fromRow, int column)
{
    if (block.isEmpty())
        return;
    squareUp();
    qsizetype widest = 0;
    for (const QStringList& row : block)
        widest = std::max(widest, row.size());
    while (headers.size() < column + widest)
        insertColumn(int(headers.size()) - 1);
    while (rows.size() < fromRow + block.size()) {
        QStringList empty;
        padTo(empty, headers.size(), QString());
        rows.append(empty);
    }
    for (qsizetype r = 0; r < block.size(); ++r) {
        for (qsizetype c = 0; c < block[r].size(); ++c) {
            // A block pasted at the header line (-1) writes its first row there and the rest
            // into the first body rows.
            setCell(fromRow + int(r), column + int(c), block[r][c]);
        }
    }
}

MarkdownTable MarkdownTable::takingRows(int lower, int upper) const
{
    MarkdownTable copy = *this;
    copy.squareUp();
    const qsizetype from = std::max(lower, 0);
    const qsizetype through = std::min<qsizetype>(upper, copy.rows.size() - 1);
    copy.rows = from <= through ? copy.rows.mid(from, through - from + 1) : QList<QStringList>();
    return copy;
}

MarkdownTable MarkdownTable::takingColumns(int lower, int upper) const
{
    MarkdownTable copy = *this;
    copy.squareUp();
    if (lower < 0 || upper >= copy.headers.size() || lower > upper)
        return copy;
    const qsizetype count = upper - lower + 1;
    copy.headers = copy.headers.mid(lower, count);
    copy.alignments = copy.alignments.mid(lower, count);
    for (QStringList& row : copy.rows)
        row = row.mid(lower, count);
    return copy;
}

QList<QStringList> MarkdownTable::cells(int rowLower, int rowUpper, int columnLower, int columnUpper) const
{
    QList<QStringList> result;
    for (int r = rowLower; r <= rowUpper; ++r) {
        const QStringList* source = nullptr;
        if (r < 0)
            source = &headers;
        else if (r < rows.size())
            source = &rows[r];
        QStringList line;
        for (int c = columnLower; c <= columnUpper; ++c) {
            QString text = source && c >= 0 && c < source->size() ? source->at(c) : QString();
            text.replace(QStringLiteral("\\|"), QStringLiteral("|"));
            line.append(text);
        }
        result.append(line);
    }
    return result;
}

}  // namespace tivorel
