#include "store/links/LinkPreviewFetchQueue.h"

#include "store/links/LinkPreviewFetcher.h"

#include <QNetworkAccessManager>

namespace tivorel {

LinkPreviewFetchQueue::LinkPreviewFetchQueue()
    : m_self(std::make_shared<LinkPreviewFetchQueue*>(this))
{
}

LinkPreviewFetchQueue::~LinkPreviewFetchQueue()
{
    *m_self = nullptr;
}

void LinkPreviewFetchQueue::fetch(const QString& address, const std::optional<QString>& imageDirectory, Done done)
{
    m_waiting.push_back(Request{address, imageDirectory, std::move(done)});
    startWaiting();
}

void LinkPreviewFetchQueue::startWaiting()
{
    while (m_inFlight < maxInFlight && !m_waiting.empty()) {
        Request request = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!m_network)
            m_network = std::make_unique<QNetworkAccessManager>();
        ++m_inFlight;
        const std::weak_ptr<LinkPreviewFetchQueue*> self = m_self;
        LinkPreviewFetcher::fetch(*m_network, request.address, request.imageDirectory,
                                  [self, done = std::move(request.done)](const std::optional<LinkPreview>& preview) {
                                      const auto queue = self.lock();
                                      if (!queue || !*queue)
                                          return;
                                      --(*queue)->m_inFlight;
                                      (*queue)->startWaiting();
                                      done(preview);
                                  });
    }
}

}  // namespace tivorel
