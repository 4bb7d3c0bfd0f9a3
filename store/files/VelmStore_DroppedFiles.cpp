#include "store/files/VelmStore_DroppedFiles.h"

#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/files/FileImportMode.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/geometry/FreeSpot.h"
#include "store/library/VelmStore_Library.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace tivorel {

DroppedBlock DroppedBlock::of(int count)
{
    DroppedBlock block;
    block.columns = std::clamp(count, 1, 3);
    block.rows = std::max(1, (count + block.columns - 1) / block.columns);
    return block;
}

QPointF DroppedBlock::offsetOf(int index) const
{
    return {(cardWidth + gap) * (index % columns), (cardHeight + gap) * (index / columns)};
}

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
    m_store.setQuery(QString());
    const bool reveal = m_store.preferences().dockDropBehavior() == DockDropBehavior::reveal;
    const bool active = isApplicationActive && isApplicationActive();
    if (reveal || !active)
        m_store.activeCanvas().switchToBoard(std::nullopt);

    // The files land as one block, three to a row, in a free place near the middle of the
    // default canvas's view; while the person looks at the app, inside what they see.
    const DroppedBlock block = DroppedBlock::of(int(paths.size()));
    const std::optional<CanvasViewport> within =
        active ? std::optional<CanvasViewport>(m_store.layout().visibleBounds(std::nullopt)) : std::nullopt;
    const QPointF origin = m_store.layout().freeSpot(std::nullopt, block.width(), block.height(),
                                                     m_store.viewStateFeature().viewCentre(std::nullopt), within);

    // Each goes through the library's own intake, so temporary files are copied, the
    // "ask each time" choice is asked and a folder becomes a canvas.
    VelmStore_AddingFiles& adding = m_store.library().addingFiles();
    QStringList failed;
    int cameIn = 0;
    for (int i = 0; i < paths.size(); ++i) {
        const QFileInfo source(paths[i]);
        if (!source.exists()) {
            failed.append(source.fileName());
            continue;
        }
        if (adding.pouredIn(source.absoluteFilePath())) {
            ++cameIn;
            continue;
        }
        const qsizetype cardsBefore = m_store.cards().size();
        const qsizetype boardsBefore = m_store.boards().size();
        adding.importFileAfterWorkspaceReady(source.absoluteFilePath(), origin + block.offsetOf(i), std::nullopt);
        // A file that could not be copied, or whose question was cancelled, did not come in.
        if (m_store.cards().size() > cardsBefore || m_store.boards().size() > boardsBefore)
            ++cameIn;
    }
    if (!failed.isEmpty())
        m_store.setWorkspaceNotice(L(QStringLiteral("没能放进来：%@"), failed.join(L(QStringLiteral("、")))));
    if (cameIn == 0)
        return;

    // Away from the app, the default canvas is shown centred on the block when the person
    // comes back, at the size and zoom it was left with.
    if (!active) {
        const std::optional<CanvasViewport> shown = m_store.canvasViewport();
        const QSizeF size = shown ? QSizeF(shown->width, shown->height) : FreeSpot::kDefaultVisibleSize;
        const QPointF middle = origin + QPointF(block.width() / 2, block.height() / 2);
        const CanvasViewport centred{middle.x() - size.width() / 2, middle.y() - size.height() / 2, size.width(),
                                     size.height()};
        m_store.viewStateFeature().updateViewState(std::nullopt, centred,
                                                   m_store.viewStateFeature().viewState(std::nullopt).zoom);
        m_store.raiseViewRestoreToken();
    }
    if (reveal) {
        if (bringApplicationForward)
            bringApplicationForward();
        return;
    }
    m_store.setQuietCaptureCount(m_store.quietCaptureCount() + cameIn);
    if (m_store.activeCanvas().setBadge)
        m_store.activeCanvas().setBadge(m_store.quietCaptureCount());
}

}  // namespace tivorel
