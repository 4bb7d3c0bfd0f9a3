#include "store/links/VelmStore_LinkNavigation.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/links/LinkAddressSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace tivorel {

VelmStore_LinkNavigation::VelmStore_LinkNavigation(CardContentHost& store)
    : m_store(store)
{
}

std::optional<QString> VelmStore_LinkNavigation::hostOf(const QString& address)
{
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.host();
}

qsizetype VelmStore_LinkNavigation::linkCardIndex(const QUuid& cardID) const
{
    const QList<VelmCard>& cards = m_store.cards();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (cards[i].id == cardID && cards[i].kind == CardKind::link)
            return i;
    }
    return -1;
}

void VelmStore_LinkNavigation::writeCard(qsizetype index, const VelmCard& card)
{
    QList<VelmCard> cards = m_store.cards();
    if (index < 0 || index >= cards.size())
        return;
    cards[index] = card;
    m_store.setCards(cards);
}

std::optional<QString> VelmStore_LinkNavigation::navigateLink(const QUuid& cardID, const QString& input)
{
    const std::optional<QString> address = LinkAddressSupport::normalizedAddress(input);
    if (!address)
        return std::nullopt;
    qsizetype index = linkCardIndex(cardID);
    if (index < 0)
        return std::nullopt;

    // A blank card whose old link file holds no address loses that file first, so the new one
    // does not sit beside a stale one.
    {
        const VelmCard& card = m_store.cards().at(index);
        if (card.body.isEmpty() && card.filePath && card.filePath->toLower().endsWith(QStringLiteral(".webloc"))) {
            const std::optional<QString> stored = FileWorkspaceSupport::readWebloc(*card.filePath);
            // Only a file of the library is the card's own to delete; one outside it, or shared
            // with a copy of the card, is only left behind.
            const std::optional<QString>& root = m_store.library().libraryRoot();
            const bool owned = root
                && LibraryPaths::isInside(LibraryPaths::resolved(*card.filePath), LibraryPaths::resolved(*root))
                && !card.isExternalFileReference.value_or(false) && !card.isVisualDuplicate.value_or(false);
            if (!stored || stored->trimmed().isEmpty()) {
                if (owned)
                    QFile::remove(*card.filePath);
                VelmCard cleared = card;
                cleared.filePath.reset();
                writeCard(index, cleared);
            }
        }
    }

    VelmCard card = m_store.cards().at(index);
    const bool wasBlank = card.body.isEmpty();
    if (wasBlank) {
        const std::optional<QString> host = hostOf(*address);
        card.body = *address;
        card.source = host.value_or(QStringLiteral("Google"));
        card.title = host.value_or(input);
    }
    card.lastPreviewURL = *address;
    card.previewTitle.reset();
    card.previewSnapshotPath.reset();
    card.previewScrollY = 0.0;
    card.previewIsOpen = true;

    if (!wasBlank) {
        writeCard(index, card);
        return address;
    }

    std::optional<QString> managedPath;
    if (const std::optional<QString> folder = m_store.library().canvasFolders().boardFolderURL(m_store.activeBoardID())) {
        const QString name = FileWorkspaceSupport::safeFilename(card.title, L("网页链接")) + QStringLiteral(".webloc");
        const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
        if (FileWorkspaceSupport::writeWebloc(*address, path)) {
            card.filePath = path;
            managedPath = path;
        }
    }
    m_store.duplication().replaceCard(card, L("打开链接"), managedPath, false);
    return address;
}

void VelmStore_LinkNavigation::recordLinkVisit(const QUuid& cardID, const QString& url,
                                               const std::optional<QString>& title)
{
    qsizetype index = linkCardIndex(cardID);
    if (index < 0)
        return;
    VelmCard card = m_store.cards().at(index);
    const std::optional<QString> previous = card.lastPreviewURL;
    card.lastPreviewURL = url;
    writeCard(index, card);
    card.previewTitle = title;
    writeCard(index, card);
    if (!previous || LinkAddressSupport::comparisonKey(*previous) != LinkAddressSupport::comparisonKey(url)) {
        card.previewScrollY = 0.0;
        writeCard(index, card);
        card.previewSnapshotPath.reset();
        writeCard(index, card);
    }
    recordLinkVisitAt(index, url, title, Clock::now());
}

void VelmStore_LinkNavigation::recordLinkVisitAt(qsizetype index, const QString& url,
                                                 const std::optional<QString>& title, Timestamp visitedAt)
{
    if (index < 0 || index >= m_store.cards().size())
        return;
    VelmCard card = m_store.cards().at(index);
    recordLinkVisitIn(card, url, title, visitedAt);
    writeCard(index, card);
}

