#include "store/library/VelmStore_FolderScan.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "platform/Timestamp.h"
#include "store/library/FileFacts.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FileCards.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_Snapshots.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "store/services/ExternalAIGuide.h"
#include "store/services/OutsideAIAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

namespace tivorel {

// How long each step of the look in steps held the window (tivorel.store.scan.debug=true).
Q_LOGGING_CATEGORY(lcFolderScan, "tivorel.store.scan", QtWarningMsg)

namespace {

using LibraryPaths::standardized;

QFileInfoList listFolder(const QString& folder, bool* ok)
{
    QDir dir(folder);
    *ok = dir.exists() && QFileInfo(folder).isReadable();
    if (!*ok)
        return {};
    return dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
}

bool isDirectory(const QFileInfo& entry)
{
    return entry.isDir();
}

// A folder the library may take as a canvas of its own: a real folder of the library, not a
// link. A link to a folder elsewhere (a person's photos linked in) would make the library write
// its marker and new notes there, and deleting a card would move the person's original; a link
// to a folder of the library would show that folder a second time. Neither is adopted.
bool mayBecomeCanvas(const QFileInfo& entry, const QString& root)
{
    return isDirectory(entry) && !entry.isSymLink() && !entry.isHidden() && !entry.fileName().startsWith(u'.')
           && FileWorkspaceSupport::staysInsideLibrary(entry.filePath(), root);
}

// Nothing but hidden entries and names that never become cards: the person's files are gone.
// Read entry by entry, so a folder of thousands of notes answers at its first one.
bool holdsNoFiles(const QString& folder)
{
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isReadable())
        return true;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (!name.startsWith(u'.') && !VelmStore_FolderScan::isNeverACard(name))
            return false;
    }
    return true;
}

// The standardized folder holding the file at `path`. Cut from the text for an absolute path:
// asking a QFileInfo for every card of the library made each look at one folder grow with it.
// Absolute, with no empty, "." or ".." part and no slash at the end: cleaning changes nothing.
bool isCleanAbsolute(const QString& path)
{
    if (!path.startsWith(u'/') || path.endsWith(u'/') || path.contains(QStringLiteral("//")))
        return false;
    return !path.contains(QStringLiteral("/./")) && !path.contains(QStringLiteral("/../")) && !path.endsWith(QStringLiteral("/."))
           && !path.endsWith(QStringLiteral("/.."));
}

QString folderOf(const QString& path)
{
    const QString clean = isCleanAbsolute(path) ? path : standardized(path);
    if (!QDir::isAbsolutePath(clean))
        return standardized(QFileInfo(path).absolutePath());
    const qsizetype slash = clean.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

// Whether folderOf(path) is one of `folders`, without making the folder's text for every card:
// a look at one folder asks this of every card of the library.
bool liesDirectlyIn(const QString& path, const QSet<QString>& folders)
{
    if (folders.isEmpty())
        return false;
    // One pass over the text: absolute, no slash at the end, and no slash followed by another
    // or by a dot makes it clean. Anything else (a hidden name too) takes the full answer.
    const auto surelyClean = [](QStringView text) {
        if (text.isEmpty() || text.front() != u'/' || text.back() == u'/')
            return false;
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text[i - 1] == u'/' && (text[i] == u'/' || text[i] == u'.'))
                return false;
        }
        return true;
    };
    if (!surelyClean(path))
        return folders.contains(folderOf(path));
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView folder = slash <= 0 ? QStringView(u"/") : QStringView(path).left(slash);
    // A few reported folders are compared in place; many are looked up.
    if (folders.size() > 8)
        return folders.contains(folder.toString());
    return std::any_of(folders.cbegin(), folders.cend(), [&](const QString& one) { return one == folder; });
}

// The file cards whose files the library holds and still finds, by the folder holding them;
// only those of `only` when given.
template <typename Cards>
QHash<QString, int> presentFileCardsByFolder(const Cards& cards, const QSet<QString>* only = nullptr)
{
    QHash<QString, int> counts;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const VelmCard& card = cards.at(i);
        if (!card.filePath || card.isExternalFileReference.value_or(false) || card.fileIsMissing.value_or(false))
            continue;
        if (only && !liesDirectlyIn(*card.filePath, *only))
            continue;
        ++counts[folderOf(*card.filePath)];
    }
    return counts;
}

// The store's cards as one scan sees and changes them: read through to the store's list, with
// the cards the scan changed kept aside by their place and the cards it adds after them. A scan
// that changes a few cards of a large library copies only those, and hands the store only
// those to change in place.
class ScannedCards
{
public:
    explicit ScannedCards(const QList<VelmCard>& stored)
        : m_stored(stored)
    {
    }

    qsizetype size() const { return m_stored.size() + m_added.size(); }
    const VelmCard& at(qsizetype i) const
    {
        if (i >= m_stored.size())
            return m_added.at(i - m_stored.size());
        const auto it = m_changed.find(i);
        return it != m_changed.end() ? it->second : m_stored.at(i);
    }
    // The card to change: copied aside at its first change. The reference stays good while
    // other cards change; an added card's moves when another is added.
    VelmCard& operator[](qsizetype i)
    {
        if (i >= m_stored.size())
            return m_added[i - m_stored.size()];
        auto it = m_changed.find(i);
        if (it == m_changed.end())
            it = m_changed.emplace(i, m_stored.at(i)).first;
        return it->second;
    }
    void append(const VelmCard& card) { m_added << card; }
    // Where the cards this scan changed or added stand, in order.
    QList<qsizetype> touched() const
    {
        QList<qsizetype> at;
        at.reserve(qsizetype(m_changed.size()) + m_added.size());
        for (const auto& [i, card] : m_changed)
            at << i;
        for (qsizetype i = 0; i < m_added.size(); ++i)
            at << m_stored.size() + i;
        return at;
    }

