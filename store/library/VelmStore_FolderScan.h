#pragma once

#include "store/records/VelmCard.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace tivorel {

class FileFacts;
class VelmStore_Library;

// The one full pass that brings the store back in line with the library on disk: folders
// become canvases, new files become cards waiting to be placed, file cards catch up with
// their files, and lost files are marked missing and recorded, unless their folder looks
// emptied from outside, which raises the library's emptied state instead. The card and
// canvas lists are published at most once per scan, and only when something changed.
class VelmStore_FolderScan final : public QObject
{
    Q_OBJECT

public:
    // Lays a run of new cards out in rows, moving right past what is already on the canvas.
    struct UnplacedShelf
    {
        double originX = 0;
        double originY = 0;
        double rowWidth = 1800;
        double gap = 24;
        QList<QRectF> obstacles;
        double clearance = 32;
        double cursorX = 0;
        double cursorY = 0;
        double rowHeight = 0;

        QPointF place(double width, double height);
    };

    using FolderListing = QHash<QString, QDateTime>;
    // A folder's entries with their dates taken (each entry keeps what the file system said of
    // it), and whether it could be listed at all. Safe to make on any thread.
    struct ListedFolder
    {
        bool listed = false;
        QFileInfoList entries;
        FolderListing listing;
    };
    static ListedFolder listWithDates(const QString& folder);

    explicit VelmStore_FolderScan(VelmStore_Library& library);
    ~VelmStore_FolderScan() override;

    // The whole look: every folder of the library.
    void scanBoardFolders();
    // Only these folders (standardized canvas folders) after an outside change: their files
    // are reconciled with their cards and everything else is left as it is. Falls back to the
    // whole look when a library-wide judgement could come out differently: the library root
    // itself changed, a folder belongs to no canvas, or the library or a folder looks emptied.
    // `listed` may hold listings of some of these folders taken just now (in the same turn, by
    // the check for the app's own writes): they are read instead of listing those again, and
    // remembered as the folders' listings.
    // `facts` may hold what was read of those folders' files with the listings: the look asks
    // the file system nothing more for them.
    void scanReportedFolders(const QSet<QString>& folders, const QHash<QString, ListedFolder>& listed = {},
                             const FileFacts* facts = nullptr);

    // The same look as scanBoardFolders, one canvas folder per turn of the event loop, so the
    // window keeps drawing and answering while a large library is read: first the library's
    // top level (new canvases), then each canvas folder, then the library-wide judgements
    // (emptied folders, files gone from folders no canvas owns). Each step reconciles with the
    // cards as they are then, so edits made between steps stay. A whole look asked for
    // meanwhile makes the rest unnecessary. `lookFinished` says when it is over. Each canvas
    // folder is listed (its entries and their dates) on a worker thread, since a folder of
    // thousands of files or a slow disk would hold the window; the steps wait for it.
    void scanBoardFoldersInSteps();
    bool isLookingInSteps() const { return m_stepping; }
    // The canvas folder the steps wait for while it is listed on the worker thread; empty when
    // they wait for none.
    const QString& folderBeingListed() const { return m_listingFolder; }

    // The point around which new cards of a canvas are put: near the top right of the view
    // for the canvas on screen, else near (80, 80).
    QPointF unplacedOrigin(const std::optional<QUuid>& boardID, int index) const;

    void rememberFolderListings();
    const QHash<QString, FolderListing>& folderListings() const { return m_folderListings; }
    void setFolderListing(const QString& folder, const FolderListing& listing);
    // Entry name -> modification date (an invalid date when unreadable), hidden entries too;
    // none when the folder cannot be listed.
    static std::optional<FolderListing> folderListing(const QString& folder);

    bool libraryLooksEmptied() const { return m_libraryLooksEmptied; }
    const QSet<QString>& emptiedFolders() const { return m_emptiedFolders; }

