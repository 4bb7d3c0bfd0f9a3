#include "relations/CardPinyin.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/utrans.h>

#include <algorithm>
#include <vector>

namespace tivorel::CardPinyin {

namespace {

// Han characters to their Mandarin syllables (with tone marks, space-separated), then the
// marks stripped. Opening the transliterator is slow, so there is one per process.
UTransliterator* mandarinToLatin()
{
    static UTransliterator* const transliterator = [] {
        const std::u16string id = u"Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC";
        UErrorCode status = U_ZERO_ERROR;
        UTransliterator* opened = utrans_openU(id.data(), int32_t(id.size()), UTRANS_FORWARD, nullptr, 0,
                                               nullptr, &status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return transliterator;
}

QString transliterated(const QString& text)
{
    // Plain ASCII has nothing to turn into Latin letters, and most cards are plain ASCII.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text;
    UTransliterator* transliterator = mandarinToLatin();
    if (!transliterator)
        return text;
    // A syllable is longer than its character; room for six units per unit is plenty.
    std::vector<UChar> buffer(size_t(text.size()) * 8 + 16);
    std::copy(text.utf16(), text.utf16() + text.size(), buffer.begin());
    int32_t length = int32_t(text.size());
    int32_t limit = length;
    UErrorCode status = U_ZERO_ERROR;
    utrans_transUChars(transliterator, buffer.data(), &length, int32_t(buffer.size()), 0, &limit, &status);
    if (U_FAILURE(status))
        return text;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

}  // namespace

Sound of(const QString& text)
{
    static QMutex mutex;
    static QHash<QString, Sound> known;
    {
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(text);
        if (it != known.cend())
            return *it;
    }
    const QString latin = transliterated(text).toLower();
    Sound sound;
    bool inWord = false;
    for (const QChar c : latin) {
        if (!c.isLetter()) {
            inWord = false;
            continue;
        }
        if (!inWord)
            sound.initials += c;
        sound.full += c;
        inWord = true;
    }
    QMutexLocker lock(&mutex);
    // The cache is dropped whole when full: search asks for the same few titles again and again.
    if (known.size() > 3999)
        known.clear();
    known.insert(text, sound);
    return sound;
}

}  // namespace tivorel::CardPinyin
