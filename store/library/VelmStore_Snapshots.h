#pragma once

#include "store/library/LibrarySnapshots.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace tivorel {

class VelmStore_Library;

// The store's side of library snapshots: today's copy at start-up, the note files added to it
// once, and bringing the store back to a chosen snapshot with a copy of the present first.
class VelmStore_Snapshots final
{
public:
    explicit VelmStore_Snapshots(VelmStore_Library& library);
    ~VelmStore_Snapshots();

    QString snapshotFolder() const;
    // Start-up, only when the cards could be read: takes today's daily snapshot unless one
    // exists. The copying runs off the main thread; waitForCopies() waits for it.
    void keepACopyOfTodaysLibrary();
    // The text cards' files inside the library, with their paths below it.
    QList<LibrarySnapshots::NoteFile> noteFilesForSnapshot() const;
    // After a scan: copies the note files into today's daily snapshot once, or completes the
    // copy an earlier run did not finish.
    void addNotesToTodaysCopy();
    void waitForCopies();
    // Stops the note copying between two files and waits for it (when the store goes: a quit
    // does not wait for thousands of notes; the next start completes the copy).
    void stopCopying();

    // What a restore did.
    enum class RestoreResult { unreadable, safetyCopyFailed, restored };
    // Brings cards, canvases and relations back from the snapshot and puts its note files back
    // under the library. Goes no further when the snapshot cannot be read or the copy of the
    // present state cannot be taken; says in its notice what did not come back.
    RestoreResult restoreLibrarySnapshot(const LibrarySnapshots::Entry& entry);
    void refreshSnapshotList();

private:
    VelmStore_Library& m_library;
    QFuture<void> m_copying;
    // The snapshot whose notes this run has set about copying, so a later scan does not wait
    // for that copy or start it again.
    QString m_notesCopiedInto;
};

}  // namespace tivorel
