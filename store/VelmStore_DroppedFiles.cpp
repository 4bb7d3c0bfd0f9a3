#include "store/VelmStore_DroppedFiles.h"

#include "app/Localization.h"
#include "store/FileImportMode.h"
#include "store/Preferences.h"
#include "store/VelmStore.h"
#include "store/VelmStore_ActiveCanvas.h"
#include "store/VelmStore_CanvasFolders.h"
#include "store/VelmStore_FileCards.h"
#include "store/VelmStore_Library.h"
#include "store/VelmStore_ViewStates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace tivorel {

namespace {

// "name.ext", then "name 2.ext", "name 3.ext", … : an existing file is never replaced.
QString freeNameIn(const QString& folder, const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString candidate = QDir(folder).filePath(fileName);
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QDir(folder).filePath(base + u' ' + QString::number(n) + suffix);
    return candidate;
}

}  // namespace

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

    VelmStore_Library& library = m_store.library();
    const std::optional<QString> folder = library.canvasFolders().boardFolderURL(std::nullopt);
    const bool reference = m_store.preferences().fileImportMode() == FileImportMode::reference;
    QList<VelmCard> cards = m_store.cards();
    QStringList failed;
    int added = 0;
    for (const QString& path : paths) {
        const QFileInfo source(path);
        if (!source.isFile()) {
            failed.append(source.fileName());
            continue;
        }
        QString cardPath = source.absoluteFilePath();
        if (!reference) {
            const QString target = folder ? freeNameIn(*folder, source.fileName()) : QString();
            if (target.isEmpty() || !(QDir().mkpath(*folder) && QFile::copy(cardPath, target))) {
                failed.append(source.fileName());
                continue;
            }
            cardPath = target;
        }
        VelmCard card = library.fileCards().makeFileCard(cardPath, std::nullopt, QPointF(), reference, false);
        const QPointF spot = m_store.freeSpot(std::nullopt, card.width, card.height,
                                             m_store.viewStateFeature().viewCentre(std::nullopt));
        card.x = spot.x();
        card.y = spot.y();
        cards.append(card);
        m_store.setCards(cards);
        ++added;
    }
    if (!failed.isEmpty())
        m_store.setWorkspaceNotice(L(QStringLiteral("没能放进来：%@"), failed.join(QStringLiteral("、"))));
    if (added == 0)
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
