#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// A filter command the search field offers while its text starts with "/".
struct SearchSuggestion
{
    QString command;
    QString help;
    bool operator==(const SearchSuggestion&) const = default;
};

struct SearchBoardRow
{
    std::optional<QUuid> id;  // none: the default canvas
    QString name;
    bool operator==(const SearchBoardRow&) const = default;
};

struct SearchCardRow
{
    QUuid id;
    std::optional<QUuid> boardID;
    QString boardName;
    QString kindMark;  // a small sign for the card's kind
    QString title;
    bool operator==(const SearchCardRow&) const = default;
};

// What the search text reaches, as the dropdown lists it; the dropdown shows the first few of
// each list. The card lists may hold only those first rows: their counts say how many cards
// the search found in all.
struct SearchResults
{
    QList<SearchSuggestion> suggestions;
    QList<SearchBoardRow> canvases;
    QList<SearchCardRow> here;
    QList<SearchCardRow> other;
    qsizetype hereCount = 0;
    qsizetype otherCount = 0;
    bool showsAIPrompt = false;
    bool operator==(const SearchResults&) const = default;
};

// One row of the dropdown that does something when chosen.
struct SearchChoice
{
    enum class Kind { suggestion, board, card, askAI };
    Kind kind = Kind::suggestion;
    QString id;  // "suggestion:/text", "board:<UUID>" or "board:default", "card:<UUID>", "ai"
    SearchSuggestion suggestion;
    SearchBoardRow board;
    SearchCardRow card;
    bool operator==(const SearchChoice&) const = default;
};

inline constexpr int kSearchRowsPerSection = 6;

// The filter commands in the app's language that the trimmed text is the start of; none
// once the text holds a space or does not start with "/". Letter case counts.
QList<SearchSuggestion> searchSuggestions(const QString& query, bool english);

// The runnable rows in the order the dropdown shows them: suggestions, canvases, cards here,
// cards elsewhere (at most six of each list), then the AI prompt.
QList<SearchChoice> searchChoices(const SearchResults& results);

// The highlight after an arrow key: one step, held at both ends; 0 with no rows.
int steppedSearchHighlight(int highlighted, int delta, int count);
// The row the highlight stands on: an index past a shrunken list reads as the last row.
int shownSearchHighlight(int highlighted, int count);

}  // namespace tivorel
