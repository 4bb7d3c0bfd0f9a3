// VelmStore's side of start-up and the store-lifecycle features: what the sample canvas needs
// of the library, and the library-folder picker the app installs. Kept apart from
// VelmStore.cpp so the hub stays a list of features.
#include "store/core/VelmStore.h"

#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/lifecycle/VelmStore_Samples.h"

namespace tivorel {

void VelmStore::wireStartupFeatures()
{
    VelmStore_Samples::Library library;
    library.createFolder = [this](const VelmBoard& board) {
        // The practice canvas always gets a folder of its own, never one that happens to exist.
        return m_library->canvasFolders().createFolder(board, false);
    };
    library.writeBoardMarker = [](const QUuid& boardID, const QString& folder) {
        VelmStore_CanvasFolders::writeBoardMarker(boardID, folder);
    };
    library.scanBoardFolders = [this] { m_library->folderScan().scanBoardFolders(); };
    library.rebuildFolderMonitors = [this] { m_library->folderWatching().rebuildFolderMonitors(); };
    library.presentLibraryRootPicker = [this](std::function<void(bool)> completion) {
        if (presentLibraryRootPicker)
            presentLibraryRootPicker(std::move(completion));
        else
            completion(false);
    };
    m_samples->setLibrary(std::move(library));
}

}  // namespace tivorel
