#include "app/TrashConfirmations.h"

#include "app/BuildIdentity.h"
#include "app/Localization.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "platform/DeveloperSwitch.h"

#include <QMessageBox>
#include <QPushButton>

namespace tivorel {

TrashConfirmations::ScriptedRuns TrashConfirmations::scriptedRunsOfThisBuild()
{
    const std::optional<QString> channel = BuildIdentity::channel();
    return channel && *channel == QLatin1String("test") ? ScriptedRuns::answerYes : ScriptedRuns::ask;
}

TrashConfirmations::TrashConfirmations(Presenter presenter, ScriptedRuns scripted)
    : m_presenter(std::move(presenter))
    , m_scripted(scripted)
{
}

TrashConfirmations::Alert TrashConfirmations::trashAlert(const QList<VelmCard>& cards)
{
    Alert alert;
    if (cards.size() == 1) {
        alert.message = L("把「%@」移到废纸篓？", CardHeaderTitleSupport::baseTitle(cards.first()));
        alert.informativeText = L("它的文件会移到 Finder 的废纸篓。之后在 Tivorel 里找不回，要去废纸篓里翻。");
    } else {
        alert.message = L("把 %d 张卡片移到废纸篓？", int(cards.size()));
        alert.informativeText = L("它们的文件会移到 Finder 的废纸篓。之后在 Tivorel 里找不回，要去废纸篓里翻。");
    }
    alert.actionTitle = L("移到废纸篓");
    return alert;
}

TrashConfirmations::Alert TrashConfirmations::emptyingAlert(int count, const QString& recentlyDeletedName)
{
    Alert alert;
    alert.message = L("清空「%@」？", recentlyDeletedName);
    alert.informativeText = L("这 %d 张卡片的文件会移到 Finder 的废纸篓，可以在那里恢复。", count);
    alert.actionTitle = L("清空");
    return alert;
}

bool TrashConfirmations::askBeforeTrash(const QList<VelmCard>& cards) const
{
    return ask(trashAlert(cards));
}

bool TrashConfirmations::askBeforeEmptying(int count, const QString& recentlyDeletedName) const
{
    return ask(emptyingAlert(count, recentlyDeletedName));
}

bool TrashConfirmations::ask(const Alert& alert) const
{
    // The performance probe's scripted runs must not stop at a modal question.
    if (m_scripted == ScriptedRuns::answerYes && developerSwitch("TIVOREL_PERF"))
        return true;
    if (m_presenter)
        return m_presenter(alert);
    QMessageBox box(QMessageBox::Warning, QString(), alert.message);
    box.setInformativeText(alert.informativeText);
    QPushButton* action = box.addButton(alert.actionTitle, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(L("取消"), QMessageBox::RejectRole);
    // The app cannot bring these files back, so a Return pressed out of habit must not send
    // them away: only a deliberate click moves them.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == action;
}

}  // namespace tivorel
