#include "store/links/VelmStore_LinkPreviews.h"

#include "platform/Clock.h"
#include "store/content/CardContentHost.h"

#include <QPointer>

#include <algorithm>

namespace tivorel {

VelmStore_LinkPreviews::VelmStore_LinkPreviews(CardContentHost& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_previews(std::make_unique<LinkPreviewStore>(store.dataFolderPath() + QStringLiteral("/link-previews.json"),
                                                    store.imageDirectory()))
    , m_fetchQueue(std::make_unique<LinkPreviewFetchQueue>())
{
    LinkPreviewFetchQueue* queue = m_fetchQueue.get();
    fetchPreview = [queue](const QString& address, const std::optional<QString>& imageDirectory,
                           std::function<void(const std::optional<LinkPreview>&)> done) {
        queue->fetch(address, imageDirectory, std::move(done));
    };
}

VelmStore_LinkPreviews::~VelmStore_LinkPreviews() = default;

bool VelmStore_LinkPreviews::fetchesLinkPreviews() const
{
    return m_store.boolPreference(fetchesKey, true);
}

bool VelmStore_LinkPreviews::rendersPagePreviews() const
{
    return m_store.boolPreference(rendersKey, true);
}

void VelmStore_LinkPreviews::windowWasShown()
{
    if (!m_waitingForWindow)
        return;
    m_waitingForWindow = false;
    fetchMissingLinkPreviews();
}

const QList<qsizetype>& VelmStore_LinkPreviews::linkCardsWithKey(const QString& key) const
{
    return m_linkCards.cardsWithKey(m_store.cards(), m_store.cardsRevision(), key);
}

void VelmStore_LinkPreviews::fetchLinkPreview(const QString& address, bool force)
{
    if ((!fetchesLinkPreviews() || m_waitingForWindow) && !force)
        return;
    if (force)
        m_previews->forget(address);
    if (!m_previews->needsFetch(address))
        return;
    m_previews->inFlight.insert(LinkPreviewStore::key(address));
    QPointer<VelmStore_LinkPreviews> self(this);
    const QString folder = m_store.imageDirectory();
    const auto land = [self, address](const std::optional<LinkPreview>& preview, const std::optional<QString>& icon) {
        if (!self)
            return;
        self->m_previews->store(preview, address);
        if (icon) {
            self->m_previews->attach(address, std::nullopt, icon, Clock::now());
            self->m_store.raiseLinkPreviewRevision();
        }
        if (preview) {
            self->m_store.raiseLinkPreviewRevision();
            self->adoptLinkTitleIfUnnamed(address, preview);
        }
        if (!preview || !preview->imagePath)
            self->renderPagePreview(address);
    };
    if (!fetchPreview) {
        land(std::nullopt, std::nullopt);
        return;
    }
    fetchPreview(address, folder, [self, address, folder, land](const std::optional<LinkPreview>& preview) {
        if (!self)
            return;
        // Without a preview the site's icon is the least the card can show.
        if (preview || !self->fetchIcon) {
            land(preview, std::nullopt);
            return;
        }
        self->fetchIcon(address, folder, [land](const std::optional<QString>& icon) { land(std::nullopt, icon); });
    });
}

void VelmStore_LinkPreviews::adoptLinkTitleIfUnnamed(const QString& address, const std::optional<LinkPreview>& preview)
{
    if (!preview || preview->title.isEmpty())
        return;
    QList<qsizetype> unnamed;
    for (const qsizetype i : linkCardsWithKey(LinkPreviewStore::key(address))) {
        if (m_store.cards().at(i).title.trimmed().isEmpty())
            unnamed.append(i);
    }
    if (unnamed.isEmpty())
        return;
    QList<VelmCard> cards = m_store.cards();
    for (const qsizetype i : unnamed)
        cards[i].title = preview->title;
    m_store.setCards(cards);
}

bool VelmStore_LinkPreviews::linkHasBeenSeen(const QString& address) const
{
    const QList<qsizetype>& matching = linkCardsWithKey(LinkPreviewStore::key(address));
    const QList<VelmCard>& cards = m_store.cards();
    return matching.isEmpty() || std::any_of(matching.begin(), matching.end(), [&](qsizetype i) {
               return !m_store.arrivedQuietlyAndUnseen(cards.at(i).id);
           });
}

void VelmStore_LinkPreviews::renderPagePreview(const QString& address)
{
    if (!fetchesLinkPreviews() || !rendersPagePreviews())
        return;
    if (!webURL(address) || !linkHasBeenSeen(address))
        return;
    const Timestamp now = Clock::now();
    if (!m_previews->needsRender(address, pictureRetryInterval, now))
        return;
    // Without a page renderer nothing is attempted, so nothing waits a week for it.
    if (!snapshot)
        return;
    // The attempt is recorded first, so a failed one also waits a week.
    m_previews->markRenderAttempted(address, now);
    QPointer<VelmStore_LinkPreviews> self(this);
    snapshot(address, m_store.imageDirectory(), [self, address](const std::optional<QString>& file) {
        if (!self || !file)
            return;
        self->m_previews->attach(address, file, std::nullopt, Clock::now());
        self->m_store.raiseLinkPreviewRevision();
    });
}

void VelmStore_LinkPreviews::renderPicturesForLinksNowSeen(const QSet<QUuid>& cardIDs)
{
    const Timestamp now = Clock::now();
    const QList<VelmCard> cards = m_store.cards();
    for (const VelmCard& card : cards) {
        if (card.kind != CardKind::link || !cardIDs.contains(card.id))
            continue;
        if (m_previews->needsRender(card.body, pictureRetryInterval, now) && !m_previews->needsFetch(card.body))
            renderPagePreview(card.body);
    }
}

void VelmStore_LinkPreviews::fetchMissingLinkPreviews()
{
    if (!fetchesLinkPreviews() || m_waitingForWindow)
        return;
    // Runs on every change of the card list, so it reads the keys the index keeps instead of
    // normalising every address again. Both lists are copies: a fetch that lands at once may
    // change the cards and with them the index.
    int pictures = 0;
    const Timestamp now = Clock::now();
    const QList<VelmCard> cards = m_store.cards();
    const QList<LinkCardIndex::Link> links = m_linkCards.links(cards, m_store.cardsRevision());
    for (const LinkCardIndex::Link& link : links) {
        const QString& address = cards.at(link.position).body;
        if (m_previews->needsFetchOf(link.key, address))
            fetchLinkPreview(address);
        if (pictures < picturesPerPass && m_previews->needsRenderOf(link.key, address, pictureRetryInterval, now)
            && !m_previews->needsFetchOf(link.key, address)) {
            ++pictures;
            renderPagePreview(address);
        }
    }
}

}  // namespace tivorel
