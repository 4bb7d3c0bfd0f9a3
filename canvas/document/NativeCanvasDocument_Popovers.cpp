// Two small popovers a card's chrome opens: who made an agent's card and what it proposed,
// and what went wrong when a card's sync clashed or left a conflict copy. Each closes on an
// outside click, and every action in it closes it before acting.
#include "canvas/document/NativeCanvasDocument.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "platform/Timestamp.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivorel {

namespace {

QFrame* makePopover(QWidget* parent, const QString& name)
{
    auto* popover = new QFrame(parent, Qt::Popup);
    popover->setObjectName(name);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    return popover;
}

QLabel* popoverLine(QFrame* popover, const QString& text, bool bold = false)
{
    auto* label = new QLabel(text, popover);
    label->setWordWrap(true);
    label->setMaximumWidth(320);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    popover->layout()->addWidget(label);
    return label;
}

QPushButton* popoverButton(QFrame* popover, const QString& title, const QString& name, std::function<void()> action)
{
    auto* button = new QPushButton(title, popover);
    button->setObjectName(name);
    button->setFlat(true);
    QObject::connect(button, &QPushButton::clicked, popover, std::move(action));
    popover->layout()->addWidget(button);
    return button;
}

QString timeText(Timestamp t) { return QLocale().toString(toDateTime(t).toLocalTime(), QLocale::ShortFormat); }

}  // namespace

QWidget* NativeCanvasDocument::popoverHost() const { return m_scroll ? m_scroll->viewport() : nullptr; }
QWidget* NativeCanvasDocument::sourcePopover() const { return m_sourcePopover; }
QWidget* NativeCanvasDocument::conflictPopover() const { return m_conflictPopover; }

void NativeCanvasDocument::showAgentSource(const QUuid& id, const QRectF& anchor)
{
    if (!m_model)
        return;
    const std::optional<VelmCard> card = m_model->card(id);
    if (!card)
        return;
    if (m_sourcePopover)
        m_sourcePopover->close();

    QFrame* popover = makePopover(popoverHost(), QStringLiteral("agentSourcePopover"));
    // The author an agent names in its card's header, else "AI".
    const QString who = m_model->agentAuthorOf(card->body).value_or(L("AI"));
    const double editedAt = card->editedAt.value_or(card->createdAt);
    const bool edited = editedAt - card->createdAt > 2 && !card->agentPending.value_or(false);
    popoverLine(popover, L("由 %@ 放上来", who), true);
    popoverLine(popover, timeText(card->createdAt) + (edited ? QStringLiteral(" · ") + L("之后改过") : QString()));

    QPointer<NativeCanvasDocument> self(this);
    QPointer<QFrame> guard(popover);
    for (const CardRelation& relation : m_model->agentRelationsFrom(id)) {
        const QUuid other = relation.source.cardID == id ? relation.target.cardID : relation.source.cardID;
        const std::optional<VelmCard> otherCard = m_model->card(other);
        const QString name = otherCard ? CardHeaderTitleSupport::baseTitle(*otherCard) : L("未命名");
        QString state;
        switch (relation.status) {
        case RelationStatus::confirmed:
            state = L("已接受");
            break;
        case RelationStatus::proposed:
            state = L("等你决定");
            break;
        case RelationStatus::dismissed:
            state = L("已拒绝");
            break;
        }
        const QString title = name + QStringLiteral(" · ") + state;
        if (!otherCard) {
            popoverLine(popover, title);
            continue;
        }
        popoverButton(popover, title, QStringLiteral("agentSourceLine"), [self, guard, other] {
            if (guard)
                guard->close();
            if (self && self->m_model)
                self->m_model->revealCard(other);
        });
    }
    m_sourcePopover = popover;
    if (m_scroll)
        popover->move(m_scroll->viewport()->mapToGlobal(m_scroll->mapFromScene(anchor).boundingRect().bottomLeft()));
    popover->show();
}

void NativeCanvasDocument::showConflict(const QUuid& id, const QRectF& anchor)
{
    if (!m_model)
        return;
    const std::optional<VelmCard> card = m_model->card(id);
    if (!card)
        return;
    if (m_conflictPopover)
        m_conflictPopover->close();

    QPointer<NativeCanvasDocument> self(this);
    const QList<SyncClash> clashes = card->syncClashes.value_or(QList<SyncClash>{});
    QFrame* popover = nullptr;
    if (!clashes.isEmpty()) {
        popover = makePopover(popoverHost(), QStringLiteral("clashPopover"));
        QPointer<QFrame> guard(popover);
        popoverLine(popover, L("这张卡在两边同时改过"), true);
        for (const SyncClash& clash : clashes) {
            popoverLine(popover, timeText(clash.at) + QStringLiteral(" · ")
                                 + (clash.lostFromThisMac ? L("电脑上的改动没留下") : L("手机上的改动没留下")));
            popoverLine(popover, clash.lost);
        }
        popoverButton(popover, L("保留现在的"), QStringLiteral("keepCurrent"), [self, guard, id] {
            if (guard)
                guard->close();
            if (self && self->m_model)
                self->m_model->keepCurrentAfterClash(id);
        });
    } else if (card->conflictOf) {
        popover = makePopover(popoverHost(), QStringLiteral("conflictPopover"));
        QPointer<QFrame> guard(popover);
        const QUuid original = *card->conflictOf;
        const std::optional<VelmCard> originalCard = m_model->card(original);
        const QString originalName = originalCard ? CardHeaderTitleSupport::baseTitle(*originalCard) : L("这张卡");
        popoverLine(popover, L("这是「%@」的冲突副本", originalName), true);
        if (card->conflictFromThisMac)
            popoverLine(popover, L("来自%@", *card->conflictFromThisMac ? L("电脑") : L("手机")));
        popoverButton(popover, L("看另一张"), QStringLiteral("seeOther"), [self, guard, original] {
            if (guard)
                guard->close();
            if (self && self->m_model)
                self->m_model->revealCard(original);
        });
        popoverButton(popover, L("两张都留着"), QStringLiteral("keepBoth"), [self, guard, id] {
            if (guard)
                guard->close();
            if (self && self->m_model)
                self->m_model->keepBothAfterConflict(id);
        });
    }
    if (!popover)
        return;
    m_conflictPopover = popover;
    if (m_scroll)
        popover->move(m_scroll->viewport()->mapToGlobal(m_scroll->mapFromScene(anchor).boundingRect().bottomLeft()));
    popover->show();
}

}  // namespace tivorel
