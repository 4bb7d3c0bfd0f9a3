#include "app/NoticeDisplay.h"

#include "store/core/AppNotice.h"
#include "store/core/VelmStore.h"
#include "store/records/StoreRecords.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

namespace tivorel {

namespace {

constexpr int kToastMs = 6000;

}  // namespace

void installNoticeDisplay(VelmStore& store, QMainWindow& window)
{
    QStatusBar* bar = window.statusBar();
    bar->setObjectName(QStringLiteral("noticeBar"));
    auto* notice = new QLabel(bar);
    notice->setObjectName(QStringLiteral("workspaceNotice"));
    notice->setWordWrap(true);
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(notice, 1);
    notice->hide();

    QPointer<VelmStore> weak(&store);
    const auto showNotice = [weak, notice] {
        const std::optional<AppNotice> current = weak ? weak->notice() : std::nullopt;
        if (!current) {
            notice->clear();
            notice->hide();
            return;
        }
        notice->setText(current->title.isEmpty() ? current->message : current->title + QStringLiteral(" — ") + current->message);
        notice->show();
    };
    QObject::connect(&store, &VelmStore::noticeChanged, notice, showNotice);
    QObject::connect(&store, &VelmStore::toastChanged, bar, [weak, bar] {
        if (weak && weak->toast())
            bar->showMessage(weak->toast()->text, kToastMs);
    });
    showNotice();
}

}  // namespace tivorel
