#include "app/OpenedURLs.h"

#include "app/HandedLinks.h"
#include "app/Localization.h"
#include "store/boards/VelmStore_BoardImport.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_DroppedFiles.h"

#include <QLoggingCategory>

namespace tivorel {

Q_LOGGING_CATEGORY(lcOpened, "tivorel.app.opened")

void openHandedURLs(VelmStore& store, const QList<QUrl>& urls)
{
    QList<QString> files;
    for (const QUrl& url : urls) {
        const HandedLinks::Handed handed = HandedLinks::classify(url);
        switch (handed.kind) {
        case HandedLinks::Kind::importLink:
            store.boardOps().importer().offerSharedImport(SharedImport{handed.importAddress->toString()});
            break;
        case HandedLinks::Kind::shareBundle:
            store.boardOps().importer().offerSharedImport(SharedImport{url.toLocalFile()});
            break;
        case HandedLinks::Kind::otherAppLink:
            store.setNotice(AppNotice::make(L(QStringLiteral("这不是 Tivorel 的分享链接。")), url.toString()));
            break;
        case HandedLinks::Kind::file:
            files.append(url.toLocalFile());
            break;
        case HandedLinks::Kind::refused:
            // Only files and the app's own links are taken from outside.
            qCInfo(lcOpened) << "refused a handed link of scheme" << url.scheme();
            store.setToast(Toast{.text = L(QStringLiteral("这个打不开：%@"), url.toDisplayString())});
            break;
        }
    }
    if (!files.isEmpty())
        store.droppedFiles().ingestDroppedFiles(files);
}

}  // namespace tivorel
