#include "store/links/VelmStore_LinkPreviews.h"

#include "platform/Clock.h"
#include "store/content/CardContentHost.h"
#include "store/links/LinkPreviewFetcher.h"

#include <QPointer>

namespace tivorel {

VelmStore_LinkPreviews::VelmStore_LinkPreviews(CardContentHost& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_previews(std::make_unique<LinkPreviewStore>(store.dataFolderPath() + QStringLiteral("/link-previews.json"),
                                                    store.imageDirectory()))
{
    fetchPreview = &LinkPreviewFetcher::fetch;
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

bool VelmStore_LinkPreviews::matches(const QString& cardAddress, const QString& key) const
{
    return LinkPreviewStore::key(cardAddress) == key;
}

void VelmStore_LinkPreviews::fetchLinkPreview(const QString& address, bool force)
{
    if (!fetchesLinkPreviews() && !force)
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
    const QString key = LinkPreviewStore::key(address);
    for (qsizetype i = 0; i < m_store.cards().size(); ++i) {
        const VelmCard& card = m_store.cards().at(i);
        if (card.kind != CardKind::link || !matches(card.body, key) || !card.title.trimmed().isEmpty())
            continue;
        QList<VelmCard> cards = m_store.cards();
        cards[i].title = preview->title;
        m_store.setCards(cards);
    }
}

bool VelmStore_LinkPreviews::linkHasBeenSeen(const QString& address) const
{
    const QString key = LinkPreviewStore::key(address);
    bool anyMatch = false;
    for (const VelmCard& card : m_store.cards()) {
        if (card.kind != CardKind::link || !matches(card.body, key))
            continue;
        anyMatch = true;
        if (!m_store.arrivedQuietlyAndUnseen(card.id))
            return true;
    }
    return !anyMatch;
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
    if (!fetchesLinkPreviews())
        return;
    int pictures = 0;
    const QList<VelmCard> cards = m_store.cards();
    for (const VelmCard& card : cards) {
        if (card.kind != CardKind::link)
            continue;
        fetchLinkPreview(card.body);
        if (pictures < picturesPerPass && m_previews->needsRender(card.body, pictureRetryInterval, Clock::now())
            && !m_previews->needsFetch(card.body)) {
            ++pictures;
            renderPagePreview(card.body);
        }
    }
}

}  // namespace tivorel
