#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace tivorel::CoverFailureView {

// What a card shows in place of its cover when the cover cannot be drawn (its file is missing
// or still waiting in the cloud): the title and a one-line message, left-aligned and centred
// together from top to bottom, on the card's own colour.

struct Layout
{
    std::optional<QRectF> title;
    std::optional<QRectF> message;
    bool operator==(const Layout&) const = default;
};

// Where title and message go in a face of `size`; `titleHeight` is the title's measured height
// at the text width (0 for no title). Nothing when the face is too small to read.
Layout layout(QSizeF size, double titleHeight);

void paint(QPainter& p, QSizeF size, const QString& title, const QString& message, const QColor& ink,
           const QColor& messageInk);

}  // namespace tivorel::CoverFailureView
