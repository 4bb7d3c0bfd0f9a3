#include "writing/document/GraphemeClusters.h"

#include <QChar>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <limits>
#include <memory>

namespace tivorel::GraphemeClusters {

namespace {

// One iterator per thread: making one loads ICU's rules, and callers measure many short
// strings (titles, mentions, callout headers).
icu::BreakIterator* characterIterator()
{
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return iterator.get();
}

// Code points, should ICU be unable to give an iterator: still never half a surrogate pair.
template <typename Visit>
void walkCodePoints(QStringView text, Visit visit)
{
    qsizetype i = 0;
    while (i < text.size()) {
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (!visit(i))
            return;
    }
}

// Calls `visit` with the end offset of each cluster in order, until it answers false.
template <typename Visit>
void walk(QStringView text, Visit visit)
{
    if (text.isEmpty())
        return;
    icu::BreakIterator* iterator = characterIterator();
    if (!iterator || text.size() > std::numeric_limits<int32_t>::max()) {
        walkCodePoints(text, visit);
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    // Reads the caller's buffer in place; the iterator is given new text before it is used
    // again, so it never outlives the buffer in use.
    utext_openUChars(&utext, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int64_t>(text.size()), &status);
    if (U_SUCCESS(status))
        iterator->setText(&utext, status);
    if (U_FAILURE(status)) {
        utext_close(&utext);
        walkCodePoints(text, visit);
        return;
    }
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
        if (!visit(static_cast<qsizetype>(end)))
            break;
    }
    utext_close(&utext);
}

}  // namespace

qsizetype count(QStringView text)
{
    qsizetype n = 0;
    walk(text, [&n](qsizetype) {
        ++n;
        return true;
    });
    return n;
}

qsizetype lengthOfFirst(QStringView text, qsizetype clusters)
{
    if (clusters <= 0)
        return 0;
    qsizetype n = 0;
    qsizetype length = text.size();
    walk(text, [&](qsizetype end) {
        if (++n < clusters)
            return true;
        length = end;
        return false;
    });
    return length;
}

}  // namespace tivorel::GraphemeClusters
