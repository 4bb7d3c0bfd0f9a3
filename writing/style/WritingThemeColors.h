#pragma once

#include "writing/style/WritingAppearance.h"

namespace tivorel {

// The appearance colours the note text is drawn with. Body ink, inline-code and highlight
// grounds are the theme's values; the label, link and separator colours stand for the
// platform's system colours of those names.
struct WritingThemeColors {
    static DynamicColor ink() { return {QColor(0x1A, 0x1A, 0x1A), QColor(0xE6, 0xE1, 0xD6)}; }
    static DynamicColor codeBackground() { return {QColor(242, 242, 242), QColor(44, 42, 39)}; }
    static DynamicColor markBackground() { return {QColor(250, 245, 214), QColor::fromRgbF(0.62f, 0.55f, 0.2f, 0.3f)}; }
    static DynamicColor link() { return {QColor(0x00, 0x68, 0xDA), QColor(0x41, 0x9C, 0xFF)}; }
    static DynamicColor label() { return {QColor(0, 0, 0, 217), QColor(255, 255, 255, 217)}; }
    static DynamicColor secondaryLabel() { return {QColor(0, 0, 0, 128), QColor(255, 255, 255, 140)}; }
    static DynamicColor tertiaryLabel() { return {QColor(0, 0, 0, 66), QColor(255, 255, 255, 64)}; }
    static DynamicColor separator() { return {QColor(0, 0, 0, 26), QColor(255, 255, 255, 26)}; }
};

}  // namespace tivorel
