#include "canvas/cardview/faces/ConflictDotText.h"

#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/FaceTextLine.h"
#include "canvas/cardview/logic/ConflictMark.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tivorel {

void drawWithConflictDot(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& ink,
                         Qt::Alignment vertical)
{
    const int flags = int(Qt::AlignLeft | vertical | Qt::TextSingleLine);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, rect.width()));
    const ConflictMark::Dot dot = ConflictMark::dotOf(shown);
    p.save();
    QRectF rest = rect;
    QString words = shown;
    if (dot != ConflictMark::Dot::none) {
        QFont dotFont = font;
        if (dot == ConflictMark::Dot::clash)
            dotFont.setPointSizeF(8);
        p.setFont(dotFont);
        p.setPen(dot == ConflictMark::Dot::clash ? CardTheme::clashBlue() : CardTheme::conflictYellow());
        const QString mark = shown.left(1);
        FaceTextLine::draw(p, rest, flags, mark);
        rest.setLeft(rest.left() + QFontMetricsF(dotFont).horizontalAdvance(mark));
        words = shown.mid(1);
    }
    p.setFont(font);
    p.setPen(ink);
    FaceTextLine::draw(p, rest, flags, words);
    p.restore();
}

}  // namespace tivorel
