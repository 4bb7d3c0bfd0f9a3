#include "app/ArchiveConfirmation.h"

#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace tivorel {

int ArchiveConfirmation::archivableFileCount(const AISuggestedCluster& group, const QList<VelmCard>& cards,
                                             const std::optional<QString>& libraryRoot)
{
    QHash<QUuid, const VelmCard*> byID;
    for (const VelmCard& card : cards)
        byID.insert(card.id, &card);
    int count = 0;
    QSet<QUuid> counted;
    for (const QUuid& id : group.cardIDs) {
        const VelmCard* card = byID.value(id);
        // An id listed twice is still one file.
        if (!card || !card->filePath || card->filePath->isEmpty() || counted.contains(id))
            continue;
        QString path = *card->filePath;
        if (QDir::isRelativePath(path)) {
            if (!libraryRoot)
                continue;
            path = QDir(*libraryRoot).filePath(path);
        }
        if (QFileInfo::exists(path)) {
            counted.insert(id);
            ++count;
        }
    }
    return count;
}

ArchiveConfirmation::Alert ArchiveConfirmation::alertFor(const AISuggestedCluster& group, int fileCount)
{
    Alert alert;
    alert.message = L(QStringLiteral("把这组变成画布？"));
    alert.informativeText =
        fileCount > 0 ? L(QStringLiteral("会新建画布「%@」和同名文件夹。%d 个文件会在 Finder 里移动，可以撤销。"), group.name, fileCount)
                      : L(QStringLiteral("会新建画布「%@」和同名文件夹，不会移动任何文件。"), group.name);
    alert.acceptTitle = L(QStringLiteral("新建画布"));
    alert.cancelTitle = L(QStringLiteral("取消"));
    alert.suppressionTitle = L(QStringLiteral("不再提醒"));
    return alert;
}

ArchiveConfirmation::ArchiveConfirmation(VelmStore& store, QMainWindow& window)
    : QObject(&window)
    , m_store(&store)
    , m_window(&window)
{
    setObjectName(QStringLiteral("archiveConfirmation"));
    connect(&store, &VelmStore::clusterPendingArchiveChanged, this, [this] {
        if (m_store && m_store->clusterPendingArchive())
            confirmArchive(*m_store->clusterPendingArchive());
    });
}

void ArchiveConfirmation::confirmArchive(const AISuggestedCluster& group)
{
    if (!m_store || !m_window)
        return;
    if (m_alert) {
        m_alert->disconnect(this);
        m_alert->deleteLater();
    }
    const Alert texts =
        alertFor(group, archivableFileCount(group, m_store->cards(), m_store->libraryRootURL()));
    auto* alert = new QMessageBox(QMessageBox::Question, texts.message, texts.message, QMessageBox::NoButton, m_window);
    alert->setObjectName(QStringLiteral("archiveAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setInformativeText(texts.informativeText);
    QPushButton* accept = alert->addButton(texts.acceptTitle, QMessageBox::AcceptRole);
    accept->setObjectName(QStringLiteral("archiveAccept"));
    accept->setEnabled(bool(acceptCluster));
    QPushButton* cancel = alert->addButton(texts.cancelTitle, QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("archiveCancel"));
    alert->setDefaultButton(accept->isEnabled() ? accept : cancel);
    alert->setEscapeButton(cancel);
    auto* suppression = new QCheckBox(texts.suppressionTitle, alert);
    suppression->setObjectName(QStringLiteral("archiveSuppression"));
    alert->setCheckBox(suppression);

    // Any way the alert ends is an answer: the first button accepts, everything else cancels.
    connect(alert, &QMessageBox::finished, this, [this, alert, accept, suppression, group] {
        if (!m_store)
            return;
        if (suppression->isChecked())
            m_store->preferences().setConfirmsArchive(false);
        if (alert->clickedButton() == accept && acceptCluster)
            acceptCluster(group);
        else if (m_store->clusterPendingArchive() && m_store->clusterPendingArchive()->id == group.id)
            m_store->setClusterPendingArchive(std::nullopt);
    });
    m_alert = alert;
    // A sheet on the window: the window waits for the answer, the app does not.
    alert->open();
}

}  // namespace tivorel
