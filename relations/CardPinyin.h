#pragma once

#include <QString>

namespace tivorel::CardPinyin {

// How a text sounds in pinyin: the initials of each syllable, and the full syllables.
struct Sound
{
    QString initials;
    QString full;
    bool operator==(const Sound&) const = default;
};

// The sound of a text: Chinese characters as their Mandarin syllables without tones, Latin
// words as they are, lower case; everything but letters drops out. Cached by exact text.
Sound of(const QString& text);

// Only plain Latin words are worth comparing with a sound.
inline bool isWorthSounding(const QString& word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

}  // namespace tivorel::CardPinyin
