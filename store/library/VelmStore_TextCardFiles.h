#pragma once

#include "store/library/FileWorkspaceSupport.h"
#include "store/records/VelmCard.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <optional>

class QTimer;

namespace tivorel {

class VelmStore_Library;

// Every text card has a Markdown file in its canvas's folder. The card's body is the truth;
// its file is rewritten 0.25 s after the last change, off the main thread, and each write is
// remembered with the file's stamp read right after it, so the watchers can tell the app's own
// writes from edits made outside. A file saved outside since the app last wrote or saw it is
// kept in "Replaced/<stamp>" in the data folder before the app's text replaces it.
class VelmStore_TextCardFiles final : public QObject
{
    Q_OBJECT

public:
    static constexpr int writeDelayMs = 250;
    static constexpr qint64 largestTextFile = 8'000'000;

    explicit VelmStore_TextCardFiles(VelmStore_Library& library);
    ~VelmStore_TextCardFiles() override;

    // The text of a card's file: the body, with the to-do marker line for a to-do card.
    static QString fileText(const VelmCard& card);

    // Gives a new text card its file, named after the stem, its first line or the fallback.
    // Never outside the library; without a canvas folder nothing happens.
    void writeTextCardFile(VelmCard& card, const std::optional<QUuid>& boardID, const QString& fallbackName,
                           const std::optional<QString>& stem = std::nullopt);

    // Schedules the write of a text card's file; a newer change replaces a pending one.
    // Nothing is written while the library looks emptied.
    void scheduleTextFileWrite(const VelmCard& card);
    // Performs a card's pending write now, to the card's present file. Called before the file
    // gets a new name or place, so the newest text moves with it and nothing lands on the old path.
    void flushTextWrite(const VelmCard& card);
    // Before quitting, and before a folder of cards moves: writes every pending file now, in
    // card-list order.
    void flushAllPendingWrites();
    // Starts the writes held back while the library looked emptied.
    void resumeHeldWrites();
    bool hasPendingWrite(const QUuid& cardID) const { return m_pending.contains(cardID); }

    // The own-write record: standardized path -> the file's stamp right after the write. Also
    // called on the writer thread, right after its write.
    void rememberOwnTextWrite(const QString& path);
    // How many writes of the app's own were remembered so far: a look at files read before the
    // last of them may have read a file as it was before the app wrote it.
    int ownWritesRemembered() const;
    std::optional<FileWorkspaceSupport::FileStamp> ownTextWrite(const QString& standardizedPath) const;
    QHash<QString, FileWorkspaceSupport::FileStamp> ownTextWrites() const;
    // True when the file at `path` is exactly as the app's own last write of it left it.
    bool isOwnTextWrite(const QString& path) const;
    // Drops the record of a file that has since been changed outside and taken in.
    void forgetOwnTextWrite(const QString& path);

    static bool isUntitledNoteFile(const QString& path);
    // Gives an untitled note's file the name of its first words.
    void nameUntitledFileAfterItsWords(const QUuid& cardID);
    // The name of a text card in messages: its first line (36 characters at most).
    static QString textCardDisplayName(const VelmCard& card);

private:
    struct PendingTextWrite
    {
        QUuid generation;
        QTimer* timer = nullptr;
        QByteArray data;
    };
    // What the app last knew of a card's file: its own last write (looked up when the write
    // runs) or what the scan last saw.
    struct LastSeen
    {
        std::optional<Timestamp> modifiedAt;
        std::optional<QString> identity;
    };
    struct WriteOutcome
    {
        bool written = false;
        std::optional<QString> notice;
    };
    static LastSeen lastSeen(const VelmCard& card);
    // Replaces the file with `data`, first keeping a version saved outside in `replacedFolder`.
    // Runs on the writer thread as well as the main thread.
    WriteOutcome replaceFile(const QString& path, const QByteArray& data, const LastSeen& seen,
                             const QString& replacedFolder);
    bool changedElsewhere(const QString& path, const LastSeen& seen) const;
    QString replacedFolder() const;
    void waitForWritesInFlight();
    void startWrite(const QUuid& cardID);
    void finishWrite(const QUuid& cardID, const QUuid& generation, const std::optional<QString>& notice);
    WriteOutcome writeNow(const VelmCard& card);
    // The notice when the card's own file lies outside the library (links resolved); none when
    // it may be written.
    std::optional<QString> refusedOutsideTheLibrary(const VelmCard& card) const;

    VelmStore_Library& m_library;
    QHash<QUuid, PendingTextWrite> m_pending;
    // One writer, so writes land in the order they were started and each one's record is
    // there before the next write compares against it.
    QThreadPool m_writer;
    mutable QMutex m_ownWritesLock;
    QHash<QString, FileWorkspaceSupport::FileStamp> m_ownTextWrites;
    int m_ownWritesRemembered = 0;
};

}  // namespace tivorel
