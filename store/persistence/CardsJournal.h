#pragma once

#include "store/records/VelmCard.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace tivorel {

// The cards changed since the cards file was last written whole, kept in a small file beside
// it ("velm.journal") so that one changed card costs a write of that card, not of the whole
// library. The journal names the exact bytes it applies to (their size and digest): a cards
// file written whole later, or put back from elsewhere, makes it stale, and a stale journal is
// never applied. Replaying it is idempotent: it holds each changed card's last record whole,
// the removed ids, and new cards in their order at the end of the list.
namespace CardsJournal {

// "velm.json" -> "velm.journal" in the same folder.
QString pathFor(const QString& cardsFile);

// The digest a journal names its cards file by.
QByteArray fingerprint(const QByteArray& cardsFileBytes);

// The same digest taken piece by piece, for bytes that are never in memory whole at once.
class FingerprintOfPieces final
{
public:
    void add(QByteArrayView piece);
    QByteArray result() const;

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha1};
    qsizetype m_size = 0;
};

struct Changes
{
    QList<VelmCard> cards;  // changed cards (their place in the list kept), then new ones in order
    QList<QUuid> removed;

    bool isEmpty() const { return cards.isEmpty() && removed.isEmpty(); }
    qsizetype size() const { return cards.size() + removed.size(); }
};

// Card id -> place in the list; none when two cards share an id (a journal could not say
// which one changed).
std::optional<QHash<QUuid, qsizetype>> indexOf(const QList<VelmCard>& base);

// What turns `base` into `cards`, or none when the journal cannot say it (cards reordered, a
// new card before an old one) or it would hold more than `limit` entries.
std::optional<Changes> between(const QList<VelmCard>& base, const QHash<QUuid, qsizetype>& index,
                               const QList<VelmCard>& cards, qsizetype limit);

// `base` with the changes made; pass it moved to change it without a copy.
QList<VelmCard> applied(QList<VelmCard> base, const Changes& changes);

// What `applied` took out of a base: the records it replaced or removed and where they were,
// so that the base can be put back from the applied list without reading its file again.
struct Undo
{
    qsizetype baseSize = 0;
    QList<std::pair<qsizetype, VelmCard>> removed;  // base place and record, in base order
    QHash<QUuid, VelmCard> replaced;                 // the base record of each changed card
};
Undo undoFor(const QList<VelmCard>& base, const Changes& changes);
// The base `undo` was taken from, given what `applied` made of it; none when `cards` cannot
// be that list (fewer cards than the base kept).
std::optional<QList<VelmCard>> restored(const QList<VelmCard>& cards, const Undo& undo);

// Compact JSON naming the base by its fingerprint; none when a card holds something JSON cannot.
std::optional<QByteArray> encode(const QByteArray& baseFingerprint, const Changes& changes);

struct Read
{
    QByteArray baseFingerprint;
    Changes changes;
};
// None for anything that is not a whole journal (a cut-off or foreign file).
std::optional<Read> decode(const QByteArray& bytes);

// The journal beside `cardsFile`, when there is one and it belongs to these bytes.
std::optional<Changes> readFor(const QString& cardsFile, const QByteArray& cardsFileBytes);

}  // namespace CardsJournal

}  // namespace tivorel
