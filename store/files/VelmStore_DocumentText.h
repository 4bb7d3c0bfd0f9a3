#pragma once

#include "store/records/VelmCard.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class ExtractedTextStore;
class VelmStore_Library;

// Keeps file cards in step with the documents behind them: referenced files found again at
// start-up, the text of PDFs and office documents read in the background for search (again
// only when the file changed), and each file card's body describing its file.
class VelmStore_DocumentText final : public QObject
{
    Q_OBJECT

public:
    explicit VelmStore_DocumentText(VelmStore_Library& library);
    ~VelmStore_DocumentText() override;

    // The cache the text goes into (none: nothing is extracted), and what to do after text
    // was stored (the store raises its document-text revision).
    std::function<ExtractedTextStore*()> textStore;
    std::function<void()> onTextStored;
    // Other stores kept per card (card summaries, reading positions) forget the cards that
    // are gone at the same start-up pass; each saves only when it dropped something.
    std::function<void(const QSet<QUuid>& keeping)> pruneCardStores;

    // Start-up: referenced files take the path their stored reference names now.
    void resolveExternalFileReferences();
    // Start-up of the app's store: forgets the text of cards that are gone, reads every
    // document that needs it, then renews the file cards' bodies.
    void extractDocumentTextIfNeeded();
    // A card just added: its document is read when it has one and it changed.
    void scheduleDocumentTextExtraction(const VelmCard& card);
    void restoreDescriptiveBodies();

    // The document behind a card that can be read for text; none for cards without one.
    static std::optional<QString> documentPath(const VelmCard& card);
    bool isExtracting(const QUuid& cardID) const { return m_inFlight.contains(cardID); }
    bool hasExtractionsInFlight() const { return !m_inFlight.isEmpty(); }

private:
    void storeText(const QUuid& cardID, const std::optional<QString>& text, const QString& fingerprint);

    VelmStore_Library& m_library;
    QSet<QUuid> m_inFlight;
};

}  // namespace tivorel
