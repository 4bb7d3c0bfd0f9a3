#pragma once

#include "store/links/LinkCardIndex.h"
#include "store/links/LinkPreviewFetchQueue.h"
#include "store/links/LinkPreviewStore.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tivorel {

class CardContentHost;

// The store's side of link previews: starting preview fetches, keeping the preview cache up
// to date, giving an untitled link card the page's title, and rendering a picture of a page
// that offers none, only for links the person has seen, at most once a week per link and at
// most 20 per pass. The preferences fetchesLinkPreviews and rendersPagePreviews switch
// fetching and rendering off. Nothing is fetched on its own before the window is first shown:
// start-up and the first paint never wait for previews.
class VelmStore_LinkPreviews final : public QObject
{
    Q_OBJECT

public:
    static constexpr double pictureRetryInterval = 604800;  // seconds: 7 days
    static constexpr int picturesPerPass = 20;
    static constexpr const char* fetchesKey = "fetchesLinkPreviews";
    static constexpr const char* rendersKey = "rendersPagePreviews";

    // What fetching and rendering are done with; each answers on the main thread through its
    // callback. fetchIcon and snapshot answer a file name in the folder given, or nothing.
    using FetchPreview = std::function<void(const QString& address, const std::optional<QString>& imageDirectory,
                                            std::function<void(const std::optional<LinkPreview>&)> done)>;
    using FetchToFolder = std::function<void(const QString& address, const QString& folder,
                                             std::function<void(const std::optional<QString>&)> done)>;

    explicit VelmStore_LinkPreviews(CardContentHost& store, QObject* parent = nullptr);
    ~VelmStore_LinkPreviews() override;

    LinkPreviewStore& linkPreviews() { return *m_previews; }

    bool fetchesLinkPreviews() const;
    bool rendersPagePreviews() const;

    // The window is on screen: previews missing since start-up are fetched from now on. Until
    // then only a fetch the person forces runs.
    void windowWasShown();
    bool isWaitingForWindow() const { return m_waitingForWindow; }

    void fetchLinkPreview(const QString& address, bool force = false);
    // True unless every link card with this address came in quietly and was not looked at.
    bool linkHasBeenSeen(const QString& address) const;
    void renderPagePreview(const QString& address);
    void renderPicturesForLinksNowSeen(const QSet<QUuid>& cardIDs);
    void fetchMissingLinkPreviews();

    // The page fetcher (by default the built-in one through the shared fetch queue), the site icon fetcher and the page
    // picture renderer (none until the app installs them: then nothing is fetched or drawn).
    FetchPreview fetchPreview;
    FetchToFolder fetchIcon;
    FetchToFolder snapshot;

private:
    void adoptLinkTitleIfUnnamed(const QString& address, const std::optional<LinkPreview>& preview);
    const QList<qsizetype>& linkCardsWithKey(const QString& key) const;

    CardContentHost& m_store;
    std::unique_ptr<LinkPreviewStore> m_previews;
    std::unique_ptr<LinkPreviewFetchQueue> m_fetchQueue;
    mutable LinkCardIndex m_linkCards;
    bool m_waitingForWindow = true;
};

}  // namespace tivorel
