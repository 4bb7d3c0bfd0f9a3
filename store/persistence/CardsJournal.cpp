#include "store/persistence/CardsJournal.h"

#include "store/json/JsonCodec.h"
#include "store/persistence/DataFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

namespace tivorel::CardsJournal {

QString pathFor(const QString& cardsFile)
{
    const QFileInfo info(cardsFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".journal"));
}

QByteArray fingerprint(const QByteArray& cardsFileBytes)
{
    // A digest of every byte: a cards file written whole again, even with one letter changed
    // in the middle and the same size, must never take the journal of the one before it.
    FingerprintOfPieces digest;
    digest.add(cardsFileBytes);
    return digest.result();
}

void FingerprintOfPieces::add(QByteArrayView piece)
{
    m_hash.addData(piece);
    m_size += piece.size();
}

QByteArray FingerprintOfPieces::result() const
{
    return QByteArray::number(m_size) + '-' + m_hash.result().toHex();
}

std::optional<QHash<QUuid, qsizetype>> indexOf(const QList<VelmCard>& base)
{
    QHash<QUuid, qsizetype> index;
    index.reserve(base.size());
    for (qsizetype i = 0; i < base.size(); ++i)
        index.insert(base.at(i).id, i);
    if (index.size() != base.size())
        return std::nullopt;
    return index;
}

std::optional<Changes> between(const QList<VelmCard>& base, const QHash<QUuid, qsizetype>& index,
                               const QList<VelmCard>& cards, qsizetype limit)
{
    Changes changes;
    qsizetype lastOld = -1;
    bool newSeen = false;
    qsizetype oldKept = 0;
    for (const VelmCard& card : cards) {
        const auto it = index.constFind(card.id);
        if (it == index.constEnd()) {
            newSeen = true;
            changes.cards.append(card);
        } else {
            // The journal keeps the old cards in their order and puts new ones after them.
            if (newSeen || *it <= lastOld)
                return std::nullopt;
            lastOld = *it;
            ++oldKept;
            if (!(base.at(*it) == card))
                changes.cards.append(card);
        }
        if (changes.size() > limit)
            return std::nullopt;
    }
    if (oldKept != base.size()) {
        QSet<QUuid> kept;
        kept.reserve(cards.size());
        for (const VelmCard& card : cards)
            kept.insert(card.id);
        for (const VelmCard& card : base) {
            if (!kept.contains(card.id))
                changes.removed.append(card.id);
        }
    }
    if (changes.size() > limit)
        return std::nullopt;
    return changes;
}

QList<VelmCard> applied(QList<VelmCard> cards, const Changes& changes)
{
    // In place: the list read at start-up is the library's largest object, and a second one
    // beside it would double the memory start-up needs.
    QHash<QUuid, qsizetype> changed;
    for (qsizetype i = 0; i < changes.cards.size(); ++i)
        changed.insert(changes.cards.at(i).id, i);
    const QSet<QUuid> removed(changes.removed.cbegin(), changes.removed.cend());
    QSet<QUuid> placed;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QUuid id = cards.at(i).id;
        if (removed.contains(id))
            continue;
        if (const auto it = changed.constFind(id); it != changed.constEnd()) {
            cards[kept] = changes.cards.at(*it);
            placed.insert(id);
        } else if (kept != i) {
            cards[kept] = std::move(cards[i]);
        }
        ++kept;
    }
    cards.resize(kept);
    for (const VelmCard& card : changes.cards) {
        if (!placed.contains(card.id))
            cards.append(card);
    }
    return cards;
}

Undo undoFor(const QList<VelmCard>& base, const Changes& changes)
{
    Undo undo;
    undo.baseSize = base.size();
    if (changes.isEmpty())
        return undo;
    const QSet<QUuid> removed(changes.removed.cbegin(), changes.removed.cend());
    QSet<QUuid> changed;
    for (const VelmCard& card : changes.cards)
        changed.insert(card.id);
    for (qsizetype i = 0; i < base.size(); ++i) {
        const VelmCard& card = base.at(i);
        if (removed.contains(card.id))
            undo.removed.append({i, card});
        else if (changed.contains(card.id))
            undo.replaced.insert(card.id, card);
    }
    return undo;
}

std::optional<QList<VelmCard>> restored(const QList<VelmCard>& cards, const Undo& undo)
{
    // `applied` keeps the base's other cards in their order and puts new ones after them.
    const qsizetype kept = undo.baseSize - undo.removed.size();
    if (kept < 0 || cards.size() < kept)
        return std::nullopt;
    QList<VelmCard> base;
    base.reserve(undo.baseSize);
    qsizetype from = 0;
    qsizetype nextRemoved = 0;
    for (qsizetype i = 0; i < undo.baseSize; ++i) {
        if (nextRemoved < undo.removed.size() && undo.removed.at(nextRemoved).first == i) {
            base.append(undo.removed.at(nextRemoved++).second);
            continue;
        }
        const VelmCard& card = cards.at(from++);
        const auto it = undo.replaced.constFind(card.id);
        base.append(it != undo.replaced.constEnd() ? *it : card);
    }
    return base;
}

std::optional<QByteArray> encode(const QByteArray& baseFingerprint, const Changes& changes)
{
    JsonError error;
    const QCborValue cards = json::writeInOrder(changes.cards, error);
    if (error.isSet())
        return std::nullopt;
    QJsonArray removed;
    for (const QUuid& id : changes.removed)
        removed.append(id.toString(QUuid::WithoutBraces).toUpper());
    QByteArray bytes = "{\"base\":\"" + baseFingerprint + "\",\"removed\":"
                       + QJsonDocument(removed).toJson(QJsonDocument::Compact) + ",\"cards\":";
    bytes += json::compactText(cards);
    bytes += "}\n";
    return bytes;
}

std::optional<Read> decode(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue base = object.value(QLatin1String("base"));
    if (!base.isString() || base.toString().isEmpty())
        return std::nullopt;
    Read read;
    read.baseFingerprint = base.toString().toLatin1();
    JsonError error;
    if (!json::read(object.value(QLatin1String("cards")), read.changes.cards, error)
        || !json::read(object.value(QLatin1String("removed")), read.changes.removed, error))
        return std::nullopt;
    return read;
}

std::optional<Changes> readFor(const QString& cardsFile, const QByteArray& cardsFileBytes)
{
    const DataFile::ReadResult journal = DataFile::read(pathFor(cardsFile));
    if (journal.status != DataFile::ReadStatus::ok)
        return std::nullopt;
    auto read = decode(journal.bytes);
    if (!read || read->baseFingerprint != fingerprint(cardsFileBytes))
        return std::nullopt;
    return std::move(read->changes);
}

}  // namespace tivorel::CardsJournal