void VelmStore_LinkNavigation::recordLinkVisitIn(VelmCard& card, const QString& url,
                                                 const std::optional<QString>& title, Timestamp visitedAt)
{
    const std::optional<QString> address = LinkAddressSupport::normalizedAddress(url);
    if (!address)
        return;
    const QString key = LinkAddressSupport::comparisonKey(*address);
    QList<LinkVisit> history = card.linkHistory.value_or(QList<LinkVisit>{});
    std::optional<QString> earlierTitle;
    bool found = false;
    for (qsizetype i = 0; i < history.size();) {
        if (LinkAddressSupport::comparisonKey(history[i].url) == key) {
            if (!found) {
                earlierTitle = history[i].title;
                found = true;
            }
            history.removeAt(i);
        } else {
            ++i;
        }
    }
    LinkVisit visit;
    visit.url = *address;
    visit.title = title ? title : earlierTitle;
    visit.visitedAt = visitedAt;
    history.prepend(visit);
    card.linkHistory = history.mid(0, historyLimit);
}

void VelmStore_LinkNavigation::setCurrentLinkAsStartingPoint(const QUuid& cardID)
{
    const qsizetype index = linkCardIndex(cardID);
    if (index < 0)
        return;
    const std::optional<QString>& shown = m_store.cards().at(index).lastPreviewURL;
    if (!shown || shown->isEmpty())
        return;
    applyLinkStartingPoint(cardID, *shown, L("把这一页设为这张卡的首页"));
}

void VelmStore_LinkNavigation::applyLinkStartingPoint(const QUuid& cardID, QString address,
                                                      const QString& actionName)
{
    const qsizetype index = linkCardIndex(cardID);
    if (index < 0)
        return;
    VelmCard card = m_store.cards().at(index);
    if (card.body == address)
        return;
    const QString previous = card.body;
    m_store.registerUndo(actionName, [this, cardID, previous, actionName] {
        applyLinkStartingPoint(cardID, previous, actionName);
    });
    card.body = address;
    writeCard(index, card);
    if (const std::optional<QString> host = hostOf(address)) {
        card.source = *host;
        writeCard(index, card);
    }
    if (card.filePath && QFileInfo(*card.filePath).suffix().toLower() == QStringLiteral("webloc"))
        FileWorkspaceSupport::writeWebloc(address, *card.filePath);
}

void VelmStore_LinkNavigation::clearLinkHistory(const QUuid& cardID)
{
    applyLinkHistory(cardID, {}, L("清空浏览记录"));
}

void VelmStore_LinkNavigation::applyLinkHistory(const QUuid& cardID, const QList<LinkVisit>& history,
                                                const QString& actionName)
{
    const qsizetype index = linkCardIndex(cardID);
    if (index < 0)
        return;
    VelmCard card = m_store.cards().at(index);
    const QList<LinkVisit> previous = card.linkHistory.value_or(QList<LinkVisit>{});
    if (previous == history)
        return;
    m_store.registerUndo(actionName, [this, cardID, previous, actionName] {
        applyLinkHistory(cardID, previous, actionName);
    });
    card.linkHistory = history;
    writeCard(index, card);
}

void VelmStore_LinkNavigation::keepOnlyOneLiveBrowser(const QUuid& workspace, const std::optional<QUuid>& active)
{
    for (qsizetype i = 0; i < m_store.cards().size(); ++i) {
        const VelmCard& card = m_store.cards().at(i);
        if (card.boardID != workspace || !card.pageRuntime)
            continue;
        const PageRuntime wanted = active == card.id ? PageRuntime::active : PageRuntime::closed;
        if (*card.pageRuntime == wanted)
            continue;
        if (wanted == PageRuntime::closed) {
            releaseRuntime(i);
        } else {
            VelmCard changed = card;
            changed.pageRuntime = PageRuntime::active;
            writeCard(i, changed);
        }
    }
    m_store.raiseInsightRevision();
}

void VelmStore_LinkNavigation::releaseRuntime(qsizetype index)
{
    if (index < 0 || index >= m_store.cards().size())
        return;
    VelmCard card = m_store.cards().at(index);
    if (!card.pageRuntime || *card.pageRuntime == PageRuntime::closed)
        return;
    if (onEndLiveBrowser)
        onEndLiveBrowser(card.id);
    card.pageRuntime = PageRuntime::closed;
    writeCard(index, card);
    card.previewIsOpen = false;
    writeCard(index, card);
}

}  // namespace tivorel
