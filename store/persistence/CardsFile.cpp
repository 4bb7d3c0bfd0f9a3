#include "store/persistence/CardsFile.h"

#include "platform/Clock.h"
#include "store/json/JsonCodec.h"
#include "store/persistence/CardValues.h"
#include "store/persistence/CardsJournal.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <utility>

namespace tivorel {

Q_LOGGING_CATEGORY(lcCardsFile, "tivorel.store.cards")

CardsFile::CardsFile(SavePlaces places, SaveQueue& queue, QObject* parent)
    : QObject(parent)
    , m_places(std::move(places))
    , m_queue(queue)
    , m_primary(m_places.primary)
    , m_backup(m_places.backup)
{
}

CardsFile::~CardsFile()
{
    // Queued writes refer to this object; let them finish first.
    m_queue.waitForQueuedWork();
}

void CardsFile::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

QDateTime CardsFile::now() const
{
    return m_clock ? m_clock() : Clock::nowDateTime();
}

namespace {
std::optional<QList<VelmCard>> decodeCardByCard(const QByteArray& bytes);
}  // namespace

namespace {
// The same cards in a list of the save queue's own. The lists it keeps (what the files hold,
// the journal's base) outlive the save; shared with the store's list, they would make the
// store's next change of a single card copy every card on the main thread. The cards' texts
// stay shared, so the copy costs the card records only.
QList<VelmCard> cardsOfItsOwn(const QList<VelmCard>& cards)
{
    return QList<VelmCard>(cards.cbegin(), cards.cend());
}
}  // namespace

std::optional<QList<VelmCard>> CardsFile::decode(const QByteArray& bytes, JsonError* error)
{
    // Card by card first: parsing the whole list at once holds a parsed copy of the whole file,
    // several times its size, beside the bytes and the cards at the peak of start-up. Whatever
    // that way cannot read is read whole, which says what is wrong.
    if (auto cards = decodeCardByCard(bytes))
        return cards;
    JsonError local;
    JsonError& err = error ? *error : local;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        err.fail(QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
        return std::nullopt;
    }
    if (!document.isArray()) {
        err.fail(QStringLiteral("expected a list of cards"));
        return std::nullopt;
    }
    QList<VelmCard> cards;
    if (!json::read(QJsonValue(document.array()), cards, err))
        return std::nullopt;
    return cards;
}

std::optional<QByteArray> CardsFile::encode(const QList<VelmCard>& cards, JsonError* error)
{
    JsonError local;
    JsonError& err = error ? *error : local;
    // Keys in field order, which QJsonDocument would sort.
    const QCborValue array = json::writeInOrder(cards, err);
    if (err.isSet())
        return std::nullopt;
    return json::compactText(array);
}

namespace {

// The byte ranges of the values of a top-level JSON list, found by matching brackets outside
// texts without parsing anything, so that each value can be read on its own. A value cut off
// by the end of the bytes is the last range. None when the bytes do not start a list.
std::optional<QList<QByteArrayView>> topLevelListValues(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < size && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
            ++i;
    };
    skipSpace();
    if (i >= size || bytes[i] != '[')
        return std::nullopt;
    ++i;
    QList<QByteArrayView> values;
    while (true) {
        skipSpace();
        if (i >= size || bytes[i] == ']')
            break;
        const qsizetype start = i;
        int depth = 0;
        bool inText = false;
        for (; i < size; ++i) {
            if (inText) {
                // Texts are most of the bytes: jump to the next quote, which closes the text
                // unless an odd run of backslashes escapes it.
                const void* quote = std::memchr(bytes.data() + i, '"', size_t(size - i));
                if (!quote) {
                    i = size;
                    break;
                }
                i = static_cast<const char*>(quote) - bytes.data();
                qsizetype backslashes = 0;
                while (bytes[i - 1 - backslashes] == '\\')
                    ++backslashes;
                inText = backslashes % 2 == 1;
                continue;
            }
            const char c = bytes[i];
            if (c == '"') {
                inText = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0 && c == ']')
                    break;
                if (depth > 0)
                    --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        i = std::min(i, size);
        values.append(bytes.sliced(start, i - start));
        if (i >= size || bytes[i] == ']')
            break;
        ++i;  // the comma
    }
    return values;
}

// Only white space and the closing bracket after the last value (or after the opening one for
// an empty list), with no comma before it: exactly the lists the whole parse accepts.
bool listClosesAfter(QByteArrayView bytes, qsizetype from)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    qsizetype i = from;
    while (i < bytes.size() && isSpace(bytes[i]))
        ++i;
    if (i >= bytes.size() || bytes[i] != ']')
        return false;
    ++i;
    while (i < bytes.size() && isSpace(bytes[i]))
        ++i;
    return i == bytes.size();
}

std::optional<QList<VelmCard>> decodeCardByCard(QByteArrayView bytes, const CardValues::DoneWith& done)
{
    const auto values = topLevelListValues(bytes);
    if (!values)
        return std::nullopt;
    const qsizetype end = values->isEmpty()
        ? std::find(bytes.begin(), bytes.end(), '[') - bytes.begin() + 1
        : values->constLast().data() + values->constLast().size() - bytes.data();
    if (!listClosesAfter(bytes, end))
        return std::nullopt;
    // Several threads at once for a large list, each card in its place in file order.
    return CardValues::cardsOf(*values, done);
}

std::optional<QList<VelmCard>> decodeCardByCard(const QByteArray& bytes)
{
    return decodeCardByCard(QByteArrayView(bytes), {});
}

}  // namespace

