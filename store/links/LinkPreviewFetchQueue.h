#pragma once

#include "store/links/LinkPreviewStore.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tivorel {

// Page fetches for link previews through one network session, at most a few at a time: a
// library with thousands of links asks for them in turn instead of opening thousands of
// connections at once. The rest wait in the order they were asked for.
class LinkPreviewFetchQueue final
{
public:
    static constexpr int maxInFlight = 4;

    using Done = std::function<void(const std::optional<LinkPreview>& preview)>;

    LinkPreviewFetchQueue();
    ~LinkPreviewFetchQueue();

    LinkPreviewFetchQueue(const LinkPreviewFetchQueue&) = delete;
    LinkPreviewFetchQueue& operator=(const LinkPreviewFetchQueue&) = delete;

    // Calls done on the main thread's event loop, with nothing when the page could not be
    // fetched or read; never when the queue is gone first.
    void fetch(const QString& address, const std::optional<QString>& imageDirectory, Done done);

    int inFlight() const { return m_inFlight; }
    int waiting() const { return int(m_waiting.size()); }

private:
    struct Request
    {
        QString address;
        std::optional<QString> imageDirectory;
        Done done;
    };

    void startWaiting();

    // Made with the first fetch, so a library without links starts no network session.
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::deque<Request> m_waiting;
    int m_inFlight = 0;
    // Answers that arrive after the queue is gone are dropped through this.
    std::shared_ptr<LinkPreviewFetchQueue*> m_self;
};

}  // namespace tivorel
