#pragma once

// The Unicode emoji properties of a code point, which QtCore does not expose (read from ICU).
namespace tivorel::EmojiProperties {

bool isEmoji(char32_t codePoint);
bool hasEmojiPresentation(char32_t codePoint);

}  // namespace tivorel::EmojiProperties
