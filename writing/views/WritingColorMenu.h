#pragma once

#include "writing/views/WritingSelectionToolbarAction.h"

#include <QColor>
#include <QIcon>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace tivorel {

// The one menu from which a text colour or a background colour is picked for writing. It only
// reports the choice; the caller applies it.
struct WritingColorMenu {
    // A fresh menu whose items call `onChoose` once per choice.
    static QMenu* make(std::function<void(WritingSelectionToolbarAction)> onChoose, QWidget* parent = nullptr);
    // The 18 x 18 picture beside an item: a rounded box filled with `ground`, outlined, with an
    // "A" in `text` when there is one.
    static QIcon swatch(std::optional<QColor> text, std::optional<QColor> ground);
};

}  // namespace tivorel