std::optional<CardsFile::ReadCardByCard> CardsFile::readCardByCard(GuardedDataFile& file, bool withFingerprint)
{
    DataFile::ReleasableReadResult read = file.readReleasable();
    if (read.status != DataFile::ReadStatus::ok)
        return std::nullopt;
    ReleasableBytes& bytes = read.bytes;
    const QByteArrayView all = bytes.view();
    // What the bytes were (and the journal's digest of them) is taken on a thread of its own
    // while the cards are read; no byte is handed back before it has been through that.
    struct Digests
    {
        DataFile::PieceHashes pieces;
        QByteArray fingerprint;
    };
    std::atomic<qsizetype> digested{0};
    std::future<Digests> digests = std::async(std::launch::async | std::launch::deferred, [all, withFingerprint, &digested] {
        Digests result;
        result.pieces.hashes.reserve((all.size() + DataFile::PieceHashes::kPiece - 1) / DataFile::PieceHashes::kPiece);
        CardsJournal::FingerprintOfPieces fingerprint;
        for (qsizetype at = 0; at < all.size();) {
            const QByteArrayView piece = all.sliced(at, std::min(DataFile::PieceHashes::kPiece, all.size() - at));
            result.pieces.add(piece);
            if (withFingerprint)
                fingerprint.add(piece);
            at += piece.size();
            digested.store(at, std::memory_order_release);
        }
        if (withFingerprint)
            result.fingerprint = fingerprint.result();
        return result;
    });
    // The bytes of cards already made go back to the system at once, so the cards of a large
    // library never sit in memory beside every byte they were made from. A span not yet through
    // the digests keeps its pages until the bytes are gone, at the end of this read.
    const auto doneWith = [&](QByteArrayView span) {
        const qsizetype from = span.data() - all.data();
        bytes.release(from, std::min(from + span.size(), digested.load(std::memory_order_acquire)));
    };
    std::optional<QList<VelmCard>> cards = decodeCardByCard(all, doneWith);
    Digests taken = digests.get();
    if (!cards)
        return std::nullopt;
    return ReadCardByCard{std::move(*cards), std::move(taken.pieces), std::move(taken.fingerprint)};
}

std::optional<CardsFile::PartialRead> CardsFile::decodeReadableCards(const QByteArray& bytes)
{
    const auto values = topLevelListValues(bytes);
    if (!values)
        return std::nullopt;
    PartialRead result;
    result.cards.reserve(values->size());
    for (QByteArrayView value : *values) {
        if (std::optional<VelmCard> card = CardValues::cardOf(value))
            result.cards.append(std::move(*card));
        else
            ++result.leftOut;
    }
    return result;
}

