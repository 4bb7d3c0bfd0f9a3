#pragma once

#include "store/links/LinkStartData.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;

// Two read-only questions link card views ask: what the start page of an empty link card
// suggests, and the line quoted on a link card's face from a note taken from its page.
class VelmStore_LinkStartPage final
{
public:
    explicit VelmStore_LinkStartPage(CardContentHost& store);

    // Frequent sites (at most 7), pages on the canvas (at most 8, newest first) and pages
    // visited before (at most 20, newest first, each page once).
    LinkStartData linkStartData(const std::optional<QUuid>& boardID) const;
    // The first plain line of the newest note taken from the link card's page, in quotes.
    std::optional<QString> quoteTaken(const QUuid& linkCardID) const;

    // The host a link card shows for an address: https assumed, "www." dropped, the text
    // itself when it names no host.
    static QString displayHost(const QString& address);
    // Hosts of the web search engine, never counted as frequent sites.
    static bool isSearchEngineHost(const QString& host);

private:
    CardContentHost& m_store;
};

}  // namespace tivorel
