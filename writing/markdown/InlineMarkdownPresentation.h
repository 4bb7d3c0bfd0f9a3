#pragma once

#include "writing/markdown/MarkdownWritingSupport.h"

#include <QList>

class QTextDocument;

namespace tivorel {

// Shows inline Markdown (**bold**, *italic*, ~~struck~~, ==marked==, `code`, [links](…),
// colour spans and bare addresses) through character formats alone. Every character stays;
// markers are made invisible (transparent and tiny), never removed.
struct InlineMarkdownPresentation {
    // Styles every construct in `searchRange`; bare addresses inside `excluding` are left alone.
    static void apply(QTextDocument& document, WritingTextRange searchRange, const QList<WritingTextRange>& excluding = {});
};

}  // namespace tivorel
