#pragma once

#include <QPlainTextDocumentLayout>
#include <QRectF>
#include <QTextFormat>

#include <functional>

class QTextBlock;

namespace tivorel {

// The layout of a note typed into on its card: the plain-text layout, with each line spaced
// and indented as its shape says (the distance under each row or a fixed row height, the
// space above and below, the left edge of the words). The shapes are asked of `shapeOf`
// whenever a line is laid out; they are never written into the document, so spacing never
// enters the text or its undo history.
//
// The space between two lines is the larger of the space below the upper one and above the
// lower one, and belongs to the lower line; the text's first and last lines keep none outside.
// A line whose shape sets no line height at all (a picture's line) is laid out plainly.
class CompactTextLayout final : public QPlainTextDocumentLayout
{
public:
    using ShapeOf = std::function<QTextBlockFormat(const QTextBlock&)>;

    // A shape property: true when the line's leading spaces and tabs stand within its indent
    // (list lines, whose indentation says their depth); otherwise they push the words on.
    static constexpr int indentHoldsWhitespace = QTextFormat::UserProperty + 1;

    CompactTextLayout(QTextDocument* document, ShapeOf shapeOf);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // Redraws and measures the text after lines' shapes changed (their kinds, or the lines
    // around them); each such line is laid out again when it is next asked for.
    void shapesChanged();

private:
    // Lays the block out as its shape says, unless it already is.
    void ensureShaped(const QTextBlock& block) const;
    bool isShaped(const QTextBlock& block, const QTextBlockFormat& shape, double above) const;
    void layOut(const QTextBlock& block, const QTextBlockFormat& shape, double above);
    // The space above a line: its own top margin or the line above's bottom margin, the larger.
    double spaceAbove(const QTextBlock& block, const QTextBlockFormat& shape) const;
    double availableWidth() const;

    ShapeOf m_shapeOf;
    bool m_announcingSize = false;
};

}  // namespace tivorel
