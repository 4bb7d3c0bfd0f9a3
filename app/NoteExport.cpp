#include "app/NoteExport.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "writing/export/ExportNotice.h"
#include "writing/export/NotePDF.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace tivorel::NoteExport {

namespace {

const QString kFolderKey = QStringLiteral("pdfExportFolder");

std::optional<QString> imageBaseOf(const VelmStore& store, const VelmCard& card)
{
    if (card.filePath && !card.filePath->isEmpty())
        return QFileInfo(*card.filePath).absolutePath();
    return store.libraryRootURL();
}

}  // namespace

bool canExport(const VelmStore& store, const std::optional<QUuid>& cardID)
{
    if (!cardID)
        return false;
    const std::optional<VelmCard> card = store.card(*cardID);
    return card && card->kind == CardKind::text && !card->fileIsMissing.value_or(false);
}

bool canExportSelectedCard(const VelmStore& store)
{
    return store.multiSelection().size() <= 1 && canExport(store, store.selectedID());
}

std::optional<QString> lastFolder(const VelmStore& store)
{
    auto& settings = const_cast<VelmStore&>(store).preferences().settings();
    const QString remembered = settings.value(kFolderKey).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    // The desktop names a downloads folder even where there is none; then the home folder.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    return QDir::homePath();
}

void write(ExportNotice& notice, const QString& path, const QString& markdown, const std::optional<QString>& imageBase)
{
    notice.working();
    const std::optional<QString> failure = NotePDF::write(path, markdown, imageBase);
    if (failure) {
        QPointer<ExportNotice> weak(&notice);
        notice.failed(*failure, [weak, path, markdown, imageBase] {
            if (weak)
                write(*weak, path, markdown, imageBase);
        });
        return;
    }
    notice.done(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void exportCard(VelmStore& store, const QUuid& cardID, QWidget* window, ExportNotice& notice)
{
    if (!canExport(store, cardID))
        return;
    const VelmCard card = *store.card(cardID);
    const QString name = NotePDF::fileName(CardHeaderTitleSupport::baseTitle(card));
    const std::optional<QString> folder = lastFolder(store);

    auto* panel = new QFileDialog(window, L(QStringLiteral("导出为 PDF…")));
    panel->setObjectName(QStringLiteral("pdfExportPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(QStringLiteral("PDF (*.pdf)"));
    panel->setDefaultSuffix(QStringLiteral("pdf"));
    if (folder)
        panel->setDirectory(*folder);
    panel->selectFile(name);
    QPointer<VelmStore> weak(&store);
    const QString markdown = card.body;
    const std::optional<QString> imageBase = imageBaseOf(store, card);
    QPointer<ExportNotice> weakNotice(&notice);
    QObject::connect(panel, &QFileDialog::fileSelected, &store,
                     [weak, weakNotice, markdown, imageBase](const QString& path) {
                         if (!weak || !weakNotice || path.isEmpty())
                             return;
                         weak->preferences().settings().setValue(kFolderKey, QFileInfo(path).absolutePath());
                         write(*weakNotice, path, markdown, imageBase);
                     });
    panel->open();
}

}  // namespace tivorel::NoteExport
