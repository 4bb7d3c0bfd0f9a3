#include "writing/document/EmojiProperties.h"

#include <unicode/uchar.h>

namespace tivorel::EmojiProperties {

bool isEmoji(char32_t codePoint)
{
    return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_EMOJI);
}

bool hasEmojiPresentation(char32_t codePoint)
{
    return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_EMOJI_PRESENTATION);
}

}  // namespace tivorel::EmojiProperties