    // Hands what changed to the store: in place while the store's list is still the one read
    // (shared with it, so nothing was copied), the whole list as before when something else
    // changed the store's cards meanwhile. False when nothing changed.
    bool publish(LibraryHost& host)
    {
        LibraryHost::CardChanges changes;
        for (auto& [at, card] : m_changed) {
            if (card != m_stored.at(at))
                changes.changed.emplace_back(at, std::move(card));
        }
        changes.added = std::move(m_added);
        m_changed.clear();
        const bool stillTheSame = host.cards().constData() == m_stored.constData();
        if (stillTheSame) {
            if (changes.isEmpty())
                return false;
            // Let go of the shared list first, or the store's change in place would copy it.
            m_stored = {};
            host.changeCards(std::move(changes));
            return true;
        }
        QList<VelmCard> all = m_stored;
        m_stored = {};
        for (auto& [at, card] : changes.changed)
            all[at] = std::move(card);
        all << changes.added;
        if (all == host.cards())
            return false;
        host.setCards(all);
        return true;
    }

private:
    QList<VelmCard> m_stored;
    std::map<qsizetype, VelmCard> m_changed;
    QList<VelmCard> m_added;
};

// Three or more file cards and nothing left in their folder: emptied from outside.
bool looksEmptiedFromOutside(const QString& folder, int fileCards)
{
    return fileCards >= 3 && QFileInfo::exists(folder) && holdsNoFiles(folder);
}

}  // namespace

QPointF VelmStore_FolderScan::UnplacedShelf::place(double w, double h)
{
    double x = originX;
    double y = originY;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (cursorX > 0 && cursorX + w > rowWidth) {
            cursorY += rowHeight + gap;
            cursorX = 0;
            rowHeight = 0;
        }
        x = originX + cursorX;
        y = originY + cursorY;
        const QRectF* hit = nullptr;
        for (const QRectF& r : obstacles) {
            if (x < r.right() + clearance && x + w + clearance > r.left() && y < r.bottom() + clearance
                && y + h + clearance > r.top()) {
                hit = &r;
                break;
            }
        }
        if (!hit)
            break;
        cursorX = std::max(cursorX + gap, hit->right() + clearance - originX);
        if (cursorX + w > rowWidth && rowHeight == 0)
            rowHeight = h;
        if (attempt == 1999)
            x = originX + cursorX;
    }
    cursorX += w + gap;
    rowHeight = std::max(rowHeight, h);
    return {x, y};
}

// Where a listing made on the worker thread is handed back. The scan leaves it when it goes,
// under the same lock the worker posts under, so a result is either posted to a scan that is
// still there (and dropped with its queued events if it goes before taking it) or not at all.
struct VelmStore_FolderScan::ListingMailbox
{
    std::mutex guard;
    VelmStore_FolderScan* receiver = nullptr;
};

VelmStore_FolderScan::VelmStore_FolderScan(VelmStore_Library& library)
    : m_mailbox(std::make_shared<ListingMailbox>())
    , m_library(library)
{
    m_mailbox->receiver = this;
}

VelmStore_FolderScan::~VelmStore_FolderScan()
{
    const std::lock_guard lock(m_mailbox->guard);
    m_mailbox->receiver = nullptr;
}

bool VelmStore_FolderScan::isNeverACard(const QString& name)
{
    // `.directory` holds a folder's icon and view settings for Dolphin.
    return name == VelmStore_CanvasFolders::markerFileName || name == u".DS_Store" || name.startsWith(u"Icon\r")
           || name == u".directory" || name == u"AGENTS.md" || name == u"CLAUDE.md";
}

QPointF VelmStore_FolderScan::unplacedOrigin(const std::optional<QUuid>& boardID, int index) const
{
    const LibraryHost& host = m_library.host();
    const auto viewport = host.canvasViewport();
    if (boardID == host.activeBoardID() && viewport) {
        return {viewport->x + std::max(viewport->width - 330, 36.0) + (index % 4) * 14,
                viewport->y + 44 + (index % 8) * 30};
    }
    return {80.0 + (index % 5) * 22, 80.0 + (index % 8) * 30};
}

void VelmStore_FolderScan::scanBoardFolders()
{
    // A whole look covers whatever the steps had left.
    const bool wasStepping = m_stepping;
    m_stepping = false;
    scan(Pass{});
    if (wasStepping)
        stopStepping();
}

void VelmStore_FolderScan::scanBoardFoldersInSteps()
{
    if (m_stepping)
        return;
    m_stepping = true;
    m_rootStepDone = false;
    m_steppedFolders.clear();
    m_stepCountsTaken = false;
    m_goneAtStart.clear();
    m_goneCandidates.clear();
    m_goneChecked = 0;
    m_judging = false;
    m_toJudge.clear();
    m_judgedUpTo = 0;
    const int generation = ++m_stepGeneration;
    QTimer::singleShot(0, this, [this, generation] { takeNextStep(generation); });
}

