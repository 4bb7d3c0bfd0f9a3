#pragma once

#include "relations/CardPinyin.h"
#include "store/records/CardKind.h"
#include "store/records/VelmCard.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace tivorel {

// The search text of the canvas, parsed: kind and duplicates filters, and the words to look for.
struct CardSearchQuery
{
    // A card's text to search: every searchable part joined with spaces, and the same with no
    // white space at all (so words typed together still match).
    struct Searchable
    {
        QString text;
        QString squeezed;
        // Both in lower case, made once per card so that a search over a large library
        // compares plain text.
        QString lowered;
        QString squeezedLowered;
    };

    std::set<CardKind> kinds;  // empty: every kind
    QStringList words;     // exactly as typed, in order
    bool duplicatesOnly = false;
    // The words in lower case, and squeezed too.
    QStringList loweredWords;
    QStringList squeezedLoweredWords;

    CardSearchQuery() = default;
    explicit CardSearchQuery(const QString& text);

    // Whether the card passes the filters and holds every word (in any order).
    bool matches(const VelmCard& card, const Searchable& searchable, bool isDuplicate,
                 const std::optional<CardPinyin::Sound>& sound) const;
    bool passesFilters(const VelmCard& card, bool isDuplicate) const;

    // Title, body (unless the card stands for a file and file contents are not searched),
    // source, tags and, when file contents are searched, the document's extracted text.
    static Searchable searchable(const VelmCard& card, bool indexFileContents,
                                 const std::optional<QString>& documentText);
    static QString squeezed(const QString& text);
};

}  // namespace tivorel
