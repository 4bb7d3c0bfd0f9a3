#pragma once

#include "ai/CardSearchQuery.h"
#include "relations/CardPinyin.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/records/CardKind.h"
#include "store/records/VelmCard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore;

// A card the search text finds; an absent canvas id is the default canvas.
struct CardMatch
{
    QUuid id;
    std::optional<QUuid> boardID;
    QString boardName;
    CardKind kind = CardKind::text;
    QString title;
    bool operator==(const CardMatch&) const = default;
};

// The first cards of a search, best first, and how many the search finds in all.
struct CardMatches
{
    QList<CardMatch> first;
    qsizetype count = 0;
    bool operator==(const CardMatches&) const = default;
};

// What the search text reaches beyond the cards the canvas shows: canvases by name, the
// matching cards of the canvas on screen and those of every other canvas, best first.
// The search field's dropdown reads them on every keystroke and every highlight move, over
// libraries of a hundred thousand cards, so: every card's text is kept in one index made once
// and remade only where cards changed; which cards a text finds is kept for one search text,
// one state of the library and one canvas; a text that only grows narrows the previous result
// instead of looking at every card again; and only the cards shown are put in order and
// turned into matches, the rest are only counted.
class VelmStore_SearchMatches final
{
public:
    explicit VelmStore_SearchMatches(VelmStore& store);

    // Canvases (the default one included, never Recently Deleted or an AI workspace, never
    // the one on screen) whose names hold every search word. Empty for filter words.
    QList<BoardMatch> canvasMatches() const;
    // The best `shown` matching cards of the canvas on screen, and their number.
    CardMatches matchesOnThisCanvas(qsizetype shown);
    // The same for the cards of every other canvas but Recently Deleted.
    CardMatches matchesOnOtherCanvases(qsizetype shown);

    // A canvas name's weight for the search words: 0 unless every word is in the name or in
    // its pinyin.
    static int weight(const QString& name, const QStringList& words);
    // A card's weight for the words: its title counts most, then its pinyin, tags, body and
    // source. The sound is given only when some word may be pinyin.
    static int cardWeight(const VelmCard& card, const QStringList& words, const CardPinyin::Sound* sound);
    // Whether a typed word is looked for in the pinyin of cards and names too: Latin letters
    // only, and more than one, since a single letter would find nearly every Chinese text.
    static bool soundsLike(const QString& word);

private:
    // What a card's searchable text is made of besides the card list: the document texts and
    // whether file contents are searched.
    struct Stamp
    {
        int cards = -1;
        int documentTexts = -1;
        bool fileContents = false;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;
    // The cards one search text finds, by their place in the card list, in list order, with
    // the first of them put in order as far as they were asked for.
    struct Found
    {
        QString query;
        Stamp stamp;
        std::optional<QUuid> board;
        QList<qsizetype> cards;
        QList<qsizetype> ranked;
        bool rankedAll = false;
    };
    enum class Where { here, elsewhere };
    Found& found(std::optional<Found>& kept, Where where);
    CardMatches shownOf(Found& found, qsizetype shown);
    // The places of the previous result's cards when the new text can only find fewer of them,
    // none when the previous result may not be used.
    std::optional<QList<qsizetype>> narrowedPool(const CardSearchQuery& query, const std::optional<Found>& previous) const;

    // Every card's searchable text in lower case with its spaces taken out, end to end in UTF-8
    // (each card's text closed by a zero byte, which no typed word holds), in the order of the
    // card list, so a word is looked for once in many cards rather than once per card. A typed
    // word holds no spaces, so wherever it is in a card's text it is also in that text without
    // its spaces: the text as it stands need not be looked through as well. The text is cut
    // into blocks of cards that follow one another in the list: when a card changes, only its
    // block is made again, and a card added or taken out moves the later blocks without
    // making them again.
    struct Block
    {
        qsizetype first = 0;  // the place in the card list of the block's first card
        QList<QUuid> ids;
        // What each card's text and sound were made from, sharing the card's own strings: the
        // store's copy of a string that is changed stops sharing it, so a card whose strings are
        // all still shared is known to be unchanged without its text being looked at.
        struct Source
        {
            QString title;
            QString body;
            QString source;
            QStringList tags;
            CardKind kind = CardKind::text;
            bool standsForFile = false;
            static Source of(const VelmCard& card);
            bool sharedWith(const VelmCard& card) const;
        };
        QList<Source> sources;
        // The card texts the block was made from; still shared with the kept texts while the
        // cards are unchanged.
        QList<QString> madeFrom;
        QList<QString> squeezedMadeFrom;
        QByteArray squeezedLowered;
        QList<qsizetype> squeezedEnds;  // where each card's text ends
        // The titles with their case folded, which weigh most when a search is put in order.
        QList<QString> foldedTitles;
        // The cards' pinyin (initials, a separator, the full syllables), made only once a word
        // that may be pinyin is looked for.
        bool sounded = false;
        // What the sound reads beyond the searchable text: the body (which a file's card may
        // not be searched by) and whether the card is a note.
        QList<QString> bodiesMadeFrom;
        QList<CardKind> kindsMadeFrom;
        QByteArray sound;
        QList<qsizetype> soundEnds;
        // The cards of the next block added after this block's own.
        void append(const Block& next);
    };
    struct Index
    {
        Stamp stamp;
        QList<Block> blocks;  // in list order
        // The block that holds the card at a place in the card list.
        qsizetype blockAt(qsizetype place) const;
    };
    // The words of a search as the index compares them.
    struct IndexWords
    {
        QList<QByteArray> lowered;
        QList<QByteArray> squeezed;
        QList<bool> sounds;
        bool anySounds = false;
        explicit IndexWords(const CardSearchQuery& query);
    };
    // How many cards a block made afresh holds at most.
    static constexpr qsizetype kBlockCards = 512;
    Index& index();
    Block madeBlock(qsizetype first, qsizetype count, const QList<CardSearchQuery::Searchable>& texts) const;
    void makeSound(Block& block);
    // The places in the card list of the cards whose text holds every word.
    QList<qsizetype> cardsHoldingEveryWord(const IndexWords& words);
    // The same, kept for one search text and one state of the library: the cards here and
    // those elsewhere are both picked from it.
    const QList<qsizetype>& holdingEveryWord(const QString& text, const IndexWords& words);
    // Whether the text of the card at `place` holds every word; the index is up to date.
    bool holdsEveryWord(qsizetype place, const IndexWords& words);

    VelmStore& m_store;
    Index m_index;
    struct Holding
    {
        QString query;
        Stamp stamp;
        QList<qsizetype> cards;
    };
    std::optional<Holding> m_holding;
    std::optional<Found> m_here;
    std::optional<Found> m_other;
};

}  // namespace tivorel