void VelmStore_FolderScan::takeNextStep(int generation)
{
    // A step queued by steps that a whole look ended is not taken, even when new steps began.
    if (!m_stepping || generation != m_stepGeneration)
        return;
    const auto& rootPath = m_library.libraryRoot();
    if (!rootPath) {
        stopStepping();
        return;
    }
    QElapsedTimer held;
    held.start();
    const QSet<QString> none;
    if (!m_rootStepDone) {
        m_rootStepDone = true;
        // A library gone, or judged emptied before, needs the whole look's judgement at once.
        if (!QFileInfo(standardized(*rootPath)).isDir() || m_libraryLooksEmptied || !m_emptiedFolders.isEmpty()) {
            scanBoardFolders();
            return;
        }
        scan(Pass{.only = &none, .listsRoot = true, .judgesLibrary = false, .tellsEveryone = false});
        // The cards as they were now (a shared copy, not a deep one) are asked about next.
        m_goneCandidates = m_library.host().cards();
        m_goneChecked = 0;
    } else if (m_judging) {
        if (judgeNextCards()) {
            qCDebug(lcFolderScan) << "last step took" << held.elapsed() << "ms";
            stopStepping();
            return;
        }
    } else if (m_goneChecked < m_goneCandidates.size()) {
        // The cards whose files are not where they were, a slice per turn: one may turn up in a
        // later step's folder.
        constexpr qsizetype kCardsPerTurn = 1000;
        const qsizetype end = std::min(m_goneCandidates.size(), m_goneChecked + kCardsPerTurn);
        for (; m_goneChecked < end; ++m_goneChecked) {
            const VelmCard& card = m_goneCandidates.at(m_goneChecked);
            if (card.filePath && card.fileResourceIdentifier && !card.isExternalFileReference.value_or(false)
                && !QFileInfo::exists(*card.filePath))
                m_goneAtStart.insert(card.id);
        }
        // Let go, not cleared: clearing a list still shared with the store's makes an empty
        // one as large as the whole list of cards.
        if (m_goneChecked == m_goneCandidates.size())
            m_goneCandidates = {};
    } else if (!m_slicedFolder.isEmpty()) {
        takeNextSlice();
    } else {
        // Canvas folders are taken again each step: a folder adopted meanwhile is looked at too.
        std::optional<QString> next;
        if (const auto folder = m_library.canvasFolders().boardFolderURL(std::nullopt)) {
            if (const QString path = standardized(*folder); !m_steppedFolders.contains(path))
                next = path;
        }
        for (const VelmBoard& board : m_library.host().boards()) {
            if (next)
                break;
            if (board.folderPath && !m_steppedFolders.contains(standardized(*board.folderPath)))
                next = standardized(*board.folderPath);
        }
        if (next) {
            m_steppedFolders.insert(*next);
            // A folder emptied from outside is judged with the whole library, as the whole look
            // does, so its cards are not taken for files deleted one by one.
            if (!m_stepCountsTaken) {
                m_stepCounts = presentFileCardsByFolder(m_library.host().cards());
                m_stepCountsTaken = true;
            }
            if (looksEmptiedFromOutside(*next, m_stepCounts.value(*next))) {
                scanBoardFolders();
                return;
            }
            // Listed away from the window; a folder of thousands of notes is then read a slice
            // per turn. The steps go on when the listing arrives.
            listInTheBackground(*next, generation);
            qCDebug(lcFolderScan) << "step took" << held.elapsed() << "ms; listing" << *next;
            return;
        } else {
            // Every folder was looked at: every card's file is judged now, a slice of cards per
            // turn, since asking the file system about each file of a large library at once
            // would hold the window. Cards that arrive meanwhile came from files just found.
            m_judging = true;
            m_toJudge.clear();
            for (const VelmCard& card : m_library.host().cards()) {
                if (card.filePath)
                    m_toJudge << card.id;
            }
            m_judgedUpTo = 0;
            if (judgeNextCards()) {
                qCDebug(lcFolderScan) << "last step took" << held.elapsed() << "ms";
                stopStepping();
                return;
            }
        }
    }
    qCDebug(lcFolderScan) << "step took" << held.elapsed() << "ms; folders looked at" << m_steppedFolders.size();
    // Queued, so that paints and input waiting since this step come first.
    if (m_stepping && generation == m_stepGeneration)
        QTimer::singleShot(0, this, [this, generation] { takeNextStep(generation); });
}

VelmStore_FolderScan::ListedFolder VelmStore_FolderScan::listWithDates(const QString& folder)
{
    ListedFolder listed;
    listed.entries = listFolder(folder, &listed.listed);
    // Asking for the date reads each entry's status, which the entries keep: the slices that
    // read them on the main thread ask the file system nothing more for their kind or date.
    for (const QFileInfo& entry : std::as_const(listed.entries))
        listed.listing.insert(entry.fileName(), entry.lastModified());
    return listed;
}

void VelmStore_FolderScan::listInTheBackground(const QString& folder, int generation)
{
    m_listingFolder = folder;
    QThreadPool::globalInstance()->start([mailbox = m_mailbox, folder, generation] {
        const ListedFolder listed = listWithDates(folder);
        const std::lock_guard lock(mailbox->guard);
        VelmStore_FolderScan* receiver = mailbox->receiver;
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver, [receiver, generation, folder, listed] { receiver->listingArrived(generation, folder, listed); },
            Qt::QueuedConnection);
    });
}

void VelmStore_FolderScan::listingArrived(int generation, const QString& folder, ListedFolder listed)
{
    // A whole look, or a new look in steps, since the listing began: its result is of no use.
    if (!m_stepping || generation != m_stepGeneration || m_listingFolder != folder)
        return;
    m_listingFolder.clear();
    QElapsedTimer held;
    held.start();
    if (beginSlicedFolder(folder, std::move(listed)))
        takeNextSlice();
    qCDebug(lcFolderScan) << "step took" << held.elapsed() << "ms; folders looked at" << m_steppedFolders.size();
    if (m_stepping && generation == m_stepGeneration)
        QTimer::singleShot(0, this, [this, generation] { takeNextStep(generation); });
}

bool VelmStore_FolderScan::beginSlicedFolder(const QString& folder, ListedFolder listed)
{
    if (!listed.listed) {
        const QSet<QString> only{folder};
        scan(Pass{.only = &only, .listsRoot = false, .judgesLibrary = false, .tellsEveryone = false,
                  .gone = &m_goneAtStart});
        return false;
    }
    // Remembered as listed before any slice is read: whatever changes in the folder from now
    // on differs from it, so a report of it is looked at again and never taken for the app's own.
    m_folderListings.insert(folder, std::move(listed.listing));
    m_slicedFolder = folder;
    m_slicedEntries = std::move(listed.entries);
    m_nextSliceAt = 0;
    return true;
}