CardsFile::LoadResult CardsFile::load()
{
    // The journal holds the cards changed since the file it names was written: it is applied
    // to that file's list, whichever of the two files it turns out to be.
    const bool hasJournal = QFileInfo::exists(journalPath());
    // With a journal, the digest that tells whether it belongs to the file is taken on a thread
    // of its own while the cards are read, rather than after them: by readCardByCard(), or here
    // for a file read whole.
    std::future<QByteArray> digest;
    // What the card-by-card read went through: the hashes of its pieces, and its digest when a
    // journal needs it.
    std::optional<DataFile::PieceHashes> readPieces;
    std::optional<QByteArray> readFingerprint;
    const auto tryRead = [&](GuardedDataFile& file, QByteArray& bytes) -> std::optional<QList<VelmCard>> {
        if (std::optional<ReadCardByCard> read = readCardByCard(file, hasJournal)) {
            readPieces = std::move(read->pieces);
            if (hasJournal)
                readFingerprint = std::move(read->fingerprint);
            return std::move(read->cards);
        }
        // Missing, unreadable or not every card readable on its own: read again whole, as
        // always, so that what is wrong is said and what can be kept is kept exactly as before.
        readPieces.reset();
        readFingerprint.reset();
        const DataFile::ReadResult read = file.read();
        if (read.status == DataFile::ReadStatus::missing)
            return std::nullopt;
        JsonError error;
        if (read.status == DataFile::ReadStatus::ok) {
            bytes = read.bytes;
            if (hasJournal)
                digest = std::async(std::launch::async | std::launch::deferred,
                                    [bytes] { return CardsJournal::fingerprint(bytes); });
            if (auto cards = decode(read.bytes, &error))
                return cards;
        } else {
            error.fail(read.error);
        }
        qCWarning(lcCardsFile) << "cannot use" << file.path() << error.description();
        // Never written over before its bytes are kept aside: it may hold more than the
        // file that is used instead (a card from a newer version, say).
        file.markUnreadable();
        return std::nullopt;
    };

    const auto withJournal = [&](QList<VelmCard> cards, const QByteArray& bytes, QByteArray* fingerprint,
                                 bool* applied, CardsJournal::Undo* undo = nullptr) {
        *applied = false;
        if (!hasJournal)
            return cards;
        *fingerprint = readFingerprint ? *readFingerprint
                     : digest.valid()  ? digest.get()
                                       : CardsJournal::fingerprint(bytes);
        const DataFile::ReadResult journal = DataFile::read(journalPath());
        const auto read = journal.status == DataFile::ReadStatus::ok ? CardsJournal::decode(journal.bytes)
                                                                     : std::nullopt;
        if (!read || read->baseFingerprint != *fingerprint) {
            qCInfo(lcCardsFile) << "the journal does not belong to" << QFileInfo(m_places.primary).fileName()
                                << "any more; left out";
            return cards;
        }
        *applied = true;
        if (undo)
            *undo = CardsJournal::undoFor(cards, read->changes);
        return CardsJournal::applied(std::move(cards), read->changes);
    };

    QByteArray primaryBytes;
    QByteArray backupBytes;
    // The members below are the save queue's once saves begin.
    m_queue.waitForQueuedWork();
    m_onDisk.reset();
    m_base.reset();
    m_baseFromLoad.reset();
    m_baseIndex.reset();
    m_baseFingerprint.clear();
    m_onDiskRevision.reset();
    m_journalHeld.reset();
    if (auto cards = tryRead(m_primary, primaryBytes)) {
        QByteArray fingerprint;
        bool journalApplied = false;
        CardsJournal::Undo undo;
        QList<VelmCard> list = withJournal(std::move(*cards), primaryBytes, &fingerprint, &journalApplied, &undo);
        // When the backup holds the same bytes, both files hold this list: a save of it has
        // nothing to write, and a save of a few changes may go to the journal. The backup is
        // compared piece by piece with the hashes of the pieces read, so the bytes read are not
        // kept for it; and on the save queue, off the start-up path: every save runs after it
        // there. The digest the journal needs is taken on the way.
        DataFile::PieceHashes pieces = readPieces ? std::move(*readPieces) : DataFile::PieceHashes::of(primaryBytes);
        m_queue.post([this, pieces = std::move(pieces), list, fingerprint, journalApplied, undo]() mutable {
            CardsJournal::FingerprintOfPieces digest;
            std::function<void(QByteArrayView)> digestEach;
            if (fingerprint.isEmpty())
                digestEach = [&digest](QByteArrayView piece) { digest.add(piece); };
            if (!m_backup.holdsTheSameAs(pieces, digestEach))
                return;
            // Shared with the store's list until keepListsOfItsOwn() copies them.
            m_listsShareTheStores = true;
            m_onDisk = list;
            if (journalApplied) {
                // The list without the journal is put back from this one when the first journal
                // write needs it: kept beside it, it would double the memory start-up needs, and
                // read again from the file, that write would grow with the library.
                m_baseFromLoad = BaseFromLoad{std::move(list), std::move(undo)};
                m_baseFingerprint = fingerprint;
            } else {
                // Both files hold the list whole: the journal holds nothing yet.
                m_journalHeld = JournalHeld{{}, list.size(), {}};
                m_base = std::move(list);
                // Only needed by the first journal write, which runs after this on the same queue.
                m_baseFingerprint = fingerprint.isEmpty() ? digest.result() : fingerprint;
            }
        });
        return {LoadOutcome::loaded, std::move(list), 0, std::nullopt};
    }
    if (auto cards = tryRead(m_backup, backupBytes)) {
        QByteArray fingerprint;
        bool journalApplied = false;
        return {LoadOutcome::restoredFromBackup,
                withJournal(std::move(*cards), backupBytes, &fingerprint, &journalApplied), 0, std::nullopt};
    }

    // Neither file reads whole. One bad card must not cost every other card its place, tags
    // and links: keep what can be read, from the file that keeps more (the main file when
    // both keep as many). The unreadable bytes are kept aside now, so the left-out records
    // stay in that copy; the other file is kept aside before its first overwrite.
    std::optional<PartialRead> partial = decodeReadableCards(primaryBytes);
    GuardedDataFile* source = &m_primary;
    if (auto fromBackup = decodeReadableCards(backupBytes);
        fromBackup && (!partial || fromBackup->cards.size() > partial->cards.size())) {
        partial = std::move(fromBackup);
        source = &m_backup;
    }
    if (partial && !partial->cards.isEmpty()) {
        qCWarning(lcCardsFile) << "read" << partial->cards.size() << "cards of" << source->path() << "and left out"
                               << partial->leftOut;
        GuardedDataFile& keep = m_primary.isWaitingToBeKeptAside() ? m_primary : *source;
        return {LoadOutcome::partlyRead, std::move(partial->cards), partial->leftOut, keep.keepAsideNow(now())};
    }
    if (m_primary.isWaitingToBeKeptAside())
        return {LoadOutcome::unreadable, {}, 0, m_primary.keepAsideNow(now())};
    return {LoadOutcome::missing, {}, 0, std::nullopt};
}

