#include "app/StoreDialogs.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardImport.h"
#include "store/boards/VelmStore_BoardLook.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/files/FileImportMode.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_Library.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QUrl>

namespace tivorel {

namespace {

std::optional<FileImportMode> askHowToAdd(QWidget* parent, const QString& fileName)
{
    QMessageBox alert(parent);
    alert.setIcon(QMessageBox::Question);
    alert.setText(L("如何添加“%@”？", fileName));
    alert.setInformativeText(L("复制会把内容保存到当前画布文件夹；引用不会复制原文件。"));
    QPushButton* copy = alert.addButton(L("复制到画布"), QMessageBox::AcceptRole);
    QPushButton* reference = alert.addButton(L("只放链接"), QMessageBox::AcceptRole);
    alert.addButton(L("取消"), QMessageBox::RejectRole);
    alert.setDefaultButton(copy);
    alert.exec();
    if (alert.clickedButton() == copy)
        return FileImportMode::copy;
    if (alert.clickedButton() == reference)
        return FileImportMode::reference;
    return std::nullopt;
}

std::optional<QString> chooseShareBundle(QWidget* parent)
{
    // A bundle is a folder; choosing the index.html inside it opens the same bundle.
    QFileDialog dialog(parent, L("打开分享文件"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, L("打开"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

}  // namespace

void installStoreDialogs(VelmStore& store, QWidget& window, QPointer<QSystemTrayIcon> tray)
{
    QPointer<QWidget> parent(&window);
    QPointer<VelmStore> weakStore(&store);
    VelmStore_AddingFiles& adding = store.library().addingFiles();
    adding.askHowToAdd = [parent](const QString& fileName) { return askHowToAdd(parent, fileName); };
    adding.chooseLibraryRoot = [weakStore](std::function<void(bool)> done) {
        if (weakStore && weakStore->presentLibraryRootPicker)
            weakStore->presentLibraryRootPicker(std::move(done));
        else
            done(false);
    };
    store.boardOps().importer().chooseBundle = [parent] { return chooseShareBundle(parent); };
    store.boardOps().look().openFolder = [](const QString& folder) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    store.activeCanvas().setBadge = [tray](std::optional<int> count) {
        if (!tray)
            return;
        tray->setToolTip(count && *count > 0 ? QStringLiteral("Tivorel · %1").arg(*count) : QStringLiteral("Tivorel"));
    };
}

}  // namespace tivorel
