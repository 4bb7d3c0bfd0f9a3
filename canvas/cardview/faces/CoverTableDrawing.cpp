#include "canvas/cardview/faces/CoverTableDrawing.h"

#include "canvas/cardview/logic/CoverMetrics.h"
#include "canvas/cardview/logic/TextCardPreview.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tivorel::CoverTablePreview {

namespace {

Qt::Alignment alignmentOf(const MarkdownTable& table, qsizetype column, bool numeric)
{
    if (numeric)
        return Qt::AlignRight;
    if (column >= table.alignments.size())
        return Qt::AlignLeft;
    switch (table.alignments.at(column)) {
    case MarkdownTable::Alignment::center: return Qt::AlignHCenter;
    case MarkdownTable::Alignment::trailing: return Qt::AlignRight;
    case MarkdownTable::Alignment::unset:
    case MarkdownTable::Alignment::leading: break;
    }
    return Qt::AlignLeft;
}

void drawRow(QPainter& p, const MarkdownTable& table, const Fit& fit, const QList<bool>& numeric,
             const QStringList& cells, double left, double top, double height, bool header, const QColor& color)
{
    const QFont font = cellFont(header);
    const QFontMetricsF metrics(font);
    const double lineHeight = std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
    p.setFont(font);
    p.setPen(color);
    double x = left;
    for (qsizetype column = 0; column < fit.columnWidths.size(); ++column) {
        const double width = fit.columnWidths.at(column);
        const QString text = column < cells.size() ? TextCardPreview::plain(cells.at(column)) : QString();
        const QRectF rect(x + cellPadding, top + (height - lineHeight) / 2, std::max(0.0, width - 2 * cellPadding),
                          lineHeight);
        const bool isNumeric = column < numeric.size() && numeric.at(column);
        p.drawText(rect, int(alignmentOf(table, column, isNumeric) | Qt::AlignVCenter),
                   metrics.elidedText(text, Qt::ElideRight, rect.width()));
        x += width;
    }
}

}  // namespace

void draw(QPainter& p, const MarkdownTable& table, const Fit& fit, QPointF at, const QColor& ink,
          const QColor& secondary, const QColor& tertiary, const QColor& separator)
{
    if (fit.columnWidths.isEmpty())
        return;
    const double tableWidth = std::accumulate(fit.columnWidths.begin(), fit.columnWidths.end(), 0.0);
    const QList<bool> numeric = numericColumns(table);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor band = ink;
    band.setAlphaF(0.05);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(at.x(), at.y(), tableWidth, headerRow), 5, 5);
    drawRow(p, table, fit, numeric, table.headers, at.x(), at.y(), headerRow, true, ink);
    double y = at.y() + headerRow;
    const bool anythingHidden = fit.hiddenRows > 0 || fit.hiddenColumns > 0;
    const int shown = std::min(fit.shownRows, int(table.rows.size()));
    for (int i = 0; i < shown; ++i) {
        drawRow(p, table, fit, numeric, table.rows.at(i), at.x(), y, row, false, secondary);
        y += row;
        if (i < shown - 1 || anythingHidden)
            p.fillRect(QRectF(at.x(), y - 0.5, tableWidth, 0.5), separator);
    }
    if (const std::optional<QString> sentence = hiddenText(fit.hiddenRows, fit.hiddenColumns)) {
        QFont font;
        font.setPointSizeF(CoverMetrics::metaSize);
        p.setFont(font);
        p.setPen(tertiary);
        const QFontMetricsF metrics(font);
        p.drawText(QPointF(at.x() + cellPadding, y + metrics.ascent()), *sentence);
    }
    p.restore();
}

}  // namespace tivorel::CoverTablePreview
