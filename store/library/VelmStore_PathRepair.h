#pragma once

#include "store/records/VelmBoard.h"

#include <QList>
#include <QString>

namespace tivorel {

class VelmStore_Library;

// Keeps stored paths and the library in agreement: the start-up repair of folder paths that
// no longer point into the library, and the pass that gives cards without a file their file.
class VelmStore_PathRepair final
{
public:
    explicit VelmStore_PathRepair(VelmStore_Library& library);

    // Start-up, after the library was chosen by the store itself.
    void repairPersistedWorkspacePaths();
    // Gives each text, link and image card without a file one in its canvas's folder.
    void migrateLegacyCardsToFolders();

private:
    void foldCanvasesSharingTheDefaultFolder(QList<VelmBoard>& boards, const QString& root);

    VelmStore_Library& m_library;
};

}  // namespace tivorel
