#include "relations/CardPinyin.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/utrans.h>

#include <algorithm>
#include <vector>

namespace tivorel::CardPinyin {

namespace {

// Han characters to their Mandarin syllables, with tone marks and a space between syllables.
// Opening the transliterator is slow, so there is one per process.
UTransliterator* mandarinToLatin()
{
    static UTransliterator* const transliterator = [] {
        const std::u16string id = u"Han-Latin";
        UErrorCode status = U_ZERO_ERROR;
        UTransliterator* opened = utrans_openU(id.data(), int32_t(id.size()), UTRANS_FORWARD, nullptr, 0,
                                               nullptr, &status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return transliterator;
}

QString transliteratedRun(const QString& run)
{
    UTransliterator* transliterator = mandarinToLatin();
    if (!transliterator)
        return run;
    // A syllable is longer than its character; room for eight units per unit is plenty.
    std::vector<UChar> buffer(size_t(run.size()) * 8 + 16);
    std::copy(run.utf16(), run.utf16() + run.size(), buffer.begin());
    int32_t length = int32_t(run.size());
    int32_t limit = length;
    UErrorCode status = U_ZERO_ERROR;
    utrans_transUChars(transliterator, buffer.data(), &length, int32_t(buffer.size()), 0, &limit, &status);
    if (U_FAILURE(status))
        return run;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

bool holdsHan(QStringView run)
{
    for (const char32_t c : run.toUcs4()) {
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    }
    return false;
}

// Only the runs of text that hold Chinese go through the transliterator, which is slow: most
// of a card is plain ASCII. A transliterated run stands apart from the words around it, as its
// syllables do from each other. Accents are taken off everything.
QString transliterated(const QString& text)
{
    QString latin;
    latin.reserve(text.size() * 2);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        const bool ascii = text[at].unicode() < 0x80;
        while (end < text.size() && (text[end].unicode() < 0x80) == ascii)
            ++end;
        const QStringView run = QStringView(text).mid(at, end - at);
        if (!ascii && holdsHan(run))
            latin += QLatin1Char(' ') + transliteratedRun(run.toString()) + QLatin1Char(' ');
        else
            latin += run;
        at = end;
    }
    if (std::all_of(latin.cbegin(), latin.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return latin;
    const QString decomposed = latin.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            bare += c;
    }
    return bare;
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
