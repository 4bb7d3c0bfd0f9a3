// Pictures chosen by hand in the open panel.
#include "store/core/VelmStore.h"

#include "app/Localization.h"
#include "store/core/UndoManager.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_Library.h"

#include <QPointer>

namespace tivorel {

QStringList VelmStore::pictureTypes()
{
    return {QStringLiteral("image/png"),  QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
            QStringLiteral("image/webp"), QStringLiteral("image/bmp"),  QStringLiteral("image/tiff"),
            QStringLiteral("image/heic"), QStringLiteral("image/svg+xml")};
}

void VelmStore::chooseImages(const std::optional<QPointF>& at)
{
    VelmStore_AddingFiles& adding = library().addingFiles();
    if (!adding.presentOpenPanel)
        return;
    QPointer<VelmStore> self(this);
    adding.presentOpenPanel(pictureTypes(), L("添加图片"), [self, at](const QStringList& chosen) {
        if (self)
            self->addChosenImages(chosen, at);
    });
}

void VelmStore::addChosenImages(const QStringList& paths, const std::optional<QPointF>& at)
{
    if (paths.isEmpty())
        return;
    const qsizetype before = m_cards.size();
    UndoManager& undo = undoManager();
    undo.beginUndoGrouping();
    library().addingFiles().addChosenFiles(paths, at);
    undo.endUndoGrouping();
    // Naming an empty step would rename whatever step came before it.
    if (m_cards.size() > before)
        undo.setActionName(L("添加图片"));
}

}  // namespace tivorel
