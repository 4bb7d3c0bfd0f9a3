#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/cardview/logic/CardLinks.h"
#include "canvas/cardview/logic/LinkHistoryItems.h"
#include "platform/Clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace tivorel {

QMenu* NativeCardView::makeLinkHistoryMenu()
{
    if (m_card.kind != CardKind::link)
        return nullptr;
    auto* menu = new QMenu(L(QStringLiteral("浏览记录")));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<NativeCardView> self(this);
    for (const LinkHistoryItem& item : linkHistoryItems(m_card, Clock::now())) {
        if (item.action == LinkHistoryItem::Action::separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.title);
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        QObject::connect(action, &QAction::triggered, menu, [self, item] {
            if (!self)
                return;
            switch (item.action) {
            case LinkHistoryItem::Action::navigate:
                self->navigateLink(item.address);
                break;
            case LinkHistoryItem::Action::setHome:
                if (self->callbacks.onSetLinkStartingPoint)
                    self->callbacks.onSetLinkStartingPoint(self->m_card.id);
                break;
            case LinkHistoryItem::Action::copyAddress:
                if (QClipboard* clipboard = QGuiApplication::clipboard()) {
                    clipboard->clear();
                    clipboard->setText(currentAddress(self->m_card));
                }
                break;
            case LinkHistoryItem::Action::clearHistory:
                if (self->callbacks.onClearLinkHistory)
                    self->callbacks.onClearLinkHistory(self->m_card.id);
                break;
            case LinkHistoryItem::Action::separator:
                break;
            }
        });
    }
    return menu;
}

QRectF NativeCardView::linkHistoryButtonRect() const
{
    const CardLayout layout = currentLayout();
    if (m_card.kind != CardKind::link || layout.addressBarHidden)
        return {};
    const QRectF bar = layout.addressBar;
    return QRectF(bar.right() - 26, bar.top() + 2, 24, std::max(0.0, bar.height() - 4));
}

void NativeCardView::showLinkHistoryMenu(QPoint screenPos)
{
    if (QMenu* menu = makeLinkHistoryMenu())
        menu->popup(screenPos);
}

}  // namespace tivorel