    // Names that never become cards.
    static bool isNeverACard(const QString& name);

signals:
    void libraryLooksEmptiedChanged(bool value);
    void emptiedFoldersChanged();
    // A scan listed these folders (standardized), the whole library or only reported ones.
    void foldersScanned(const QStringList& folders);
    // The look in steps is over (also when a whole look took its place).
    void lookFinished();

private:
    // What one pass looks at. The whole look lists the library's top level, every canvas
    // folder, judges the library as a whole and then tells everyone; a look at reported
    // folders only reconciles those.
    struct Pass
    {
        const QSet<QString>* only = nullptr;  // canvas folders to reconcile; null for all
        bool listsRoot = true;                // adopt new folders at the top as canvases
        bool judgesLibrary = true;            // emptied folders, and every card's file
        bool tellsEveryone = true;            // what follows a finished scan
        // A step of the look in steps: the cards whose files were gone when it began. Such a
        // step leaves marking files missing to the last step.
        const QSet<QUuid>* gone = nullptr;
        // A slice of a step: these entries of the one folder looked at, from the listing taken
        // when its first slice began, which is the listing remembered for it.
        const QFileInfoList* entries = nullptr;
        // A slice stops taking entries once it has spent this long on them (counted from the
        // first), leaving the rest to the next slice; at least one is always taken. Zero: all.
        qint64 entriesBudgetMs = 0;
        // Judge the files of exactly these cards (the last steps of the look in steps).
        const QSet<QUuid>* judges = nullptr;
        // Folders listed just before the pass, read instead of listing them again.
        const QHash<QString, ListedFolder>* listed = nullptr;
        // For a slice: how many of its entries it took, and how long it spent on them.
        qsizetype* taken = nullptr;
        qint64* entriesMs = nullptr;
        // What was read of the listed folders' files with their listings, answered from while
        // the pass reconciles them.
        const FileFacts* facts = nullptr;
        // For a look at reported folders: where the cards stand whose files lie directly in those
        // folders, and the references, in order. No other card of the list can be touched by it.
        const QList<qsizetype>* nearby = nullptr;
    };
    void scan(const Pass& pass);
    void takeNextStep(int generation);
    // Lists the folder on a worker thread; `listingArrived` goes on with the steps.
    void listInTheBackground(const QString& folder, int generation);
    void listingArrived(int generation, const QString& folder, ListedFolder listed);
    // Starts the look at one canvas folder of the look in steps; false when it was looked at
    // whole at once (it could not be listed).
    bool beginSlicedFolder(const QString& folder, ListedFolder listed);
    // The next entries of the folder being looked at in slices; a slice that held the window
    // long makes the next one smaller, a quick full one the next one larger.
    void takeNextSlice();
    void stopStepping();
    // The next cards of the look in steps whose files are judged (gone, back, moved); the
    // first of these steps also judges the library as a whole, the last tells everyone. True
    // when it was the last.
    bool judgeNextCards();

    bool m_stepping = false;
    int m_stepGeneration = 0;
    bool m_rootStepDone = false;
    QSet<QString> m_steppedFolders;
    bool m_stepCountsTaken = false;
    QHash<QString, int> m_stepCounts;
    QSet<QUuid> m_goneAtStart;
    QList<VelmCard> m_goneCandidates;
    qsizetype m_goneChecked = 0;
    // The cards whose files the last steps judge, as they were when those began, and how many
    // were judged.
    bool m_judging = false;
    QList<QUuid> m_toJudge;
    qsizetype m_judgedUpTo = 0;
    // The folder being listed on the worker thread, and where its result is posted: the worker
    // finds no one there once this scan is gone (the app quit while it listed).
    QString m_listingFolder;
    struct ListingMailbox;
    std::shared_ptr<ListingMailbox> m_mailbox;
    // The folder of the look in steps being read in slices, its entries and the next one.
    QString m_slicedFolder;
    QFileInfoList m_slicedEntries;
    qsizetype m_nextSliceAt = 0;
    qsizetype m_sliceSize = 50;
    // What the last slice cost besides its entries (the store taking the new list, mostly).
    qint64 m_sliceOverheadMs = 0;

    VelmStore_Library& m_library;
    QHash<QString, FolderListing> m_folderListings;
    bool m_libraryLooksEmptied = false;
    QSet<QString> m_emptiedFolders;
};

}  // namespace tivorel
