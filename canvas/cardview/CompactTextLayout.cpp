#include "canvas/cardview/CompactTextLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace tivorel {

namespace {

// The height a row takes in the face's layout, and how far its top is raised within it.
struct RowSpan {
    double advance = 0;
    double raise = 0;
};

RowSpan rowSpan(const QTextLine& line, const QTextBlockFormat& shape)
{
    switch (shape.lineHeightType()) {
    case QTextBlockFormat::LineDistanceHeight:
        return {std::ceil(line.ascent() + line.descent() + line.leading()) + shape.lineHeight(), 0};
    case QTextBlockFormat::FixedHeight: {
        // A fixed row keeps its baseline four fifths down, however tall its font.
        const double height = shape.lineHeight();
        return {height, line.ascent() + std::max(line.leading(), 0.0) - height * 4 / 5};
    }
    default: {
        double advance = line.height();
        if (line.leading() < 0)
            advance += std::ceil(line.leading());
        return {advance, 0};
    }
    }
}

// How far the words of a line's first row are pushed by leading spaces and tabs that stand
// within its indent.
double leadingWhitespaceWidth(const QTextBlock& block, const QTextBlockFormat& shape, const QTextLine& first)
{
    if (!shape.boolProperty(CompactTextLayout::indentHoldsWhitespace))
        return 0;
    const QString text = block.text();
    int count = 0;
    while (count < text.size() && (text[count] == u' ' || text[count] == u'\t'))
        ++count;
    if (count == 0 || count > first.textLength())
        return 0;
    return first.cursorToX(count) - first.cursorToX(0);
}

}  // namespace

CompactTextLayout::CompactTextLayout(QTextDocument* document, ShapeOf shapeOf)
    : QPlainTextDocumentLayout(document), m_shapeOf(std::move(shapeOf))
{
}

QRectF CompactTextLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (!block.isValid())
        return {};
    ensureShaped(block);
    if (!block.isVisible())
        return {};
    const QTextLayout* layout = block.layout();
    const QTextBlockFormat shape = m_shapeOf(block);
    double bottom = spaceAbove(block, shape);
    double right = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const RowSpan span = rowSpan(line, shape);
        bottom = line.y() + span.raise + span.advance;
        right = std::max(right, line.x() + line.width());
    }
    const double margin = document()->documentMargin();
    if (!block.next().isValid())
        bottom += margin;
    return QRectF(0, 0, right + margin, bottom);
}

void CompactTextLayout::shapesChanged()
{
    // A line whose shape changed is laid out again when it is next asked for, since its rows
    // no longer stand where the shape puts them; the others keep their layouts. The views
    // redraw and measure now.
    requestUpdate();
    emit documentSizeChanged(documentSize());
}

void CompactTextLayout::ensureShaped(const QTextBlock& block) const
{
    const QTextBlockFormat shape = m_shapeOf(block);
    const double above = spaceAbove(block, shape);
    if (block.layout()->lineCount() > 0 && isShaped(block, shape, above))
        return;
    const_cast<CompactTextLayout*>(this)->layOut(block, shape, above);
}

double CompactTextLayout::spaceAbove(const QTextBlock& block, const QTextBlockFormat& shape) const
{
    // A line shaped with no line height at all (a picture's) is laid out plainly and keeps
    // nothing above it.
    const QTextBlock previous = block.previous();
    if (!previous.isValid() || !shape.hasProperty(QTextFormat::LineHeightType))
        return 0;
    return std::max(shape.topMargin(), m_shapeOf(previous).bottomMargin());
}

double CompactTextLayout::availableWidth() const
{
    // The width the editor gave the text, as the plain layout reports it.
    const double given = QPlainTextDocumentLayout::frameBoundingRect(nullptr).width();
    const double width = given > 0 ? given : double(INT_MAX);
    return width - 2 * document()->documentMargin();
}

bool CompactTextLayout::isShaped(const QTextBlock& block, const QTextBlockFormat& shape, double above) const
{
    const QTextLayout* layout = block.layout();
    const double margin = document()->documentMargin();
    const double indent = shape.leftMargin();
    const double width = availableWidth() - shape.rightMargin();
    double y = above;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const double left = i == 0 ? std::max(0.0, indent - leadingWhitespaceWidth(block, shape, line)) : indent;
        const RowSpan span = rowSpan(line, shape);
        if (line.x() != margin + left || line.width() != std::max(1.0, width - left) || line.y() != y - span.raise)
            return false;
        y += span.advance;
    }
    return true;
}

void CompactTextLayout::layOut(const QTextBlock& block, const QTextBlockFormat& shape, double above)
{
    QTextLayout* layout = block.layout();
    layout->setTextOption(document()->defaultTextOption());
    const double margin = document()->documentMargin();
    const double indent = shape.leftMargin();
    const double width = availableWidth() - shape.rightMargin();
    double y = above;
    layout->beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max(1.0, width - indent));
        double left = indent;
        if (i == 0) {
            // The indentation characters stand within the indent: the words start at it.
            left = std::max(0.0, indent - leadingWhitespaceWidth(block, shape, line));
            if (left != indent)
                line.setLineWidth(std::max(1.0, width - left));
        }
        const RowSpan span = rowSpan(line, shape);
        line.setPosition(QPointF(margin + left, y - span.raise));
        y += span.advance;
    }
    layout->endLayout();

    const int linesBefore = document()->lineCount();
    const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    // The editor scrolls by rows: it measures again when a line wraps differently here than
    // the plain layout made it.
    if (document()->lineCount() != linesBefore && !m_announcingSize) {
        m_announcingSize = true;
        emit documentSizeChanged(documentSize());
        m_announcingSize = false;
    }
}

}  // namespace tivorel
