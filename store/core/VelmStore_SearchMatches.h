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

// What the search text reaches beyond the cards the canvas shows: canvases by name, the
// matching cards of the canvas on screen and those of every other canvas, best first. The
// card lists are kept for one search text, one state of the card list and one canvas, since
// the search field's dropdown reads them on every keystroke and every highlight move; a text
// that only grows narrows the previous result instead of looking at every card again.
class VelmStore_SearchMatches final
{
public:
    explicit VelmStore_SearchMatches(VelmStore& store);

    // Canvases (the default one included, never Recently Deleted or an AI workspace, never
    // the one on screen) whose names hold every search word. Empty for filter words.
    QList<BoardMatch> canvasMatches() const;
    QList<CardMatch> matchesOnThisCanvas();
    // Cards of every canvas but the one on screen and Recently Deleted.
    QList<CardMatch> matchesOnOtherCanvases();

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
    struct Cached
    {
        QString query;
        int revision = 0;
        std::optional<QUuid> board;
        QList<CardMatch> matches;
    };
    // The cards the previous result may be narrowed to, none when it may not be used. Cards
    // are pointed at where the store keeps them: a large library is never copied card by card.
    std::optional<QList<const VelmCard*>> narrowedPool(const CardSearchQuery& query,
                                                       const std::optional<Cached>& previous) const;
    QList<const VelmCard*> ranked(const QList<const VelmCard*>& cards, const CardSearchQuery& query, bool sounding);

    // Every card's searchable text in lower case, end to end in UTF-8 (each card's text closed
    // by a zero byte, which no typed word holds), in the order of the card list, so a word is
    // looked for once in many cards rather than once per card. The text is cut into blocks of
    // cards: when a card changes, only its block is made again.
    struct Block
    {
        QList<QUuid> ids;
        // The card texts the block was made from; still shared with the kept texts while the
        // cards are unchanged.
        QList<QString> madeFrom;
        QList<QString> squeezedMadeFrom;
        QByteArray lowered;
        QByteArray squeezedLowered;
        QList<qsizetype> loweredEnds;  // where each card's text ends
        QList<qsizetype> squeezedEnds;
        // The cards' pinyin (initials, a separator, the full syllables), made only once a word
        // that may be pinyin is looked for.
        bool sounded = false;
        // What the sound reads beyond the searchable text: the body (which a file's card may
        // not be searched by) and whether the card is a note.
        QList<QString> bodiesMadeFrom;
        QList<CardKind> kindsMadeFrom;
        QByteArray sound;
        QList<qsizetype> soundEnds;
    };
    struct Index
    {
        int revision = -1;
        QList<Block> blocks;
    };
    static constexpr qsizetype kBlockCards = 512;
    Index& index();
    void makeSound(Block& block, qsizetype first);
    // The positions in the card list of the cards whose text holds every word.
    QList<qsizetype> cardsHoldingEveryWord(const CardSearchQuery& query);

    VelmStore& m_store;
    Index m_index;
    std::optional<Cached> m_here;
    std::optional<Cached> m_other;
};

}  // namespace tivorel
