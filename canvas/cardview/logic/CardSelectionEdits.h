#pragma once

#include <QString>

namespace tivorel::CardSelectionEdits {

// A text with a selection, in UTF-16 units.
struct Edit
{
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;

    bool operator==(const Edit&) const = default;
};

// Puts the Markdown marker around the selection, or takes it away when the selection is
// already wrapped in it (inside or just outside the selection). The selection keeps covering
// the same words.
Edit toggleEmphasis(const Edit& edit, const QString& marker);

// Wraps the selection as a Markdown link with the placeholder address "url", selected so the
// person types over it.
Edit wrapAsLink(const Edit& edit);

}  // namespace tivorel::CardSelectionEdits
