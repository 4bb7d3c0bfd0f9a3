#include "app/LibraryPanels.h"

#include "app/Localization.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_Library.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QPointer>

namespace tivorel {

namespace {

void presentLibraryRootPicker(QPointer<VelmStore> store, QWidget* window, std::function<void(bool)> completion)
{
    const auto current = store->library().libraryRoot();
    auto* panel = new QFileDialog(window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own panel, so that the explanation below can be shown inside it.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setWindowTitle(current ? L(QStringLiteral("更改 Tivorel 文件库位置")) : L(QStringLiteral("选择 Tivorel 文件库")));
    panel->setLabelText(QFileDialog::Accept, L(QStringLiteral("选择文件夹")));
    if (current)
        panel->setDirectory(QFileInfo(*current).absolutePath());
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout())) {
        auto* message = new QLabel(
            L(QStringLiteral("选择一个专门用于保存画布和文件的文件夹。现有收藏只会被复制，不会删除原文件。")), panel);
        message->setWordWrap(true);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The completion runs exactly once, whichever way the panel ends.
    auto answered = std::make_shared<bool>(false);
    auto answer = [completion, answered](bool chosen) {
        if (*answered)
            return;
        *answered = true;
        completion(chosen);
    };
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [store, answer](const QString& folder) {
        if (!store || folder.isEmpty()) {
            answer(false);
            return;
        }
        // A refused folder leaves the library where it was: nothing was chosen.
        answer(!store->library().activateLibraryRoot(folder).refused);
    });
    QObject::connect(panel, &QDialog::finished, panel, [answer](int) { answer(false); });
    panel->open();
}

void presentOpenPanel(QWidget* window, const std::optional<QStringList>& allowedTypes, const QString& title,
                      std::function<void(const QStringList&)> done)
{
    auto* panel = new QFileDialog(window, title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Several files at once; a folder has a panel of its own, as one panel cannot offer both here.
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setLabelText(QFileDialog::Accept, L(QStringLiteral("添加")));
    if (allowedTypes && !allowedTypes->isEmpty()) {
        panel->setMimeTypeFilters(*allowedTypes);
        // One filter per type alone would show only the first type's files at first: all of
        // them together come first (several types are asked for by the picture panel only).
        if (allowedTypes->size() > 1) {
            const QMimeDatabase types;
            QStringList patterns;
            for (const QString& name : *allowedTypes)
                patterns << types.mimeTypeForName(name).globPatterns();
            QStringList filters = panel->nameFilters();
            filters.prepend(L(QStringLiteral("图片")) + QStringLiteral(" (") + patterns.join(u' ') + u')');
            panel->setNameFilters(filters);
        }
    }
    QObject::connect(panel, &QFileDialog::filesSelected, panel, [done](const QStringList& files) { done(files); });
    panel->open();
}

void presentFolderPanel(QWidget* window, const QString& title, std::function<void(const QString&)> done)
{
    auto* panel = new QFileDialog(window, title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setLabelText(QFileDialog::Accept, L(QStringLiteral("添加")));
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [done](const QString& folder) { done(folder); });
    panel->open();
}

}  // namespace

void installLibraryPanels(VelmStore& store, QWidget& window)
{
    QPointer<VelmStore> weakStore(&store);
    QPointer<QWidget> parent(&window);
    store.presentLibraryRootPicker = [weakStore, parent](std::function<void(bool)> completion) {
        if (!weakStore) {
            completion(false);
            return;
        }
        presentLibraryRootPicker(weakStore, parent, std::move(completion));
    };
    store.library().addingFiles().presentOpenPanel = [parent](const std::optional<QStringList>& allowedTypes,
                                                              const QString& title,
                                                              std::function<void(const QStringList&)> done) {
        presentOpenPanel(parent, allowedTypes, title, std::move(done));
    };
    store.library().addingFiles().presentFolderPanel = [parent](const QString& title,
                                                                std::function<void(const QString&)> done) {
        presentFolderPanel(parent, title, std::move(done));
    };
}

}  // namespace tivorel
