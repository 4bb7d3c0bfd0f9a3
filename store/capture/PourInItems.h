#pragma once

#include "store/capture/PourIn.h"
#include "store/records/VelmCard.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// From what an export holds to card files on disk and the cards for them. Plain work on values
// and files, so it runs on a worker thread; only the canvas's folder is shared, and nothing
// else writes into a folder made for a pour.
namespace tivorel::PourInItems {

// Root folders browsers give their bookmark trees; a folder so named is no tag.
bool isBrowserFolder(const QString& name);

struct Item
{
    QString key;  // the entry's identity, for pouring a grown file again
    QString title;
    std::optional<QDateTime> at;
    std::optional<QString> link;
    std::optional<QString> words;
    std::optional<QString> tag;

    bool operator==(const Item&) const = default;
};

inline constexpr double kCardWidth = 260;
inline constexpr double kCardHeight = 180;
inline constexpr double kGap = 24;
inline constexpr int kColumns = 5;
inline constexpr double kMargin = 60;
inline constexpr int kNameLength = 60;

// One item per entry, in file order.
QList<Item> items(const PourIn::Export& found);
// The source the export pours from.
PourIn::Source sourceOf(const PourIn::Export& found);

struct Kept
{
    QList<Item> items;
    int alreadyThere = 0;
};
// The items whose key is not known yet (an entry repeated in the file counts once), the dated
// ones newest first, then the undated ones in file order.
Kept keep(const QList<Item>& all, QSet<QString> known);

// Writes one card file per item into the folder, in order, and answers the card for each file
// written, on the canvas, laid out in rows of five from the top edge. An item whose file cannot
// be written is left out and leaves no gap.
QList<VelmCard> write(const QList<Item>& items, const QString& folder, const std::optional<QUuid>& boardID,
                      double topEdge);

struct Merged
{
    QList<VelmCard> cards;  // the whole card list with the poured cards in
    QList<QUuid> poured;    // the poured cards, in the order written
    qsizetype appended = 0; // how many poured cards are new, at the end of `cards`
};

// The card list with the written cards added at its end. A card that a look at the folder made
// of a written file meanwhile takes the poured place and details instead of a second card.
Merged merge(QList<VelmCard> cards, const QList<VelmCard>& written, const QUuid& canvas);

}  // namespace tivorel::PourInItems
