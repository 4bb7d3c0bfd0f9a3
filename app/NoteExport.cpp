#include "app/NoteExport.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "store/core/AppNotice.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "writing/export/NotePDF.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace tivorel::NoteExport {

namespace {

const QString kFolderKey = QStringLiteral("pdfExportFolder");
constexpr int kDoneNoticeMs = 4000;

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

void write(VelmStore& store, const QString& path, const QString& markdown, const std::optional<QString>& imageBase)
{
    store.setNotice(AppNotice::make(QString(), L(QStringLiteral("正在导出…"))));
    const std::optional<QString> failure = NotePDF::write(path, markdown, imageBase);
    if (failure) {
        // Stays until a later notice replaces it.
        store.setNotice(AppNotice::make(QString(), L(QStringLiteral("没能导出：%@"), *failure)));
        return;
    }
    const AppNotice done = AppNotice::make(QString(), L(QStringLiteral("已导出「%@」"), QFileInfo(path).fileName()),
                                           std::nullopt, QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    store.setNotice(done);
    QPointer<VelmStore> weak(&store);
    QTimer::singleShot(kDoneNoticeMs, &store, [weak, id = done.id] {
        // A newer notice is not this one's to close.
        if (weak && weak->notice() && weak->notice()->id == id)
            weak->setNotice(std::nullopt);
    });
}

void exportCard(VelmStore& store, const QUuid& cardID, QWidget* window)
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
    QObject::connect(panel, &QFileDialog::fileSelected, &store, [weak, markdown, imageBase](const QString& path) {
        if (!weak || path.isEmpty())
            return;
        weak->preferences().settings().setValue(kFolderKey, QFileInfo(path).absolutePath());
        write(*weak, path, markdown, imageBase);
    });
    panel->open();
}

}  // namespace tivorel::NoteExport
