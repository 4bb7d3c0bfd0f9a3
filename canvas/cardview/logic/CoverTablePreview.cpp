#include "canvas/cardview/logic/CoverTablePreview.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CoverMetrics.h"
#include "canvas/cardview/logic/TextCardPreview.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tivorel::CoverTablePreview {

namespace {

bool isTableLine(const QString& line)
{
    const QString trimmed = TextCardPreview::trimmedBlanks(line);
    return trimmed.size() >= 2 && trimmed.contains(u'|');
}

QString cell(const QStringList& cells, qsizetype column)
{
    return column < cells.size() ? cells.at(column) : QString();
}

}  // namespace

QList<Found> tables(const QStringList& lines)
{
    QList<Found> found;
    int i = 0;
    const int count = int(lines.size());
    while (i < count) {
        if (!isTableLine(lines.at(i))) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < count && isTableLine(lines.at(end)))
            ++end;
        if (std::optional<MarkdownTable> table = MarkdownTable::parse(lines.mid(i, end - i)))
            found.append({i, end, std::move(*table)});
        i = end;
    }
    return found;
}

bool hasTable(const QString& text)
{
    if (!text.contains(u'|'))
        return false;
    const QString capped = TextCardPreview::cappedUtf8(text, TextCardPreview::longestBody);
    return !tables(capped.split(u'\n')).isEmpty();
}

QList<bool> numericColumns(const MarkdownTable& table)
{
    static const QRegularExpression number(
        QStringLiteral(u"^[$¥€£+\\-−~约≈]*\\s*\\d[\\d,，.]*\\s*[%‰]?\\s*[\\p{L}/]{0,4}$"));
    QList<bool> flags;
    for (qsizetype column = 0; column < table.headers.size(); ++column) {
        bool any = false;
        bool all = true;
        for (const QStringList& cells : table.rows) {
            const QString text = cell(cells, column);
            if (text.isEmpty())
                continue;
            any = true;
            if (!number.match(text).hasMatch()) {
                all = false;
                break;
            }
        }
        flags.append(any && all);
    }
    return flags;
}

QFont cellFont(bool header)
{
    QFont font;
    font.setPointSizeF(12.5);
    font.setWeight(header ? QFont::DemiBold : QFont::Normal);
    return font;
}

Fit fit(const MarkdownTable& table, double width, double height)
{
    const QFontMetricsF headerMetrics(cellFont(true));
    const QFontMetricsF bodyMetrics(cellFont(false));
    return fit(table, width, height, [&](const QString& text, bool header) {
        return (header ? headerMetrics : bodyMetrics).horizontalAdvance(text);
    });
}

Fit fit(const MarkdownTable& table, double width, double height, const Measure& measure)
{
    const qsizetype columns = table.headers.size();
    const int bodyRows = int(table.rows.size());
    QList<double> natural;
    for (qsizetype column = 0; column < columns; ++column) {
        double widest = measure(TextCardPreview::plain(table.headers.at(column)), true);
        for (const QStringList& cells : table.rows)
            if (column < cells.size())
                widest = std::max(widest, measure(TextCardPreview::plain(cells.at(column)), false));
        natural.append(std::clamp(std::ceil(widest) + 2 * cellPadding, minimumColumn, maximumColumn));
    }

    Fit fit;
    double used = 0;
    for (double columnWidth : natural) {
        if (used + columnWidth > width)
            break;
        fit.columnWidths.append(columnWidth);
        used += columnWidth;
    }
    if (fit.columnWidths.isEmpty() && columns > 0 && width >= minimumColumn)
        fit.columnWidths.append(std::min(width, natural.first()));
    if (fit.columnWidths.isEmpty() || height < headerRow)
        return {.columnWidths = {}, .shownRows = 0, .hiddenRows = bodyRows, .hiddenColumns = int(columns)};
    if (fit.columnWidths.size() == columns && used > 0 && used < width)
        fit.columnWidths.last() += width - used;
    fit.hiddenColumns = int(columns - fit.columnWidths.size());

    int rows = int(std::floor((height - headerRow) / row));
    if (rows < bodyRows || fit.hiddenColumns > 0)
        rows = std::clamp(int(std::floor((height - headerRow - CoverMetrics::metaLine) / row)), 0, bodyRows);
    else
        rows = bodyRows;
    fit.shownRows = rows;
    fit.hiddenRows = bodyRows - rows;
    return fit;
}

std::optional<QString> hiddenText(int rows, int columns)
{
    if (rows > 0 && columns > 0)
        return L(QStringLiteral("还有 %d 行、%d 列"), rows, columns);
    if (rows > 0)
        return L(QStringLiteral("还有 %d 行"), rows);
    if (columns > 0)
        return L(QStringLiteral("还有 %d 列"), columns);
    return std::nullopt;
}

}  // namespace tivorel::CoverTablePreview
