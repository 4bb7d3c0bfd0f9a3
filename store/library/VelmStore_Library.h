#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tivorel {

class LibraryHost;
class OutsideAIAccess;
class VelmStore_CanvasFolders;
class VelmStore_AddingFiles;
class VelmStore_CardMoves;
class VelmStore_DocumentText;
class VelmStore_Deleting;
class VelmStore_PuttingBack;
class VelmStore_RecentlyDeleted;
class VelmStore_Snapshots;
class VelmStore_FileCards;
class VelmStore_FolderScan;
class VelmStore_FolderWatching;
class VelmStore_OutsideChanges;
class VelmStore_PathRepair;
class VelmStore_TextCardFiles;

// The library folder: where it is, choosing and moving it, and the features that keep the
// canvases and cards in step with the files inside it, reached from here.
class VelmStore_Library final : public QObject
{
    Q_OBJECT

public:
    explicit VelmStore_Library(LibraryHost& host, QObject* parent = nullptr);
    ~VelmStore_Library() override;

    LibraryHost& host() const { return m_host; }
    VelmStore_CanvasFolders& canvasFolders() const { return *m_canvasFolders; }
    VelmStore_TextCardFiles& textCardFiles() const { return *m_textCardFiles; }
    VelmStore_FileCards& fileCards() const { return *m_fileCards; }
    VelmStore_FolderScan& folderScan() const { return *m_folderScan; }
    VelmStore_FolderWatching& folderWatching() const { return *m_folderWatching; }
    VelmStore_OutsideChanges& outsideChanges() const { return *m_outsideChanges; }
    VelmStore_PathRepair& pathRepair() const { return *m_pathRepair; }
    VelmStore_RecentlyDeleted& recentlyDeleted() const { return *m_recentlyDeleted; }
    VelmStore_Deleting& deleting() const { return *m_deleting; }
    VelmStore_PuttingBack& puttingBack() const { return *m_puttingBack; }
    VelmStore_Snapshots& snapshots() const { return *m_snapshots; }
    VelmStore_CardMoves& cardMoves() const { return *m_cardMoves; }
    VelmStore_AddingFiles& addingFiles() const { return *m_addingFiles; }
    VelmStore_DocumentText& documentText() const { return *m_documentText; }
    // Outside AI access (guide files, access level, the app last seen at work); none until
    // the store gives it its settings.
    OutsideAIAccess* outsideAI() const { return m_outsideAI.get(); }
    void setOutsideAI(std::unique_ptr<OutsideAIAccess> access);
    // Hands a folder or an outside app's address to the system; replaceable (tests, probes).
    std::function<void(const QUrl&)> openExternally;
    // Asks the person for a library folder when there is none; answers whether one was chosen.
    std::function<void(std::function<void(bool chosen)>)> presentLibraryRootPicker;

    // The library folder (standardized, absolute); none while no library is chosen.
    const std::optional<QString>& libraryRoot() const { return m_libraryRoot; }

    // Start-up with an explicit folder (the storage override): made when missing and taken
    // as it is; nothing is stored in the preferences.
    void useExplicitRoot(const QString& folder);
    // Start-up: the stored library path, when there is one.
    void resolveLibraryRoot();
    // First start: "Tivorel" inside the documents folder (or inside TIVOREL_STORAGE_DIR),
    // made and adopted without asking. False when there is no such folder or it cannot be made.
    bool adoptTheDefaultLibraryRoot();
    // The default library folder inside `documents`; none without one.
    static std::optional<QString> defaultLibraryRoot(const std::optional<QString>& documents);
    static std::optional<QString> defaultLibraryRoot();
    // The folder named by TIVOREL_STORAGE_DIR (a leading tilde expanded), or none.
    static std::optional<QString> testLibraryParent();

    // What a library move left behind: the top-level items that could not be copied, or
    // that the move was refused as a whole.
    struct MigrationReport
    {
        QStringList notCopied;
        bool refused = false;
    };
    // Makes `folder` the library: copies the old library's items into it when it moves,
    // stores the choice, then gives every canvas its folder, scans and watches. The report
    // lists what could not be copied; stored paths are rewritten only for what arrived.
    // A folder inside the current library or holding it is refused with a notice, and
    // nothing changes.
    MigrationReport activateLibraryRoot(const QString& folder);
    // Copies the old library's top-level items that the new folder lacks and rewrites the
    // stored paths of those that are there now.
    MigrationReport migrateRootContents(const QString& from, const QString& to);

    // The canvas folders, the first scan and the watchers, in this order. With the first look
    // left to the window, the folders are made and watched and the look waits for
    // `lookAtTheLibrary`.
    void startLibrary();
    // Set before start-up by an app that draws the canvas from the cards file first: the first
    // look at the folders then runs in steps once `lookAtTheLibrary` is called (after the first
    // paint), so a large library never holds back the window.
    bool leavesFirstLookToTheWindow = false;
    // Starts the look that start-up left waiting, once; nothing when none waits. What start-up
    // left for after the first paint runs first.
    void lookAtTheLibrary();
    // With the first look left to the window, `step` waits for `lookAtTheLibrary`; otherwise
    // it runs now.
    void afterTheFirstPaint(std::function<void()> step);
    bool firstLookWaits() const { return m_firstLookWaits; }
    // The first look waits or is still under way: the cards may not show every file yet.
    bool isCatchingUpWithFolders() const;

    // Opens the library, or a canvas's folder (made again when missing), in the file manager;
    // without a library the person is asked for one first.
    void openLibraryRoot();
    void openBoardFolder(const std::optional<QUuid>& boardID);

    // The data folder for display, the home folder shown as "~".
    QString dataFolderDisplayPath() const;

signals:
    void libraryRootChanged();
    // The access level, the connection or the app last seen at work changed.
    void outsideAIChanged();

private:
    void setLibraryRoot(const QString& folder);
    void afterLibraryChosen(std::function<void()> step);
    bool m_firstLookWaits = false;
    bool m_startedOnce = false;
    bool m_painted = false;
    QList<std::function<void()>> m_afterFirstPaint;
    void openChosenBoardFolder(const std::optional<QUuid>& boardID);
    void storeChoice(const QString& folder);

    LibraryHost& m_host;
    std::optional<QString> m_libraryRoot;
    std::unique_ptr<VelmStore_CanvasFolders> m_canvasFolders;
    std::unique_ptr<VelmStore_TextCardFiles> m_textCardFiles;
    std::unique_ptr<VelmStore_FileCards> m_fileCards;
    std::unique_ptr<VelmStore_FolderScan> m_folderScan;
    std::unique_ptr<VelmStore_FolderWatching> m_folderWatching;
    std::unique_ptr<VelmStore_OutsideChanges> m_outsideChanges;
    std::unique_ptr<VelmStore_PathRepair> m_pathRepair;
    std::unique_ptr<VelmStore_RecentlyDeleted> m_recentlyDeleted;
    std::unique_ptr<VelmStore_Deleting> m_deleting;
    std::unique_ptr<VelmStore_PuttingBack> m_puttingBack;
    std::unique_ptr<VelmStore_Snapshots> m_snapshots;
    std::unique_ptr<VelmStore_CardMoves> m_cardMoves;
    std::unique_ptr<VelmStore_DocumentText> m_documentText;
    std::unique_ptr<VelmStore_AddingFiles> m_addingFiles;
    std::unique_ptr<OutsideAIAccess> m_outsideAI;
};

}  // namespace tivorel