void CardsFile::setLargeLossSnapshot(LargeLossSnapshot snapshot)
{
    m_largeLossSnapshot = std::move(snapshot);
}

bool CardsFile::isLargeLoss(int previousCount, int newCount)
{
    return previousCount >= 8 && double(previousCount) * 0.75 > double(newCount);
}

QString CardsFile::journalPath() const
{
    return CardsJournal::pathFor(m_places.primary);
}

void CardsFile::keepListsOfItsOwn()
{
    m_queue.post([this] {
        if (!std::exchange(m_listsShareTheStores, false))
            return;
        // One copy for each list they hold, the lists that shared one sharing its copy.
        QHash<const VelmCard*, QList<VelmCard>> copies;
        const auto replace = [&](QList<VelmCard>& list) {
            auto copy = copies.find(list.constData());
            if (copy == copies.end())
                copy = copies.insert(list.constData(), cardsOfItsOwn(list));
            list = *copy;
        };
        if (m_onDisk)
            replace(*m_onDisk);
        if (m_base)
            replace(*m_base);
        if (m_baseFromLoad)
            replace(m_baseFromLoad->applied);
        // What the first journal write needs is made now, after the first frame and off the
        // path of the first change, so that write costs what changed: the base put back from
        // the list read and its journal (which that write made until now), its index, and the
        // journal's content in the form a known change mends.
        if (!m_base && m_baseFromLoad) {
            m_base = CardsJournal::restored(m_baseFromLoad->applied, m_baseFromLoad->undo);
            m_baseFromLoad.reset();
            m_journalHeld.reset();
        }
        if (m_base && !m_baseIndex) {
            m_baseIndex = CardsJournal::indexOf(*m_base);
            if (!m_baseIndex)
                m_base.reset();
        }
        if (m_base && m_baseIndex && m_onDisk && !m_journalHeld) {
            if (const auto changes = CardsJournal::between(*m_base, *m_baseIndex, *m_onDisk, journalLimit))
                m_journalHeld = heldOf(*changes, *m_baseIndex, m_onDisk->size());
        }
    });
}