void VelmStore_FolderScan::takeNextSlice()
{
    QElapsedTimer held;
    held.start();
    const QString folder = m_slicedFolder;
    const qsizetype count = std::min(m_sliceSize, m_slicedEntries.size() - m_nextSliceAt);
    const QFileInfoList slice = m_slicedEntries.mid(m_nextSliceAt, count);
    // A slice spends on its entries what is left of the budget after what taking the new list
    // costs, but never less than that cost: with a library so large that the list alone takes
    // the budget, slices of a single entry would make the look grow with the square of it.
    constexpr qint64 kSliceBudgetMs = 40;
    constexpr qsizetype kLargestSlice = 2000;
    const qint64 entriesBudget = std::max<qint64>({kSliceBudgetMs - m_sliceOverheadMs, m_sliceOverheadMs, 1});
    qsizetype taken = count;
    qint64 entriesMs = 0;
    const QSet<QString> only{folder};
    scan(Pass{.only = &only, .listsRoot = false, .judgesLibrary = false, .tellsEveryone = false,
              .gone = &m_goneAtStart, .entries = &slice, .entriesBudgetMs = entriesBudget, .taken = &taken,
              .entriesMs = &entriesMs});
    // A whole look taken meanwhile has ended the steps.
    if (!m_stepping || m_slicedFolder != folder)
        return;
    m_nextSliceAt += std::clamp<qsizetype>(taken, 1, count);
    if (m_nextSliceAt >= m_slicedEntries.size()) {
        m_slicedFolder.clear();
        m_slicedEntries.clear();
        m_nextSliceAt = 0;
    }
    m_sliceOverheadMs = std::max<qint64>(held.elapsed() - entriesMs, 0);
    qCDebug(lcFolderScan) << "slice took" << taken << "of" << count << "entries in" << entriesMs << "ms, the rest"
                          << m_sliceOverheadMs << "ms";
    // A slice cut short by its budget says how many fit; a full one that fitted lets the next
    // one grow, at most to twice its size.
    if (taken < count)
        m_sliceSize = std::max<qsizetype>(taken, 1);
    else if (count == m_sliceSize)
        m_sliceSize = std::min(kLargestSlice, m_sliceSize * 2);
}

bool VelmStore_FolderScan::judgeNextCards()
{
    constexpr qsizetype kCardsJudgedPerTurn = 1000;
    const bool first = m_judgedUpTo == 0;
    const qsizetype end = std::min(m_toJudge.size(), m_judgedUpTo + kCardsJudgedPerTurn);
    const bool last = end == m_toJudge.size();
    const QSet<QUuid> cards(m_toJudge.cbegin() + m_judgedUpTo, m_toJudge.cbegin() + end);
    m_judgedUpTo = end;
    const QSet<QString> none;
    scan(Pass{.only = &none, .listsRoot = false, .judgesLibrary = first, .tellsEveryone = last, .judges = &cards});
    return last;
}

void VelmStore_FolderScan::stopStepping()
{
    m_listingFolder.clear();
    m_judging = false;
    m_toJudge.clear();
    m_judgedUpTo = 0;
    m_slicedFolder.clear();
    m_slicedEntries.clear();
    m_nextSliceAt = 0;
    m_stepping = false;
    m_steppedFolders.clear();
    m_stepCounts.clear();
    m_goneAtStart.clear();
    m_goneCandidates.clear();
    m_goneChecked = 0;
    emit lookFinished();
}

void VelmStore_FolderScan::scanReportedFolders(const QSet<QString>& reported,
                                               const QHash<QString, ListedFolder>& listed, const FileFacts* facts)
{
    const auto& rootPath = m_library.libraryRoot();
    if (!rootPath)
        return;
    const QString root = standardized(*rootPath);
    // The library root holds the canvases themselves, and whether the library looks emptied is
    // judged over all of its folders: those need the whole look.
    if (reported.isEmpty() || reported.contains(root) || m_libraryLooksEmptied || !m_emptiedFolders.isEmpty()
        || !QFileInfo(root).isDir()) {
        scanBoardFolders();
        return;
    }
    QSet<QString> known;
    if (const auto folder = m_library.canvasFolders().boardFolderURL(std::nullopt))
        known.insert(standardized(*folder));
    for (const VelmBoard& board : m_library.host().boards()) {
        if (board.folderPath)
            known.insert(standardized(*board.folderPath));
    }
    // One walk through the library's cards finds those the look can touch: the cards whose files
    // lie in the reported folders, and the references, whose files may be anywhere. Each walk
    // reads every card's path from memory, which in a large library costs more than the look at
    // one folder itself.
    const QList<VelmCard>& stored = m_library.host().cards();
    QList<qsizetype> nearby;
    QHash<QString, int> counts;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const VelmCard& card = stored.at(i);
        if (!card.filePath)
            continue;
        const bool isReference = card.isExternalFileReference.value_or(false);
        if (!liesDirectlyIn(*card.filePath, reported)) {
            if (isReference)
                nearby << i;
            continue;
        }
        nearby << i;
        if (!isReference && !card.fileIsMissing.value_or(false))
            ++counts[folderOf(*card.filePath)];
    }
    for (const QString& folder : reported) {
        if (!known.contains(folder) || looksEmptiedFromOutside(folder, counts.value(folder))) {
            scanBoardFolders();
            return;
        }
    }
    scan(Pass{.only = &reported, .listsRoot = false, .judgesLibrary = false, .tellsEveryone = true,
              .listed = &listed, .facts = facts, .nearby = &nearby});
}

