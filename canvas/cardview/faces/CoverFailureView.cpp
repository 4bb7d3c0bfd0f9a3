#include "canvas/cardview/faces/CoverFailureView.h"

#include "canvas/cardview/logic/CoverMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tivorel::CoverFailureView {

namespace {

constexpr double p = CoverMetrics::padding;

QFont titleFont()
{
    QFont font;
    font.setPointSizeF(CoverMetrics::titleSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont messageFont()
{
    QFont font;
    font.setPointSizeF(CoverMetrics::metaSize);
    return font;
}

// Word-wrapped lines of `titleLine` each.
void drawTitle(QPainter& painter, const QRectF& rect, const QString& title)
{
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    const int lines = std::max(1, int(std::floor(rect.height() / CoverMetrics::titleLine + 0.001)));
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> spans;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    painter.setFont(font);
    for (int i = 0; i < std::min(lines, int(spans.size())); ++i) {
        // The last line shown carries the rest of the title, cut with an ellipsis.
        const bool last = i == lines - 1 && spans.size() > lines;
        const QString text = metrics.elidedText(title.mid(spans[i].first, last ? -1 : spans[i].second).trimmed(),
                                                Qt::ElideRight, rect.width());
        const QRectF lineRect(rect.left(), rect.top() + i * CoverMetrics::titleLine, rect.width(),
                              CoverMetrics::titleLine);
        painter.drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

}  // namespace

Layout layout(QSizeF size, double titleHeight)
{
    const double width = size.width() - 2 * p;
    const double height = size.height();
    if (width <= 40 || height <= 40)
        return {};
    const double cap = height < CoverMetrics::compactBelow ? CoverMetrics::titleLine : 2 * CoverMetrics::titleLine;
    const double title = titleHeight > 0 ? std::min(std::ceil(titleHeight), cap) : 0;
    const double block = title > 0 ? title + CoverMetrics::gap : 0;
    double y = std::max(p, std::floor((height - (block + CoverMetrics::metaLine)) / 2));
    Layout out;
    if (title > 0) {
        out.title = QRectF(p, y, width, title);
        y += title + CoverMetrics::gap;
    }
    if (y + CoverMetrics::metaLine <= height - p + 0.5)
        out.message = QRectF(p, y, width, CoverMetrics::metaLine);
    return out;
}

void paint(QPainter& painter, QSizeF size, const QString& title, const QString& message, const QColor& ink,
           const QColor& messageInk)
{
    const double width = size.width() - 2 * p;
    double titleHeight = 0;
    if (!title.isEmpty() && width > 0) {
        // Whole title lines, as the title is drawn line by line.
        QTextLayout measured(title, titleFont());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        measured.setTextOption(option);
        measured.beginLayout();
        int lines = 0;
        for (QTextLine line = measured.createLine(); line.isValid(); line = measured.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        measured.endLayout();
        titleHeight = std::max(1, lines) * CoverMetrics::titleLine;
    }
    const Layout placed = layout(size, titleHeight);
    painter.save();
    if (placed.title) {
        painter.setPen(ink);
        drawTitle(painter, *placed.title, title);
    }
    if (placed.message) {
        const QFont font = messageFont();
        painter.setFont(font);
        painter.setPen(messageInk);
        painter.drawText(*placed.message, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(message, Qt::ElideRight, placed.message->width()));
    }
    painter.restore();
}

}  // namespace tivorel::CoverFailureView