void CardsFile::loadedListIsAt(int revision, const QList<VelmCard>& cards)
{
    // Only the buffer's address is carried: a copy of the list would share it, and the store's
    // next change would then copy every card on the main thread. m_onDisk holds load()'s buffer
    // from load() on, so the same address here is that very buffer, not a later one in its place.
    const VelmCard* const data = cards.constData();
    const qsizetype size = cards.size();
    m_queue.post([this, revision, data, size] {
        if (m_onDisk && m_onDisk->constData() == data && m_onDisk->size() == size)
            m_onDiskRevision = revision;
    });
}

std::optional<QList<qsizetype>> CardsFile::differingPlaces(const QList<VelmCard>& cards,
                                                           const std::optional<CardsSaveChange>& change) const
{
    if (!change || !change->known || !m_onDisk || m_onDiskRevision != change->from || cards.size() < m_onDisk->size())
        return std::nullopt;
    QList<qsizetype> places = change->changedAt;
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    QList<qsizetype> differing;
    for (const qsizetype at : std::as_const(places)) {
        if (at < 0)
            return std::nullopt;
        if (at >= m_onDisk->size())
            break;  // added since, so at the end
        const VelmCard& before = m_onDisk->at(at);
        const VelmCard& after = cards.at(at);
        // The journal tells cards apart by id: a place that now holds another card is not a
        // change it can be mended by.
        if (before.id != after.id)
            return std::nullopt;
        if (!(before == after))
            differing << at;
    }
    return differing;
}

std::optional<CardsFile::JournalHeld> CardsFile::heldAfter(const QList<VelmCard>& cards,
                                                          const QList<qsizetype>& differing) const
{
    if (!m_journalHeld || !m_base || !m_baseIndex)
        return std::nullopt;
    JournalHeld held = *m_journalHeld;
    for (const qsizetype at : differing) {
        if (at >= held.firstNew)
            continue;  // a new card: the journal takes it from the list as it is
        const VelmCard& card = cards.at(at);
        const auto place = m_baseIndex->constFind(card.id);
        if (place == m_baseIndex->constEnd())
            return std::nullopt;
        if (m_base->at(*place) == card)
            held.changedOld.remove(*place);
        else
            held.changedOld.insert(*place, card);
    }
    // A card added at the end that the base holds is an old one after new ones, or one put
    // back: the whole comparison says what the journal makes of it.
    for (qsizetype at = m_onDisk->size(); at < cards.size(); ++at) {
        if (m_baseIndex->contains(cards.at(at).id))
            return std::nullopt;
    }
    return held;
}

CardsFile::JournalHeld CardsFile::heldOf(const CardsJournal::Changes& changes, const QHash<QUuid, qsizetype>& index,
                                         qsizetype size)
{
    JournalHeld held;
    qsizetype added = 0;
    for (const VelmCard& card : changes.cards) {
        if (const auto place = index.constFind(card.id); place != index.constEnd())
            held.changedOld.insert(*place, card);
        else
            ++added;
    }
    held.firstNew = size - added;
    held.removed = changes.removed;
    return held;
}

