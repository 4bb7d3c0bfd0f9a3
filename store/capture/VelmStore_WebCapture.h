#pragma once

#include "store/capture/PageImageHarvest.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;
class VelmStore;

// What a person keeps from a web page shown in a card: the page itself as a link card whose
// read text is remembered, a passage as a note that links back to the page, a picture, the
// pictures picked from the page, or the page's PDF. Each lands beside the web card it came from
// (`from`), or at the given point when there is none, and is filed with that card; each is one
// undo step.
class VelmStore_WebCapture final
{
public:
    explicit VelmStore_WebCapture(VelmStore& store);

    static constexpr double kLinkFootprintWidth = 320;
    static constexpr double kLinkFootprintHeight = 190;

    // The page as a link card, its trimmed text kept for search. Answers the new card.
    std::optional<QUuid> saveWebPage(const QString& address, const std::optional<QString>& title,
                                     const QString& pageText, QPointF at, const std::optional<QUuid>& from);
    // The passage as a note ending in a link to its page. Placed by hand, its top-left corner is
    // the point; otherwise it goes beside its web card. None for a passage of white space.
    std::optional<QUuid> saveWebSelection(const QString& text, const QString& address,
                                          const std::optional<QString>& title, QPointF at,
                                          const std::optional<QUuid>& from, bool placedByHand);
    // Remembers the page text read for a card, so search finds the card by what its page says.
    void recordPageText(const QUuid& cardID, const QString& url, const QString& text);

    // A picture as a PNG file in the canvas folder (else the data folder's pictures) and an
    // image card sized by it; none when the bytes are no picture or cannot be written.
    // `board`: absent for the canvas on screen, a present none for the default canvas.
    std::optional<QUuid> addImage(const QByteArray& data, const std::optional<QPointF>& at,
                                  const std::optional<QUuid>& from,
                                  const std::optional<std::optional<QUuid>>& board = std::nullopt);
    // The pictures picked from a page, each under a name of its own, as one undo step. Answers
    // the cards made, in the order given; pictures that cannot be read or written are left out.
    QList<QUuid> addHarvestedImages(const QList<HarvestedImageData>& images, const QString& pageURL,
                                    const std::optional<QString>& pageTitle, const std::optional<QUuid>& from);
    // The page's PDF as a file card in the canvas folder. None, with a notice, when the canvas
    // has no folder or the file cannot be written; none, silently, for bytes that are no PDF.
    std::optional<QUuid> addPDF(const QByteArray& data, const QString& pageURL, const std::optional<QString>& title,
                                const std::optional<QUuid>& from);

    // The given title trimmed, else the page's host, else the address itself.
    static QString displayName(const QString& address, const std::optional<QString>& title);

private:
    CardContentHost& content();
    // The canvas of the source card; the canvas on screen when there is none.
    std::optional<QUuid> canvasOfSource(const std::optional<QUuid>& from) const;
    std::optional<QUuid> appendPageLink(const QString& address, const std::optional<QString>& title, QPointF at,
                                        const std::optional<QUuid>& from, const QString& actionName);

    VelmStore& m_store;
};

}  // namespace tivorel
