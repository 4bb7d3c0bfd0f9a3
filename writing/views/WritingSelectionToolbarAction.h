#pragma once

#include "writing/style/WritingColor.h"

#include <optional>

namespace tivorel {

// What the writing editor's selection toolbar (and the colour menu it shares) reports. For
// `textColor` and `backgroundColor`, no colour means going back to the default colour.
struct WritingSelectionToolbarAction {
    enum class Kind { rewrite, bold, italic, strikethrough, code, link, highlight, colors, textColor, backgroundColor, ask, research };

    Kind kind = Kind::bold;
    std::optional<WritingColor> color;

    static WritingSelectionToolbarAction textColor(std::optional<WritingColor> color) { return {Kind::textColor, color}; }
    static WritingSelectionToolbarAction backgroundColor(std::optional<WritingColor> color) { return {Kind::backgroundColor, color}; }
    bool operator==(const WritingSelectionToolbarAction&) const = default;
};

}  // namespace tivorel