CardsJournal::Changes CardsFile::changesOf(const JournalHeld& held, const QList<VelmCard>& cards)
{
    // The order the whole comparison gives: changed old cards in list order, which is the
    // base's, then the new cards in theirs.
    CardsJournal::Changes changes;
    changes.cards.reserve(held.changedOld.size() + cards.size() - held.firstNew);
    for (const VelmCard& card : held.changedOld)
        changes.cards.append(card);
    for (qsizetype at = held.firstNew; at < cards.size(); ++at)
        changes.cards.append(cards.at(at));
    changes.removed = held.removed;
    return changes;
}

void CardsFile::setBase(const QList<VelmCard>& cards, const QByteArray& bytes)
{
    m_base = cards;
    m_baseFromLoad.reset();
    m_baseIndex.reset();
    m_baseFingerprint = CardsJournal::fingerprint(bytes);
}

std::optional<std::optional<CardsSaveFailure>> CardsFile::writeJournal(const QList<VelmCard>& cards,
                                                                         int previousCount,
                                                                         const std::optional<QList<qsizetype>>& differing)
{
    // The list both files hold, left out at start-up, is put back for the first journal write
    // from the list read then and what the journal changed in it. Whether the files still hold
    // it is told by their identity on disk below, as for every journal write, not by reading
    // them again.
    if (!m_base && m_baseFromLoad) {
        m_base = CardsJournal::restored(m_baseFromLoad->applied, m_baseFromLoad->undo);
        m_baseFromLoad.reset();
        m_journalHeld.reset();
    }
    // Only against files both known to hold the base, and never for a large loss, whose
    // snapshot and whole write must happen while the files hold the longer list.
    if (!m_base || m_baseFingerprint.isEmpty() || isLargeLoss(previousCount, int(cards.size()))
        || !m_primary.isUnchangedOnDisk() || !m_backup.isUnchangedOnDisk())
        return std::nullopt;
    if (!m_baseIndex) {
        m_baseIndex = CardsJournal::indexOf(*m_base);
        if (!m_baseIndex) {
            m_base.reset();
            m_journalHeld.reset();
            return std::nullopt;
        }
    }
    // With the changed places known and the journal's content known, the journal is mended
    // from those cards; otherwise every card is compared with the base.
    std::optional<JournalHeld> held = differing ? heldAfter(cards, *differing) : std::nullopt;
    std::optional<CardsJournal::Changes> changes;
    if (held) {
        changes = changesOf(*held, cards);
        if (changes->size() > journalLimit)
            return std::nullopt;
    } else {
        changes = CardsJournal::between(*m_base, *m_baseIndex, cards, journalLimit);
        if (!changes)
            return std::nullopt;
        held = heldOf(*changes, *m_baseIndex, cards.size());
    }
    // m_onDisk becomes `cards`: patched where it differs, or copied whole.
    const auto keepAsOnDisk = [&] {
        if (differing && m_onDisk) {
            for (const qsizetype at : *differing)
                (*m_onDisk)[at] = cards.at(at);
            if (cards.size() > m_onDisk->size())
                m_onDisk->append(cards.sliced(m_onDisk->size()));
        } else {
            m_onDisk = cardsOfItsOwn(cards);
        }
        m_journalHeld = std::move(held);
    };
    const QString path = journalPath();
    if (changes->isEmpty()) {
        // Back to what both files hold.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return std::nullopt;
        keepAsOnDisk();
        return std::optional<CardsSaveFailure>{};
    }
    const auto bytes = CardsJournal::encode(m_baseFingerprint, *changes);
    if (!bytes)
        return std::nullopt;  // the whole write says what JSON cannot hold
    // Atomic like every data file: a crash leaves the journal before or after this save.
    const DataFile::WriteResult result = DataFile::write(path, *bytes);
    if (!result.ok()) {
        qCWarning(lcCardsFile) << "cannot write" << path << result.error;
        m_onDisk.reset();
        m_journalHeld.reset();
        return std::optional<CardsSaveFailure>{CardsSaveFailure{CardsSaveFailure::Kind::couldNotWrite, result.error, path}};
    }
    keepAsOnDisk();
    return std::optional<CardsSaveFailure>{};
}

