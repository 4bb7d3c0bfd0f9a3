#include "app/NoticeDisplay.h"

#include "app/Localization.h"
#include "store/core/AppNotice.h"
#include "store/core/VelmStore.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

namespace tivorel {

bool noticeAddressMayOpen(const QUrl& address, const std::optional<QString>& libraryRoot)
{
    if (!address.isValid())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !address.host().isEmpty();
    if (!address.isLocalFile() || !libraryRoot || libraryRoot->isEmpty())
        return false;
    // Resolved, so neither ".." nor a link leads out of the library.
    const QFileInfo file(address.toLocalFile());
    const QString target = file.exists() ? file.canonicalFilePath() : QDir::cleanPath(file.absoluteFilePath());
    const QFileInfo rootInfo(*libraryRoot);
    const QString root = rootInfo.exists() ? rootInfo.canonicalFilePath() : QDir::cleanPath(rootInfo.absoluteFilePath());
    if (target.isEmpty() || root.isEmpty())
        return false;
    return target == root || target.startsWith(root + QLatin1Char('/'));
}

void installNoticeDisplay(VelmStore& store, QMainWindow& window)
{
    QStatusBar* bar = window.statusBar();
    bar->setObjectName(QStringLiteral("noticeBar"));
    auto* notice = new QLabel(bar);
    notice->setObjectName(QStringLiteral("workspaceNotice"));
    notice->setWordWrap(true);
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(notice, 1);
    auto* open = new QPushButton(bar);
    open->setObjectName(QStringLiteral("noticeOpen"));
    auto* dismiss = new QPushButton(bar);
    dismiss->setObjectName(QStringLiteral("noticeDismiss"));
    bar->addPermanentWidget(open);
    bar->addPermanentWidget(dismiss);
    notice->hide();
    open->hide();
    dismiss->hide();
    // The bar is the notice's own: with nothing to say it takes no room.
    bar->hide();

    QPointer<VelmStore> weak(&store);
    const auto openable = [weak](const AppNotice& current) -> std::optional<QUrl> {
        if (!weak || !current.openURL || !noticeAddressMayOpen(*current.openURL, weak->libraryRootURL()))
            return std::nullopt;
        return current.openURL;
    };
    const auto showNotice = [weak, notice, open, dismiss, bar, openable] {
        const std::optional<AppNotice> current = weak ? weak->notice() : std::nullopt;
        if (!current) {
            notice->clear();
            notice->hide();
            open->hide();
            dismiss->hide();
            bar->hide();
            return;
        }
        notice->setText(current->title.isEmpty() ? current->message : current->title + QStringLiteral(" — ") + current->message);
        const bool offersAddress = openable(*current).has_value();
        open->setText(L(QStringLiteral("下载")));
        dismiss->setText(offersAddress ? L(QStringLiteral("以后再说")) : L(QStringLiteral("好")));
        open->setVisible(offersAddress);
        notice->show();
        dismiss->show();
        bar->show();
    };
    QObject::connect(open, &QPushButton::clicked, bar, [weak, openable] {
        if (!weak || !weak->notice())
            return;
        const std::optional<QUrl> address = openable(*weak->notice());
        weak->setNotice(std::nullopt);
        if (address)
            QDesktopServices::openUrl(*address);
    });
    QObject::connect(dismiss, &QPushButton::clicked, bar, [weak] {
        if (weak)
            weak->setNotice(std::nullopt);
    });
    QObject::connect(&store, &VelmStore::noticeChanged, notice, showNotice);
    showNotice();
}

}  // namespace tivorel
