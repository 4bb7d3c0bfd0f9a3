#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tivorel::LibrarySnapshots {

// Dated copies of the main data files (and, for the daily copy, of the library's note files)
// in folders named "<yyyy-MM-dd-HHmm>-<reason>-<card count>" inside the data folder's
// "Snapshots". Stateless; safe on the main thread and on the cards-save thread.

enum class Reason { daily, beforeALargeLoss, beforeARestore, beforeARepair };

QList<Reason> allReasons();
QString rawValue(Reason reason);
std::optional<Reason> reasonFromRawValue(const QString& text);
QString sentence(Reason reason);

struct Entry
{
    QString folder;
    QDateTime takenAt;
    Reason reason = Reason::daily;
    qint64 cardCount = 0;

    bool operator==(const Entry&) const = default;
};

struct NoteFile
{
    QString source;
    QString relative;  // path below the library root, no leading "/"
};

inline const QString folderName = QStringLiteral("Snapshots");
inline const QString notesFolderName = QStringLiteral("files");
// Written beside "files" once every note has been copied into it; a "files" folder without
// it was cut short (by a quit or a kill) and is completed later.
inline const QString notesCompleteMarkerName = QStringLiteral(".files-complete");

QString stamp(const QDateTime& at);
QString name(const QDateTime& takenAt, Reason reason, qint64 cardCount);
std::optional<Entry> read(const QString& name, const QString& folder);
QList<Entry> entries(const QString& snapshotsFolder);

// Takes a snapshot, or returns the existing one of the same name; none when the cards file
// is missing or a data file could not be copied (the half-made folder is then removed).
std::optional<Entry> take(Reason reason, qint64 cardCount, const QString& cards, const QString& boards,
                          const std::optional<QString>& insights, const std::optional<QString>& relations,
                          const QList<NoteFile>& files, const QString& into, const QDateTime& at);

// Whether the snapshot's note copies were all made.
bool notesAreComplete(const QString& snapshotFolder);
// Copies the note files into the snapshot's "files" folder, keeping the copies already there
// (so a copy cut short goes on where it stopped), and marks the notes complete last. Asks
// `stop` before each file and stops there when it answers true, leaving the mark unwritten.
// Answers whether the notes are complete.
bool copyNotes(const QList<NoteFile>& files, const QString& snapshotFolder, const std::function<bool()>& stop = {});

// Keeps the newest 7 daily snapshots and the newest 3 of each other reason.
void prune(const QString& snapshotsFolder);

// --- restoring ---

enum class SafetyCopy { taken, nothingToKeep, failed };

// The copy of the present state taken before a restore. A restore must not go on when this
// fails: without it the present state would be lost for good. With no cards file there is
// nothing to keep.
SafetyCopy takeSafetyCopy(qint64 cardCount, const QString& cards, const QString& boards,
                          const std::optional<QString>& insights, const std::optional<QString>& relations,
                          const QString& into, const QDateTime& at);

struct NotesRestore
{
    bool hadNotes = false;      // the snapshot holds a "files" folder
    int restored = 0;
    QStringList notRestored;    // relative paths that could not be put back
};

// Puts the snapshot's note copies back under the library root, replacing each file
// atomically. Never writes outside the root: a path that would leave it, or that goes
// through a link out of it, is reported as not restored.
NotesRestore restoreNotes(const Entry& entry, const QString& libraryRoot);

// The sentence that names what a restore could not bring back; empty when nothing is missing.
QString notRestoredSentence(const QStringList& parts);

}  // namespace tivorel::LibrarySnapshots