std::optional<CardsSaveFailure> CardsFile::writeCards(const QList<VelmCard>& cards, int previousCount,
                                                      const std::optional<CardsSaveChange>& change)
{
    const std::optional<QList<qsizetype>> differing = differingPlaces(cards, change);
    // Known again below once m_onDisk is this list.
    m_onDiskRevision.reset();
    const std::optional<int> revision = change ? std::optional<int>(change->to) : std::nullopt;
    // The list the files already hold: nothing to encode or write.
    const bool same = differing ? differing->isEmpty() && cards.size() == m_onDisk->size()
                                : m_onDisk && *m_onDisk == cards;
    if (same && m_primary.isUnchangedOnDisk() && m_backup.isUnchangedOnDisk()) {
        m_onDiskRevision = revision;
        return std::nullopt;
    }
    if (auto journaled = writeJournal(cards, previousCount, differing)) {
        if (!*journaled)
            m_onDiskRevision = revision;
        return *journaled;
    }
    m_onDisk.reset();
    m_journalHeld.reset();
    m_base.reset();
    m_baseFromLoad.reset();
    m_baseIndex.reset();
    m_baseFingerprint.clear();
    m_listsShareTheStores = false;

    const QDateTime at = now();
    if (isLargeLoss(previousCount, int(cards.size())) && m_largeLossSnapshot)
        m_largeLossSnapshot(m_places, previousCount, at);

    JsonError encodeError;
    const auto bytes = encode(cards, &encodeError);
    if (!bytes) {
        qCWarning(lcCardsFile) << "cannot encode the cards:" << encodeError.description();
        return CardsSaveFailure{CardsSaveFailure::Kind::couldNotEncode, encodeError.description()};
    }

    const auto failure = [](const DataFile::WriteResult& result, const QString& path) {
        qCWarning(lcCardsFile) << "cannot write" << path << result.error;
        const auto kind = result.failure == DataFile::WriteResult::Failure::couldNotKeepUnreadable
            ? CardsSaveFailure::Kind::couldNotKeepUnreadable
            : CardsSaveFailure::Kind::couldNotWrite;
        return CardsSaveFailure{kind, result.error, path};
    };
    const DataFile::WriteResult primary = m_primary.write(*bytes, at);
    if (!primary.ok())
        return failure(primary, m_places.primary);
    const DataFile::WriteResult backup = m_backup.write(*bytes, at);
    if (!backup.ok())
        return failure(backup, m_places.backup);
    m_onDisk = cardsOfItsOwn(cards);
    setBase(*m_onDisk, *bytes);
    m_journalHeld = JournalHeld{{}, cards.size(), {}};
    m_onDiskRevision = revision;
    // Both files hold every change now. A journal that stays (a crash before this line, a
    // failed removal) names the bytes before and is never applied to these.
    if (QFileInfo::exists(journalPath()) && !QFile::remove(journalPath()))
        qCWarning(lcCardsFile) << "cannot remove the journal" << journalPath();
    return std::nullopt;
}

void CardsFile::saveInBackground(const QList<VelmCard>& cards, int previousCount,
                                 std::optional<CardsSaveChange> change)
{
    // The destructor waits for the queue, so this object outlives the write; the outcome is
    // posted back to it and dropped if it is gone by then.
    m_queue.post([this, cards, previousCount, change = std::move(change)] {
        const auto result = writeCards(cards, previousCount, change);
        const int count = int(cards.size());
        QMetaObject::invokeMethod(
            this, [this, result, count] { emit saveFinished(result, count); }, Qt::QueuedConnection);
    });
}

std::optional<CardsSaveFailure> CardsFile::saveNow(const QList<VelmCard>& cards, int previousCount,
                                                   std::optional<CardsSaveChange> change)
{
    std::optional<CardsSaveFailure> result;
    m_queue.run([&] { result = writeCards(cards, previousCount, change); });
    return result;
}

void CardsFile::waitForPendingWrites()
{
    m_queue.waitForQueuedWork();
}

}  // namespace tivorel
