#include "canvas/cardview/logic/LinkHistoryItems.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/cardview/logic/CardLinks.h"
#include "platform/Clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace tivorel {

namespace {

constexpr int kVisitTitleLength = 34;

QString hostOrLabel(const QString& address)
{
    const QUrl url(address);
    if (url.isValid() && !url.host().isEmpty())
        return url.host();
    return CardLinks::shortLinkLabel(address);
}

}  // namespace

QString shortTimeAgo(double seconds)
{
    const qint64 s = std::max<qint64>(0, qint64(std::floor(seconds)));
    if (s < 60)
        return L(QStringLiteral("%d 秒前"), int(s));
    if (s < 3600)
        return L(QStringLiteral("%d 分钟前"), int(s / 60));
    if (s < 86400)
        return L(QStringLiteral("%d 小时前"), int(s / 3600));
    if (s < 7 * 86400)
        return L(QStringLiteral("%d 天前"), int(s / 86400));
    if (s < 30 * 86400)
        return L(QStringLiteral("%d 周前"), int(s / (7 * 86400)));
    if (s < 365 * 86400)
        return L(QStringLiteral("%d 个月前"), int(s / (30 * 86400)));
    return L(QStringLiteral("%d 年前"), int(s / (365 * 86400)));
}

QList<LinkHistoryItem> linkHistoryItems(const VelmCard& card, Timestamp now)
{
    using Action = LinkHistoryItem::Action;
    QList<LinkHistoryItem> items;
    if (card.kind != CardKind::link)
        return items;
    const QString current = CardLinks::comparisonKey(currentAddress(card));
    const QString home = card.body.trimmed();
    const QString homeKey = CardLinks::comparisonKey(home);

    if (!home.isEmpty())
        items.append(LinkHistoryItem{Action::navigate, L(QStringLiteral("首页 · %@"), CardLinks::shortLinkLabel(home)),
                      QStringLiteral("bookmark"), current == homeKey, home});

    bool listedVisits = false;
    for (const LinkVisit& visit : card.linkHistory.value_or(QList<LinkVisit>())) {
        if (!home.isEmpty() && CardLinks::comparisonKey(visit.url) == homeKey)
            continue;
        if (!listedVisits)
            items.append(LinkHistoryItem{});
        listedVisits = true;
        QString label = visit.title.value_or(QString()).trimmed();
        if (label.isEmpty())
            label = CardLinks::shortLinkLabel(visit.url);
        const QString title = label.left(kVisitTitleLength) + QStringLiteral(" · ") + hostOrLabel(visit.url) +
                              QStringLiteral(" · ") + shortTimeAgo(now - visit.visitedAt);
        items.append(LinkHistoryItem{Action::navigate, title, QStringLiteral("clock"),
                      CardLinks::comparisonKey(visit.url) == current, visit.url});
    }

    items.append(LinkHistoryItem{});
    items.append(LinkHistoryItem{Action::setHome, L(QStringLiteral("把这一页设为这张卡的首页")), QStringLiteral("bookmark.fill"), false, {}});
    items.append(LinkHistoryItem{Action::copyAddress, L(QStringLiteral("复制当前链接")), QStringLiteral("doc.on.doc"), false, {}});
    if (listedVisits)
        items.append(LinkHistoryItem{Action::clearHistory, L(QStringLiteral("清空浏览记录")), QStringLiteral("trash"), false, {}});
    return items;
}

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
