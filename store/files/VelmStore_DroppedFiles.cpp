#include "store/files/VelmStore_DroppedFiles.h"

#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/files/FileImportMode.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_Library.h"

#include <QFileInfo>
#include <QPointer>

namespace tivorel {

VelmStore_DroppedFiles::VelmStore_DroppedFiles(VelmStore& store)
    : m_store(store)
{
}

void VelmStore_DroppedFiles::ingestDroppedFiles(const QList<QString>& paths)
{
    if (paths.isEmpty())
        return;
    if (m_store.libraryRootURL()) {
        ingest(paths);
        return;
    }
    if (!m_store.presentLibraryRootPicker)
        return;
    QPointer<VelmStore> store(&m_store);
    m_store.presentLibraryRootPicker([this, store, paths](bool chosen) {
        if (store && chosen && store->libraryRootURL())
            ingest(paths);
    });
}

void VelmStore_DroppedFiles::ingest(const QList<QString>& paths)
{
    const bool reveal = m_store.preferences().dockDropBehavior() == DockDropBehavior::reveal;
    const bool active = isApplicationActive && isApplicationActive();
    if (reveal || !active)
        m_store.activeCanvas().switchToBoard(std::nullopt);

    // Each goes through the library's own intake, so temporary files are copied, the
    // "ask each time" choice is asked and a folder becomes a canvas.
    VelmStore_AddingFiles& adding = m_store.library().addingFiles();
    QStringList failed;
    const qsizetype before = m_store.cards().size();
    for (const QString& path : paths) {
        const QFileInfo source(path);
        if (!source.exists()) {
            failed.append(source.fileName());
            continue;
        }
        const QPointF spot = m_store.freeSpot(std::nullopt, 300, 200, m_store.viewStateFeature().viewCentre(std::nullopt));
        adding.importFileAfterWorkspaceReady(source.absoluteFilePath(), spot, std::nullopt);
    }
    const qsizetype added = m_store.cards().size() - before;
    if (!failed.isEmpty())
        m_store.setWorkspaceNotice(L(QStringLiteral("没能放进来：%@"), failed.join(L(QStringLiteral("、")))));
    if (added <= 0)
        return;
    if (reveal) {
        if (bringApplicationForward)
            bringApplicationForward();
        return;
    }
    m_store.setQuietCaptureCount(m_store.quietCaptureCount() + int(paths.size()));
    if (m_store.activeCanvas().setBadge)
        m_store.activeCanvas().setBadge(m_store.quietCaptureCount());
}

}  // namespace tivorel
