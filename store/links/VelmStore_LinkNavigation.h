#pragma once

#include "platform/Timestamp.h"
#include "store/records/LinkVisit.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class CardContentHost;

// A link card's two addresses and its history: the starting address in its body (and its
// .webloc file), the page its live view shows now, and the pages visited there, newest
// first. Also keeps one live page per AI workspace canvas.
class VelmStore_LinkNavigation final
{
public:
    static constexpr qsizetype historyLimit = 30;

    explicit VelmStore_LinkNavigation(CardContentHost& store);

    // Points the card's live page at what was typed; answers the address to load. A blank
    // card takes the address as its starting address, with a title, a source and a link file,
    // as one undo step "打开链接".
    std::optional<QString> navigateLink(const QUuid& cardID, const QString& input);
    // The live page reached a page.
    void recordLinkVisit(const QUuid& cardID, const QString& url, const std::optional<QString>& title);
    void recordLinkVisitAt(qsizetype index, const QString& url, const std::optional<QString>& title,
                           Timestamp visitedAt);
    // The history rule: one entry per page (by comparison key), newest first, at most 30.
    static void recordLinkVisitIn(VelmCard& card, const QString& url, const std::optional<QString>& title,
                                  Timestamp visitedAt);
    // Makes the page shown the card's starting address, undoably.
    void setCurrentLinkAsStartingPoint(const QUuid& cardID);
    // Empties the card's history as one undo step "清空浏览记录".
    void clearLinkHistory(const QUuid& cardID);

    // On an AI workspace canvas: the given card's page becomes active, every other live page
    // there is released.
    void keepOnlyOneLiveBrowser(const QUuid& workspace, const std::optional<QUuid>& active);
    // Ends the live page of the card at the index and marks it closed.
    void releaseRuntime(qsizetype index);
    // Closes the web view of a card whose page is released (installed by the app).
    std::function<void(const QUuid& cardID)> onEndLiveBrowser;

    // The host of an address, or nothing when it does not parse or has none.
    static std::optional<QString> hostOf(const QString& address);

private:
    qsizetype linkCardIndex(const QUuid& cardID) const;
    // The address is taken by value: the shown address lives in the card list, which the first
    // write of the card replaces, so a reference into it would name freed memory by the time
    // the link file is written.
    void applyLinkStartingPoint(const QUuid& cardID, QString address, const QString& actionName);
    void applyLinkHistory(const QUuid& cardID, const QList<LinkVisit>& history, const QString& actionName);
    void writeCard(qsizetype index, const VelmCard& card);

    CardContentHost& m_store;
};

}  // namespace tivorel