void VelmStore_FolderScan::scan(const Pass& pass)
{
    const QSet<QString>* only = pass.only;
    const auto& rootPath = m_library.libraryRoot();
    if (!rootPath)
        return;
    const QString root = standardized(*rootPath);
    LibraryHost& host = m_library.host();
    // A connected library keeps its guide files for outside agents at the level chosen now;
    // a guide the person edited is left alone.
    if (const OutsideAIAccess* outsideAI = m_library.outsideAI();
        pass.tellsEveryone && outsideAI && outsideAI->isConnected())
        ExternalAIGuide::ensure(root, outsideAI->outsideAIPermission());
    VelmStore_CanvasFolders& folders = m_library.canvasFolders();
    const QSet<QString>& hidden = m_library.folderWatching().hiddenFilePaths();
    const bool showHidden = host.showHiddenFiles();

    // The files of the folders listed ahead answer from what was read of them then, up to the
    // point where the cards are handed over: what the store's listeners write must be read afresh.
    std::optional<FileFacts::Scope> readAhead(std::in_place, pass.facts);
    // The outside changes this pass finds are told and written once, with the cards.
    VelmStore_OutsideChanges::Batch changesFound(m_library.outsideChanges());
    ScannedCards cards(host.cards());
    QList<VelmBoard> boards = host.boards();
    auto boardIndex = [&](const QUuid& id) -> qsizetype {
        for (qsizetype i = 0; i < boards.size(); ++i) {
            if (boards.at(i).id == id)
                return i;
        }
        return -1;
    };
    auto folderOwner = [&](const QString& path) {
        for (const VelmBoard& board : boards) {
            if (board.folderPath && standardized(*board.folderPath) == path)
                return true;
        }
        return false;
    };
    // A folder that carries a canvas's marker takes that canvas along; a folder without one
    // becomes a new canvas.
    auto adoptFolder = [&](const QFileInfo& entry, const std::optional<QUuid>& parentID) {
        const QString path = standardized(entry.filePath());
        const auto marker = VelmStore_CanvasFolders::readBoardMarker(path);
        if (marker) {
            const qsizetype i = boardIndex(*marker);
            if (i >= 0) {
                boards[i].folderPath = path;
                boards[i].parentID = parentID;
                boards[i].name = entry.fileName();
                return;
            }
        }
        if (folderOwner(path))
            return;
        VelmBoard board = VelmBoard::make(marker.value_or(QUuid::createUuid()), entry.fileName(), parentID, path);
        board.createdAt = Clock::now();
        boards << board;
        VelmStore_CanvasFolders::writeBoardMarker(board.id, path);
    };

    // Folders at the top of the library are canvases.
    const QString defaultFolder = standardized(folders.boardFolderURL(std::nullopt).value_or(QString()));
    bool rootListed = false;
    for (const QFileInfo& entry : pass.listsRoot ? listFolder(root, &rootListed) : QFileInfoList()) {
        if (!mayBecomeCanvas(entry, root) || standardized(entry.filePath()) == defaultFolder)
            continue;
        adoptFolder(entry, std::nullopt);
    }

    struct Folder
    {
        std::optional<QUuid> boardID;
        QString path;
    };
    QList<Folder> scanList;
    QSet<QString> scanned;
    auto addToScan = [&](const std::optional<QUuid>& boardID, const QString& path) {
        if (only && !only->contains(path))
            return;
        scanList << Folder{boardID, path};
        scanned.insert(path);
    };
    if (!defaultFolder.isEmpty())
        addToScan(std::nullopt, defaultFolder);
    for (const VelmBoard& board : boards) {
        if (board.folderPath)
            addToScan(board.id, standardized(*board.folderPath));
    }

    // Cards whose files left a scanned folder: one that turns up in another scanned folder
    // (moved between canvases from outside) keeps its card. A move reports both folders.
    QHash<QString, qsizetype> movedAway;
    // Only the cards near the scanned folders can have left them; the rest need not be read.
    const bool walksNearby = pass.nearby && !pass.gone;
    for (qsizetype n = 0, end = walksNearby ? pass.nearby->size() : cards.size(); n < end; ++n) {
        const qsizetype i = walksNearby ? pass.nearby->at(n) : n;
        const VelmCard& card = cards.at(i);
        if (!card.filePath || !card.fileResourceIdentifier || card.isExternalFileReference.value_or(false))
            continue;
        // A step of the look in steps sees one folder: a file gone from any folder may arrive here.
        const bool mayHaveLeft = pass.gone ? pass.gone->contains(card.id)
                                           : liesDirectlyIn(*card.filePath, scanned);
        if (mayHaveLeft && !FileWorkspaceSupport::exists(*card.filePath))
            movedAway.insert(*card.fileResourceIdentifier, i);
    }

    // A file system gives a deleted file's number to the next new one: the file is the card's
    // own only if it is still as the card or the app's last write saw it (a move keeps its date).
    auto isTheSameFile = [&](const VelmCard& card, const QString& path) {
        const auto date = FileWorkspaceSupport::modificationDate(path);
        if (date && card.fileModifiedAt && fromDateTime(*date) == *card.fileModifiedAt)
            return true;
        const auto written = m_library.textCardFiles().ownTextWrite(standardized(*card.filePath));
        const auto stamp = FileWorkspaceSupport::fileStamp(path);
        return written && stamp && written->modified == stamp->modified && written->size == stamp->size;
    };

    // How many cards show each file (standardized path), made when a file first needs it and
    // kept as cards change their files below: asking the whole list for every new file made
    // taking in a new library grow with the square of its size.
    std::optional<QHash<QString, int>> shownPaths;
    auto isShown = [&](const QString& path) {
        if (!shownPaths) {
            shownPaths.emplace();
            shownPaths->reserve(cards.size());
            for (qsizetype i = 0; i < cards.size(); ++i) {
                if (const auto& path = cards.at(i).filePath)
                    ++(*shownPaths)[standardized(*path)];
            }
        }
        return shownPaths->value(path) > 0;
    };
    // A card that showed the file at `before` now shows the one at `after`.
    auto followPath = [&](const std::optional<QString>& before, const std::optional<QString>& after) {
        if (!shownPaths || before == after)
            return;
        if (before) {
            const auto it = shownPaths->find(standardized(*before));
            if (it != shownPaths->end() && --*it <= 0)
                shownPaths->erase(it);
        }
        if (after)
            ++(*shownPaths)[standardized(*after)];
    };

    for (const Folder& folder : scanList) {
        bool listed = pass.entries != nullptr;
        const ListedFolder* given = nullptr;
        if (pass.listed) {
            if (const auto it = pass.listed->constFind(folder.path); it != pass.listed->constEnd() && it->listed)
                given = &*it;
        }
        const QFileInfoList entries = pass.entries ? *pass.entries
                                      : given      ? given->entries
                                                   : listFolder(folder.path, &listed);
        listed = listed || given;
        if (!listed)
            continue;
        bool isTopLevel = false;
        if (folder.boardID) {
            const qsizetype i = boardIndex(*folder.boardID);
            isTopLevel = i < 0 || !boards.at(i).parentID;
        }
        // A canvas over a folder outside the library (one imported by reference) only shows the
        // person's files: its subfolders are theirs too, and none becomes a canvas with a marker.
        const bool ownFolder = FileWorkspaceSupport::staysInsideLibrary(folder.path, root);
        QSet<QString> canvasFolders;
        for (const VelmBoard& board : boards) {
            if (board.folderPath)
                canvasFolders.insert(standardized(*board.folderPath));
        }
        QList<QFileInfo> eligible;
        // Where each eligible entry stands in `entries`, for a slice that stops early.
        QList<qsizetype> eligibleAt;
        for (qsizetype at = 0; at < entries.size(); ++at) {
            const QFileInfo& entry = entries.at(at);
            const QString name = entry.fileName();
            if (isNeverACard(name))
                continue;
            if (!FileWorkspaceSupport::linkStaysInside(entry.filePath(), root))
                continue;
            if (!showHidden && (entry.isHidden() || name.startsWith(u'.')))
                continue;
            if (isDirectory(entry) && (isTopLevel || canvasFolders.contains(standardized(entry.filePath()))))
                continue;
            // A FIFO, socket or device is no card: opening it to read what it holds could
            // block the scan for good.
            if (!isDirectory(entry) && !FileWorkspaceSupport::isRegularFile(entry.filePath()))
                continue;
            eligible << entry;
            eligibleAt << at;
        }

        QHash<QString, qsizetype> byPath;
        QHash<QString, qsizetype> byIdentity;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const VelmCard& card = cards.at(i);
            if (card.boardID != folder.boardID)
                continue;
            if (card.filePath)
                byPath.insert(standardized(*card.filePath), i);
            if (card.fileResourceIdentifier)
                byIdentity.insert(*card.fileResourceIdentifier, i);
        }

        int newFiles = 0;
        for (const QFileInfo& entry : eligible) {
            if (!byPath.contains(standardized(entry.filePath())))
                ++newFiles;
        }
        QPointF spot;
        bool spotTaken = false;
        std::optional<UnplacedShelf> shelf;
        auto takeSpot = [&] {
            if (spotTaken)
                return;
            spotTaken = true;
            const QPointF base = unplacedOrigin(folder.boardID, 0);
            spot = host.freeSpot(folder.boardID, 280, 160, {base.x() + 140, base.y() + 80});
            if (newFiles >= 2) {
                shelf = UnplacedShelf{.originX = spot.x(), .originY = spot.y()};
                for (const QRectF& rect : host.layoutUnitRects(folder.boardID))
                    shelf->obstacles << rect;
            }
        };
        if (newFiles > 0)
            takeSpot();

        // A file under a card's name that is not the card's file any more: the card's own file
        // now has a name no card shows, as when a note was renamed while the app was closed and
        // a new file took the old name. The card's file is known by its identity, or by the date
        // a rename keeps (a note the app wrote may have recorded none, or an older one). Read from
        // the whole folder, so the answer does not depend on the order the folder is listed in
        // or on where a slice ends.
        std::optional<QFileInfoList> wholeFolder;
        // The card's date and the file's, to the millisecond: the two are worked out in
        // different ways, which can differ in the last bits of the fraction.
        auto isTheCardsFile = [&](const VelmCard& card, const QString& path) {
            const auto date = FileWorkspaceSupport::modificationDate(path);
            return (date && card.fileModifiedAt && std::abs(fromDateTime(*date) - *card.fileModifiedAt) < 0.0005)
                   || isTheSameFile(card, path);
        };
        // The card, if any, whose own file `path` is by its date while the file under the card's
        // name is another one: the same rename seen from the renamed file, when the folder lists
        // it first.
        std::optional<QHash<qint64, QList<qsizetype>>> cardsByDate;
        auto renamedFrom = [&](const QString& path) -> std::optional<qsizetype> {
            const auto date = FileWorkspaceSupport::modificationDate(path);
            if (!date)
                return std::nullopt;
            if (!cardsByDate) {
                cardsByDate.emplace();
                for (auto it = byPath.cbegin(); it != byPath.cend(); ++it) {
                    if (const auto& at = cards.at(it.value()).fileModifiedAt)
                        (*cardsByDate)[qRound64(*at * 1000)] << it.value();
                }
            }
            std::optional<qsizetype> found;
            int owners = 0;
            for (const qsizetype i : cardsByDate->value(qRound64(fromDateTime(*date) * 1000))) {
                const VelmCard& card = cards.at(i);
                if (!card.filePath || card.isExternalFileReference.value_or(false) || card.boardID != folder.boardID)
                    continue;
                const QString own = standardized(*card.filePath);
                if (own == path || byPath.value(own, -1) != i || !FileWorkspaceSupport::exists(own) || isTheCardsFile(card, own))
                    continue;
                if (++owners == 1)
                    found = i;
            }
            return owners == 1 ? found : std::nullopt;
        };
        auto renamedTo = [&](const VelmCard& card, const QString& path) -> std::optional<QString> {
            if (card.isExternalFileReference.value_or(false))
                return std::nullopt;
            const auto identity = FileWorkspaceSupport::resourceIdentifier(path);
            if (!identity)
                return std::nullopt;
            // The app replaces a note's file when it writes it, so the identity a card recorded
            // can be older than its file: the date or the app's own last write still tell.
            if ((card.fileResourceIdentifier && *identity == *card.fileResourceIdentifier) || isTheCardsFile(card, path))
                return std::nullopt;
            if (!wholeFolder) {
                bool whole = false;
                wholeFolder = pass.entries ? listFolder(folder.path, &whole) : entries;
            }
            // Files written together share a date: a date names the card's file only when one
            // file has it.
            std::optional<QString> byDate;
            int sameDate = 0;
            for (const QFileInfo& other : std::as_const(*wholeFolder)) {
                const QString otherPath = standardized(other.filePath());
                if (otherPath == path || byPath.contains(otherPath) || hidden.contains(otherPath)
                    || isNeverACard(other.fileName()) || isDirectory(other)
                    || (!showHidden && (other.isHidden() || other.fileName().startsWith(u'.')))
                    || !FileWorkspaceSupport::isRegularFile(otherPath))
                    continue;
                if (card.fileResourceIdentifier
                    && FileWorkspaceSupport::resourceIdentifier(otherPath) == card.fileResourceIdentifier)
                    return otherPath;
                if (isTheCardsFile(card, otherPath) && ++sameDate == 1)
                    byDate = otherPath;
            }
            return sameDate == 1 ? byDate : std::nullopt;
        };

        QElapsedTimer onEntries;
        onEntries.start();
        qsizetype consumed = entries.size();
        for (qsizetype e = 0; e < eligible.size(); ++e) {
            // A slice out of time leaves the entries from this one on to the next slice.
            if (e > 0 && pass.entriesBudgetMs > 0 && pass.taken
                && onEntries.elapsed() >= pass.entriesBudgetMs) {
                consumed = eligibleAt.at(e);
                break;
            }
            const QFileInfo& entry = eligible.at(e);
            const QString p = standardized(entry.filePath());
            if (hidden.contains(p))
                continue;
            if (const auto it = byPath.constFind(p); it != byPath.constEnd()) {
                if (const auto target = renamedTo(cards.at(*it), p)) {
                    // The card follows its file; the file under the old name is new.
                    const qsizetype i = *it;
                    byPath.remove(p);
                    const std::optional<QString> before = cards.at(i).filePath;
                    m_library.fileCards().refreshFileCard(cards[i], *target);
                    followPath(before, cards.at(i).filePath);
                    byPath.insert(*target, i);
                    ++newFiles;
                    takeSpot();
                } else {
                    // Kept aside only when the file changed: a look at unchanged files copies nothing.
                    VelmCard refreshed = cards.at(*it);
                    m_library.fileCards().refreshFileCard(refreshed, p);
                    if (refreshed != cards.at(*it))
                        cards[*it] = std::move(refreshed);
                    continue;
                }
            }
            const auto identity = FileWorkspaceSupport::resourceIdentifier(p);
            // The card at `i` follows its file to `p`, which it is known by from now on.
            const auto followFileTo = [&](qsizetype i) {
                const std::optional<QString> before = cards.at(i).filePath;
                if (before)
                    byPath.remove(standardized(*before));
                m_library.fileCards().refreshFileCard(cards[i], p);
                followPath(before, cards.at(i).filePath);
                byPath.insert(p, i);
            };
            if (identity && byIdentity.contains(*identity)) {
                // The file got a new name or moved within the folder.
                followFileTo(byIdentity.value(*identity));
                continue;
            }
            if (const auto owner = renamedFrom(p)) {
                followFileTo(*owner);
                continue;
            }
            if (const auto moved = identity ? movedAway.constFind(*identity) : movedAway.constEnd();
                moved != movedAway.constEnd() && isTheSameFile(cards.at(*moved), p)) {
                const qsizetype i = *moved;
                movedAway.erase(moved);
                VelmCard& card = cards[i];
                // A step that looked only at the folder it left saw the file gone; it was moved.
                if (card.fileIsMissing.value_or(false)) {
                    card.fileIsMissing = false;
                    m_library.outsideChanges().forgetRemoval(card.id);
                }
                const std::optional<QString> before = card.filePath;
                m_library.fileCards().refreshFileCard(card, p);
                followPath(before, card.filePath);
                if (card.boardID != folder.boardID) {
                    // It arrives on this canvas the way a new file does, with its words and history.
                    const QPointF at = shelf ? shelf->place(card.width, card.height) : spot;
                    card.boardID = folder.boardID;
                    card.x = at.x();
                    card.y = at.y();
                    card.isUnplacedFile = true;
                }
                byPath.insert(p, i);
                continue;
            }
            // A file another canvas's card already shows (a card moved or deleted without the
            // file it only refers to) does not come back as a second card.
            if (isShown(p))
                continue;
            // A canvas over a folder imported by reference shows the person's own files: its
            // cards only refer to them, so moving or deleting a card never moves the originals.
            const bool outsideTheLibrary = !FileWorkspaceSupport::staysInsideLibrary(p, root);
            VelmCard card = m_library.fileCards().makeFileCard(p, folder.boardID, spot, outsideTheLibrary, true);
            if (shelf) {
                const QPointF at = shelf->place(card.width, card.height);
                card.x = at.x();
                card.y = at.y();
            }
            cards.append(card);
            followPath(std::nullopt, card.filePath);
            host.noteFileArrived(card);
            byPath.insert(p, cards.size() - 1);
            if (card.fileResourceIdentifier)
                byIdentity.insert(*card.fileResourceIdentifier, cards.size() - 1);
        }

        if (pass.taken)
            *pass.taken = consumed;
        if (pass.entriesMs)
            *pass.entriesMs = onEntries.elapsed();

        // Only folders at the top of the library hold sub-canvases.
        if (isTopLevel && ownFolder) {
            for (qsizetype at = 0; at < consumed; ++at) {
                if (mayBecomeCanvas(entries.at(at), root))
                    adoptFolder(entries.at(at), folder.boardID);
            }
        }
    }

    // Folders emptied from outside. A scan of reported folders runs only when none of them
    // looks emptied and nothing else did before, so that judgement stays as it was.
    // A pass that does not judge the library keeps the last judgement.
    QSet<QString> emptied = pass.judgesLibrary ? QSet<QString>() : m_emptiedFolders;
    bool looksEmptied = m_libraryLooksEmptied;
    if (pass.judgesLibrary) {
        const QHash<QString, int> counts = presentFileCardsByFolder(cards);
        bool everyCountedFolderEmptied = !counts.isEmpty();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (looksEmptiedFromOutside(it.key(), it.value()))
                emptied.insert(it.key());
            else
                everyCountedFolderEmptied = false;
        }
        const bool rootExists = QFileInfo(root).isDir();
        if (!rootExists && !counts.isEmpty())
            emptied.insert(root);
        looksEmptied = !rootExists || everyCountedFolderEmptied;
    }
    if (looksEmptied != m_libraryLooksEmptied) {
        m_libraryLooksEmptied = looksEmptied;
        emit libraryLooksEmptiedChanged(looksEmptied);
        // From now on nothing is written to the library or the cards file: the person must
        // know, whether the folder vanished or was emptied on purpose.
        if (looksEmptied)
            host.setWorkspaceNotice(L("文件库的文件夹空了或不见了，卡片都还在，Tivorel 先不写任何东西。如果你刚关掉了 iCloud 的「桌面与文稿」，文件还在 iCloud 云盘里。"));
    }
    if (emptied != m_emptiedFolders) {
        m_emptiedFolders = emptied;
        emit emptiedFoldersChanged();
    }

    // The files of the cards: gone, back, or moved elsewhere (references). A step of the look in
    // steps leaves this to its last step, when every folder has had its chance to show a file
    // that moved there.
    // Read through the const list and changed only where something changes: a walk through
    // mutable cards copied every card of the list each time, changed or not.
    // A look at reported folders judges the cards near them and those it changed or added (which
    // may have come to lie in them); no other card passes the tests below.
    QList<qsizetype> toJudge;
    const bool judgesNearby = pass.nearby && !pass.gone && !pass.judges && !pass.judgesLibrary;
    if (judgesNearby) {
        toJudge = *pass.nearby + cards.touched();
        std::sort(toJudge.begin(), toJudge.end());
        toJudge.erase(std::unique(toJudge.begin(), toJudge.end()), toJudge.end());
    }
    const qsizetype judged = pass.gone ? 0 : judgesNearby ? toJudge.size() : cards.size();
    for (qsizetype n = 0; n < judged; ++n) {
        const qsizetype i = judgesNearby ? toJudge.at(n) : n;
        const VelmCard& card = std::as_const(cards).at(i);
        if (!card.filePath)
            continue;
        const bool isReference = card.isExternalFileReference.value_or(false);
        // Files in folders nobody reported are as the last scan left them.
        if (pass.judges) {
            if (!pass.judges->contains(card.id))
                continue;
        } else if (!pass.judgesLibrary && !isReference
                   && !liesDirectlyIn(*card.filePath, scanned)) {
            continue;
        }
        if (isReference && !FileWorkspaceSupport::exists(*card.filePath) && card.fileBookmarkData) {
            if (const auto found = FileWorkspaceSupport::resolveBookmark(*card.fileBookmarkData)) {
                VelmCard& moved = cards[i];
                moved.filePath = *found;
                if (moved.kind == CardKind::image)
                    moved.body = *found;
            }
        }
        const VelmCard& now = std::as_const(cards).at(i);
        const QString path = *now.filePath;
        const bool exists = FileWorkspaceSupport::exists(path);
        if (!exists) {
            const QString parent = standardized(QFileInfo(path).absolutePath());
            if (!FileWorkspaceSupport::exists(parent) || emptied.contains(parent))
                continue;
            if (VelmStore_OutsideChanges::isOnlyInCloud(path)) {
                VelmCard& inCloud = cards[i];
                inCloud.fileInCloud = true;
                inCloud.fileIsMissing = false;
                continue;
            }
        }
        if (exists) {
            if (now.fileIsMissing != std::optional<bool>(false))
                cards[i].fileIsMissing = false;
            continue;
        }
        const bool wasMissing = now.fileIsMissing.value_or(false);
        if (now.fileIsMissing != std::optional<bool>(true))
            cards[i].fileIsMissing = true;
        if (wasMissing || isReference)
            continue;
        const VelmCard& missing = std::as_const(cards).at(i);
        if (missing.kind == CardKind::text) {
            if (missing.body.trimmed().isEmpty())
                continue;
            m_library.outsideChanges().noteExternalChange(
                {.card = missing.id, .path = path, .kind = ExternalFileChange::Kind::removed, .at = Clock::now(),
                 .before = missing.body, .beforeTitle = std::nullopt});
        } else {
            m_library.outsideChanges().noteExternalChange(
                {.card = missing.id, .path = path, .kind = ExternalFileChange::Kind::removedFile, .at = Clock::now(),
                 .before = std::nullopt, .beforeTitle = QFileInfo(path).completeBaseName()});
        }
    }

    readAhead.reset();
    changesFound.end();
    const bool cardsChanged = cards.publish(host);
    const bool boardsChanged = boards != host.boards();
    qCDebug(lcFolderScan) << "looked at" << scanList.size() << "folders; cards changed" << cardsChanged
                          << "canvases changed" << boardsChanged;
    if (boardsChanged) {
        host.setBoards(boards);
        m_library.folderWatching().rebuildFolderMonitors();
    }
    if (pass.entries && !boardsChanged) {
        // A slice's folder was remembered as listed when its first slice began.
    } else if (only && !boardsChanged) {
        QSet<QString> listed = scanned;
        if (pass.listsRoot)
            listed.insert(root);
        for (const QString& folder : std::as_const(listed)) {
            // A folder listed just before the pass is remembered as it was read, as a slice's
            // folder is: a change since differs from it and is looked at again.
            if (pass.listed) {
                if (const auto it = pass.listed->constFind(folder); it != pass.listed->constEnd() && it->listed) {
                    m_folderListings.insert(folder, it->listing);
                    continue;
                }
            }
            if (const auto listing = folderListing(folder))
                m_folderListings.insert(folder, *listing);
            else
                m_folderListings.remove(folder);
        }
    } else {
        rememberFolderListings();
    }
    QStringList looked;
    for (const Folder& folder : std::as_const(scanList))
        looked << folder.path;
    emit foldersScanned(looked);
    if (!pass.tellsEveryone)
        return;
    host.afterFolderScan();
    m_library.snapshots().addNotesToTodaysCopy();
}

std::optional<VelmStore_FolderScan::FolderListing> VelmStore_FolderScan::folderListing(const QString& folder)
{
    bool listed = false;
    const QFileInfoList entries = listFolder(folder, &listed);
    if (!listed)
        return std::nullopt;
    FolderListing listing;
    for (const QFileInfo& entry : entries)
        listing.insert(entry.fileName(), entry.lastModified());
    return listing;
}

void VelmStore_FolderScan::setFolderListing(const QString& folder, const FolderListing& listing)
{
    m_folderListings.insert(folder, listing);
}

void VelmStore_FolderScan::rememberFolderListings()
{
    QStringList paths;
    if (const auto& root = m_library.libraryRoot())
        paths << *root;
    if (const auto folder = m_library.canvasFolders().boardFolderURL(std::nullopt))
        paths << *folder;
    for (const VelmBoard& board : m_library.host().boards()) {
        if (board.folderPath)
            paths << *board.folderPath;
    }
    QHash<QString, FolderListing> listings;
    for (const QString& path : paths) {
        const QString key = standardized(path);
        if (const auto listing = folderListing(key))
            listings.insert(key, *listing);
    }
    m_folderListings = listings;
}

}  // namespace tivorel
