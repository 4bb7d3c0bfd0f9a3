#include "store/files/VelmStore_DocumentText.h"

#include "store/files/DocumentTextExtractor.h"
#include "store/files/ExtractedTextStore.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/VelmStore_Library.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace tivorel {

VelmStore_DocumentText::VelmStore_DocumentText(VelmStore_Library& library)
    : m_library(library)
{
}

// Readers still running keep only their own copies; their results are dropped with the
// watchers, which are children of this object.
VelmStore_DocumentText::~VelmStore_DocumentText() = default;

void VelmStore_DocumentText::resolveExternalFileReferences()
{
    LibraryHost& host = m_library.host();
    // Read through a constant list: the card list is copied only when a reference moved, not
    // at every start.
    const QList<VelmCard>& current = host.cards();
    QList<VelmCard> cards;
    for (qsizetype i = 0; i < current.size(); ++i) {
        const VelmCard& card = current.at(i);
        if (!card.isExternalFileReference.value_or(false) || !card.fileBookmarkData)
            continue;
        const auto path = FileWorkspaceSupport::resolveBookmark(*card.fileBookmarkData);
        if (!path || (card.filePath == *path && (card.kind != CardKind::image || card.body == *path)))
            continue;
        if (cards.isEmpty())
            cards = current;
        cards[i].filePath = *path;
        if (card.kind == CardKind::image)
            cards[i].body = *path;
    }
    if (!cards.isEmpty())
        host.setCards(cards);
}

std::optional<QString> VelmStore_DocumentText::documentPath(const VelmCard& card)
{
    if (card.fileIsMissing.value_or(false))
        return std::nullopt;
    QString path;
    if (card.filePath)
        path = *card.filePath;
    else if (card.kind == CardKind::file)
        path = card.body;
    if (path.isEmpty() || !DocumentTextExtractor::canExtract(path))
        return std::nullopt;
    return path;
}

void VelmStore_DocumentText::extractDocumentTextIfNeeded()
{
    const QList<VelmCard> cards = m_library.host().cards();
    QSet<QUuid> ids;
    for (const VelmCard& card : cards)
        ids.insert(card.id);
    if (ExtractedTextStore* store = textStore ? textStore() : nullptr)
        store->prune(ids);
    if (pruneCardStores)
        pruneCardStores(ids);
    for (const VelmCard& card : cards) {
        if (card.kind == CardKind::file || card.kind == CardKind::image)
            scheduleDocumentTextExtraction(card);
    }
    restoreDescriptiveBodies();
}

void VelmStore_DocumentText::scheduleDocumentTextExtraction(const VelmCard& card)
{
    ExtractedTextStore* store = textStore ? textStore() : nullptr;
    const auto path = documentPath(card);
    if (!store || !path || m_inFlight.contains(card.id))
        return;
    const QString fingerprint = ExtractedTextStore::fingerprint(*path);
    if (!store->needsExtraction(card.id, fingerprint))
        return;
    m_inFlight.insert(card.id);
    auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
    const QUuid id = card.id;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id, fingerprint] {
        storeText(id, watcher->result(), fingerprint);
        watcher->deleteLater();
    });
    const QString documentFile = *path;
    watcher->setFuture(QtConcurrent::run([documentFile] { return DocumentTextExtractor::text(documentFile); }));
}

void VelmStore_DocumentText::storeText(const QUuid& cardID, const std::optional<QString>& text,
                                       const QString& fingerprint)
{
    m_inFlight.remove(cardID);
    ExtractedTextStore* store = textStore ? textStore() : nullptr;
    if (!store)
        return;
    // An empty entry remembers a document without text, so it is not read again unchanged.
    store->store(text.value_or(QString()), fingerprint, cardID);
    if (text && !text->isEmpty() && onTextStored)
        onTextStored();
}

void VelmStore_DocumentText::restoreDescriptiveBodies()
{
    LibraryHost& host = m_library.host();
    const QList<VelmCard> before = host.cards();
    for (const VelmCard& card : before) {
        // A folder card keeps the words it was made with.
        if (card.kind != CardKind::file || card.fileIsMissing.value_or(false) || !card.filePath
            || QFileInfo(*card.filePath).isDir())
            continue;
        const QString body = FileWorkspaceSupport::descriptiveBody(*card.filePath);
        if (body == card.body)
            continue;
        QList<VelmCard> cards = host.cards();
        for (VelmCard& changed : cards) {
            if (changed.id == card.id)
                changed.body = body;
        }
        host.setCards(cards);
    }
}

}  // namespace tivorel
