#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QRectF>
#include <QStringView>

#include <optional>

namespace tivorel {

// Where blocks draw their pieces.
struct WritingBlockGeometry {
    enum class Scale { regular, compact };

    // Where the caret stands on a line that holds nothing yet, so it sits after the bullet,
    // number, box or bar the line shows; none for lines that show nothing before their text.
    static std::optional<double> emptyBlockCaretIndent(const WritingBlockKind& kind, QStringView line, Scale scale);
};

// Joins the rectangles of consecutive quote lines into one bar each.
struct QuoteRule {
    struct Item {
        int line = 0;
        QRectF rect;
    };
    static QList<QRectF> spans(QList<Item> items);
};

}  // namespace tivorel
