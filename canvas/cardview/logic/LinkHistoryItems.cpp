#include "canvas/cardview/logic/LinkHistoryItems.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/cardview/logic/CardLinks.h"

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

}  // namespace tivorel
