#include "app/NoticeDisplay.h"

#include "app/Localization.h"
#include "store/core/AppNotice.h"
#include "store/core/VelmStore.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

namespace tivorel {

QList<NoticeChoice> noticeChoices(const AppNotice& notice, bool addressMayOpen)
{
    if (notice.openURL && addressMayOpen)
        return {NoticeChoice::download, NoticeChoice::notNow};
    if (notice.openSettings)
        return {NoticeChoice::openSettings, NoticeChoice::notNow};
    return {NoticeChoice::ok};
}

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

NoticeAlert::NoticeAlert(VelmStore& store, QMainWindow& window)
    : QObject(&window)
    , m_store(&store)
    , m_window(&window)
{
    setObjectName(QStringLiteral("noticeDisplay"));
    connect(&store, &VelmStore::noticeChanged, this, &NoticeAlert::show);
    show();
}

void NoticeAlert::show()
{
    const std::optional<AppNotice> current = m_store ? m_store->notice() : std::nullopt;
    if (m_alert && (!current || m_alert->property("noticeID").toUuid() != current->id)) {
        // The notice it answered is gone or replaced: its closing must not clear the next one.
        m_alert->disconnect(this);
        m_alert->hide();
        m_alert->deleteLater();
        m_alert = nullptr;
    }
    if (!current || m_alert || !m_window)
        return;

    const AppNotice notice = *current;
    auto* alert = new QMessageBox(m_window);
    alert->setObjectName(QStringLiteral("noticeAlert"));
    alert->setProperty("noticeID", notice.id);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::NonModal);
    alert->setIcon(QMessageBox::Information);
    alert->setWindowTitle(notice.title.isEmpty() ? QStringLiteral("Tivorel") : notice.title);
    alert->setText(notice.title.isEmpty() ? notice.message : notice.title);
    if (!notice.title.isEmpty())
        alert->setInformativeText(notice.message);

    const bool mayOpen =
        notice.openURL && m_store && noticeAddressMayOpen(*notice.openURL, m_store->libraryRootURL());
    for (const NoticeChoice choice : noticeChoices(notice, mayOpen)) {
        QPushButton* button = nullptr;
        switch (choice) {
        case NoticeChoice::download:
            button = alert->addButton(L(QStringLiteral("下载")), QMessageBox::AcceptRole);
            button->setObjectName(QStringLiteral("noticeDownload"));
            break;
        case NoticeChoice::openSettings:
            button = alert->addButton(L(QStringLiteral("打开设置")), QMessageBox::AcceptRole);
            button->setObjectName(QStringLiteral("noticeOpenSettings"));
            button->setEnabled(bool(openSettingsWindow));
            break;
        case NoticeChoice::notNow:
            button = alert->addButton(L(QStringLiteral("以后再说")), QMessageBox::RejectRole);
            button->setObjectName(QStringLiteral("noticeNotNow"));
            alert->setEscapeButton(button);
            break;
        case NoticeChoice::ok:
            button = alert->addButton(L(QStringLiteral("好")), QMessageBox::AcceptRole);
            button->setObjectName(QStringLiteral("noticeOK"));
            alert->setEscapeButton(button);
            break;
        }
        if (button->isEnabled() && !alert->defaultButton())
            alert->setDefaultButton(button);
        button->setProperty("noticeChoice", int(choice));
    }
    // Every way the alert ends is an answer; closed by the window's own button it is "not now".
    connect(alert, &QMessageBox::finished, this, [this, alert, notice] {
        QAbstractButton* pressed = alert->clickedButton();
        const QVariant choice = pressed ? pressed->property("noticeChoice") : QVariant();
        answer(choice.isValid() ? NoticeChoice(choice.toInt()) : NoticeChoice::notNow, notice);
    });
    m_alert = alert;
    alert->show();
}

void NoticeAlert::answer(NoticeChoice choice, const AppNotice& notice)
{
    if (!m_store || !m_store->notice() || m_store->notice()->id != notice.id)
        return;
    m_store->setNotice(std::nullopt);
    switch (choice) {
    case NoticeChoice::download:
        // Checked again: the library may have moved since the alert came up.
        if (notice.openURL && noticeAddressMayOpen(*notice.openURL, m_store->libraryRootURL()))
            QDesktopServices::openUrl(*notice.openURL);
        break;
    case NoticeChoice::openSettings:
        if (notice.openSettings && openSettingsWindow) {
            m_store->setSettingsSection(*notice.openSettings);
            openSettingsWindow();
        }
        break;
    case NoticeChoice::notNow:
    case NoticeChoice::ok:
        break;
    }
}

NoticeAlert* installNoticeDisplay(VelmStore& store, QMainWindow& window)
{
    return new NoticeAlert(store, window);
}

}  // namespace tivorel
