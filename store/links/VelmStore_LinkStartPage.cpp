#include "store/links/VelmStore_LinkStartPage.h"

#include "store/content/CardContentHost.h"
#include "store/links/LinkAddressSupport.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace tivorel {

namespace {

constexpr qsizetype kFrequentLimit = 7;
constexpr qsizetype kOnCanvasLimit = 8;
constexpr qsizetype kVisitedLimit = 20;

bool isConsidered(const VelmCard& card)
{
    return card.kind == CardKind::link && !card.body.trimmed().isEmpty();
}

}  // namespace

VelmStore_LinkStartPage::VelmStore_LinkStartPage(CardContentHost& store)
    : m_store(store)
{
}

QString VelmStore_LinkStartPage::displayHost(const QString& address)
{
    QString trimmed = address.trimmed();
    const QString withScheme = trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("https://") + trimmed;
    const QUrl url(withScheme);
    QString host = url.isValid() && !url.host().isEmpty() ? url.host() : trimmed;
    if (host.startsWith(QStringLiteral("www.")))
        host = host.mid(4);
    return host;
}

bool VelmStore_LinkStartPage::isSearchEngineHost(const QString& host)
{
    const QString endpointHost = QUrl(QString::fromLatin1(LinkAddressSupport::searchEndpoint)).host();
    // "www.google.com" gives the label "google"; its country domains begin the same way.
    QString label = endpointHost;
    if (label.startsWith(QStringLiteral("www.")))
        label = label.mid(4);
    label = label.section(u'.', 0, 0);
    return host.startsWith(label + u'.');
}

LinkStartData VelmStore_LinkStartPage::linkStartData(const std::optional<QUuid>& boardID) const
{
    QList<const VelmCard*> considered;
    for (const VelmCard& card : m_store.cards()) {
        if (isConsidered(card))
            considered << &card;
    }

    LinkStartData data;

    // Frequent sites: every address of every card counts once, the starting address and each
    // history entry alike.
    QHash<QString, int> counts;
    for (const VelmCard* card : considered) {
        QStringList addresses{card->body};
        for (const LinkVisit& visit : card->linkHistory.value_or(QList<LinkVisit>{}))
            addresses << visit.url;
        for (const QString& address : addresses) {
            const QString host = displayHost(address);
            if (host.isEmpty() || isSearchEngineHost(host))
                continue;
            ++counts[host];
        }
    }
    QStringList hosts = counts.keys();
    std::sort(hosts.begin(), hosts.end(), [&](const QString& a, const QString& b) {
        if (counts[a] != counts[b])
            return counts[a] > counts[b];
        return a < b;
    });
    const QList<LinkStartData::Site> starters = LinkStartData::starters();
    for (const QString& host : hosts.mid(0, kFrequentLimit)) {
        QString name = host;
        for (const LinkStartData::Site& starter : starters) {
            if (starter.host == host) {
                name = starter.name;
                break;
            }
        }
        data.frequent << LinkStartData::Site{host, name};
    }

    // Pages on this canvas, newest first.
    QList<const VelmCard*> here;
    for (const VelmCard* card : considered) {
        if (card->boardID == boardID)
            here << card;
    }
    std::stable_sort(here.begin(), here.end(), [](const VelmCard* a, const VelmCard* b) {
        return a->editedAt.value_or(a->createdAt) > b->editedAt.value_or(b->createdAt);
    });
    for (const VelmCard* card : here.mid(0, kOnCanvasLimit)) {
        QString title;
        if (card->previewTitle)
            title = *card->previewTitle;
        else if (!card->title.isEmpty())
            title = card->title;
        else
            title = displayHost(card->body);
        data.onCanvas << LinkStartData::Page{card->id, card->lastPreviewURL.value_or(card->body), title,
                                             displayHost(card->body), card->editedAt.value_or(card->createdAt)};
    }

    // Visited pages, newest first, each page once with its newest visit.
    QList<LinkStartData::Page> visits;
    for (const VelmCard* card : considered) {
        for (const LinkVisit& visit : card->linkHistory.value_or(QList<LinkVisit>{}))
            visits << LinkStartData::Page{card->id, visit.url, visit.title.value_or(QString()), displayHost(visit.url),
                                          visit.visitedAt};
    }
    std::stable_sort(visits.begin(), visits.end(), [](const LinkStartData::Page& a, const LinkStartData::Page& b) {
        const double lowest = std::numeric_limits<double>::lowest();
        return a.when.value_or(lowest) > b.when.value_or(lowest);
    });
    QSet<QString> seen;
    for (const LinkStartData::Page& page : visits) {
        if (data.visited.size() >= kVisitedLimit)
            break;
        const QString key = LinkAddressSupport::comparisonKey(page.address);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        data.visited << page;
    }
    return data;
}

std::optional<QString> VelmStore_LinkStartPage::quoteTaken(const QUuid& linkCardID) const
{
    const VelmCard* newest = nullptr;
    for (const VelmCard& card : m_store.cards()) {
        if (card.kind != CardKind::text || card.capturedFromCardID != linkCardID)
            continue;
        if (!newest || card.createdAt > newest->createdAt)
            newest = &card;
    }
    if (!newest)
        return std::nullopt;
    const auto trimSpacesAndTabs = [](QString line) {
        qsizetype start = 0;
        while (start < line.size() && (line[start] == u' ' || line[start] == u'\t'))
            ++start;
        qsizetype end = line.size();
        while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
            --end;
        return line.mid(start, end - start);
    };
    for (const QString& raw : newest->body.split(u'\n')) {
        QString line = trimSpacesAndTabs(raw);
        while (line.startsWith(u'>'))
            line.remove(0, 1);
        line = trimSpacesAndTabs(line);
        if (line.isEmpty() || line.startsWith(u'[') || line.startsWith(QChar(0x2014)) || line.startsWith(QStringLiteral("http")))
            continue;
        return QStringLiteral("“") + line + QStringLiteral("”");
    }
    return std::nullopt;
}

}  // namespace tivorel
