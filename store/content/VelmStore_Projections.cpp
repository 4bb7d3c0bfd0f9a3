#include "store/content/VelmStore_Projections.h"

#include "app/Localization.h"
#include "relations/TodoCardMarker.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_CardText.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "writing/document/WritingDocument.h"

#include <QSaveFile>

#include <algorithm>

namespace tivorel {

namespace {

// The positions of the followed ids in the source's ids (first occurrence), dropping ids
// that are not there.
QList<qsizetype> positionsOf(const QList<QUuid>& followed, const QList<QUuid>& sourceIDs)
{
    QList<qsizetype> positions;
    for (const QUuid& id : followed) {
        const qsizetype at = sourceIDs.indexOf(id);
        if (at >= 0)
            positions << at;
    }
    return positions;
}

bool isOneRun(const QList<qsizetype>& sortedPositions)
{
    for (qsizetype i = 1; i < sortedPositions.size(); ++i) {
        if (sortedPositions[i] != sortedPositions[0] + i)
            return false;
    }
    return !sortedPositions.isEmpty();
}

}  // namespace

VelmStore_Projections::VelmStore_Projections(CardContentHost& store)
    : m_store(store)
{
}

double VelmStore_Projections::projectionHeight(qsizetype lineCount)
{
    return std::clamp(30.0 * double(lineCount) + 96.0, 190.0, 520.0);
}

void VelmStore_Projections::synchronizeAllBlockProjections()
{
    QList<QUuid> sources;
    for (const VelmCard& card : m_store.cards()) {
        if (card.linkedSourceCardID && !sources.contains(*card.linkedSourceCardID))
            sources << *card.linkedSourceCardID;
    }
    for (const QUuid& source : sources)
        syncLinkedProjections(source);
}

void VelmStore_Projections::syncLinkedProjections(const QUuid& sourceID)
{
    QList<VelmCard> cards = m_store.cards();
    const VelmCard* found = findTextCard(cards, sourceID);
    if (!found) {
        bool changed = false;
        for (VelmCard& card : cards) {
            if (card.linkedSourceCardID != sourceID)
                continue;
            card.linkedSourceIsMissing = true;
            card.source = L("原内容已删除");
            changed = true;
        }
        if (changed)
            m_store.setCards(cards);
        return;
    }
    const qsizetype sourceIndex = found - cards.constData();
    const WritingDocument document = WritingDocument::decode(found->body);
    const QList<QUuid> sourceIDs = document.reconciledBlockIDs(found->textBlockIDs);
    cards[sourceIndex].textBlockIDs = sourceIDs;
    const QStringList lines = document.lines();
    const QString displayName = VelmStore_TextCardFiles::textCardDisplayName(*found);

    for (VelmCard& card : cards) {
        if (card.linkedSourceCardID != sourceID)
            continue;
        if (!card.linkedSourceBlockIDs || card.linkedSourceBlockIDs->isEmpty()) {
            card.linkedSourceIsMissing = true;
            continue;
        }
        const QList<qsizetype> positions = positionsOf(*card.linkedSourceBlockIDs, sourceIDs);
        if (positions.size() < card.linkedSourceBlockIDs->size()) {
            card.linkedSourceIsMissing = true;
            card.source = L("原内容已删除");
            continue;
        }
        QStringList shownLines;
        QList<WritingBlockKind> shownKinds;
        for (qsizetype at : positions) {
            if (at < lines.size() && at < document.blockKinds.size()) {
                shownLines << lines[at];
                shownKinds << document.blockKinds[at];
            }
        }
        if (shownLines.size() < positions.size())
            continue;
        card.body = WritingDocument{shownLines.join(u'\n'), shownKinds}.encodeMarkdown();
        card.linkedSourceBlockKinds = shownKinds;
        card.linkedSourceIsMissing = false;
        card.source = L("来自：%@", displayName);
        QList<QUuid> shownIDs;
        for (qsizetype at : positions)
            shownIDs << sourceIDs.at(at);
        card.textBlockIDs = VelmStore_CardText::reconciledIDs(card.body, shownIDs);
    }
    m_store.setCards(cards);
}

void VelmStore_Projections::markMissing(qsizetype index, bool bodyChanged)
{
    QList<VelmCard> cards = m_store.cards();
    if (index < 0 || index >= cards.size())
        return;
    VelmCard& card = cards[index];
    if (bodyChanged) {
        // The person's edit has nowhere to go: keep it in a card of its own rather than mark
        // it missing, where the next sync from the source would write over it.
        cutLoose(card);
    } else {
        card.linkedSourceIsMissing = true;
    }
    m_store.setCards(cards);
    if (bodyChanged)
        m_store.library().textCardFiles().scheduleTextFileWrite(card);
}

void VelmStore_Projections::applyProjectionToSource(qsizetype index, bool bodyChanged)
{
    const QList<VelmCard>& cards = m_store.cards();
    if (index < 0 || index >= cards.size())
        return;
    const VelmCard projection = cards.at(index);
    if (!projection.linkedSourceCardID)
        return markMissing(index, bodyChanged);
    const VelmCard* source = findTextCard(cards, *projection.linkedSourceCardID);
    if (!source || !projection.linkedSourceBlockIDs || projection.linkedSourceBlockIDs->isEmpty())
        return markMissing(index, bodyChanged);
    const QUuid sourceID = source->id;
    const qsizetype sourceIndex = source - cards.constData();

    const WritingDocument sourceDocument = WritingDocument::decode(source->body);
    QList<QUuid> sourceIDs = sourceDocument.reconciledBlockIDs(source->textBlockIDs);
    QList<qsizetype> positions = positionsOf(*projection.linkedSourceBlockIDs, sourceIDs);
    std::sort(positions.begin(), positions.end());
    if (positions.size() < projection.linkedSourceBlockIDs->size() || !isOneRun(positions))
        return markMissing(index, bodyChanged);
    const qsizetype first = positions.first();
    const qsizetype last = positions.last();

    const WritingDocument own = WritingDocument::decode(projection.body);
    const QStringList ownLines = own.text.split(u'\n');
    QList<WritingBlockKind> kinds = projection.linkedSourceBlockKinds.value_or(own.blockKinds);
    while (kinds.size() > ownLines.size())
        kinds.removeLast();
    while (kinds.size() < ownLines.size())
        kinds << (kinds.isEmpty() ? WritingBlockKind::paragraph() : kinds.last());
    // The kinds kept from the source stand (the projection's own Markdown cannot tell a title
    // from a heading at its top), but a tick set inside the projection is the person's.
    for (qsizetype i = 0; i < kinds.size() && i < own.blockKinds.size(); ++i) {
        if (kinds[i].is(WritingBlockKind::Type::todo) && own.blockKinds[i].is(WritingBlockKind::Type::todo))
            kinds[i].checked = own.blockKinds[i].checked;
    }

    // A projection's lines carry the ids of the source lines they show, so each line of the
    // edit finds its source line by its own id, wherever lines were added or taken away. A line
    // added inside the projection takes its own id into the source, rather than a random one:
    // undoing and redoing the edit, a line taken away and brought back included, then gives the
    // source the same ids again. Any id the source already holds elsewhere is never taken twice.
    const QList<QUuid> ownIDs = own.reconciledBlockIDs(projection.textBlockIDs);
    const QList<QUuid>& linked = *projection.linkedSourceBlockIDs;
    const bool pairedByID =
        std::any_of(ownIDs.cbegin(), ownIDs.cend(), [&](const QUuid& id) { return linked.contains(id); });
    // A projection made before its lines carried the source's ids follows by position.
    QList<QUuid> followed = pairedByID ? QList<QUuid>{} : linked.mid(0, ownLines.size());
    while (followed.size() < ownLines.size()) {
        const QUuid ownID = followed.size() < ownIDs.size() ? ownIDs[followed.size()] : QUuid();
        const bool taken = ownID.isNull() || followed.contains(ownID)
                           || (sourceIDs.contains(ownID) && !(pairedByID && linked.contains(ownID)));
        followed << (taken ? QUuid::createUuid() : ownID);
    }

    QStringList sourceLines = sourceDocument.lines();
    QList<WritingBlockKind> sourceKinds = sourceDocument.blockKinds;
    const qsizetype count = last - first + 1;
    sourceLines.remove(first, std::min(count, sourceLines.size() - first));
    sourceKinds.remove(first, std::min(count, sourceKinds.size() - first));
    sourceIDs.remove(first, std::min(count, sourceIDs.size() - first));
    for (qsizetype i = 0; i < ownLines.size(); ++i) {
        sourceLines.insert(first + i, ownLines[i]);
        sourceKinds.insert(std::min(first + i, sourceKinds.size()), kinds[i]);
        sourceIDs.insert(std::min(first + i, sourceIDs.size()), followed[i]);
    }
    WritingDocument rebuilt{sourceLines.join(u'\n'), sourceKinds};
    rebuilt.reconcileLineCount();

    QList<VelmCard> updated = m_store.cards();
    updated[sourceIndex].body = rebuilt.encodeMarkdown();
    updated[sourceIndex].textBlockIDs = sourceIDs;
    updated[index].linkedSourceBlockIDs = followed;
    updated[index].linkedSourceBlockKinds = kinds;
    updated[index].linkedSourceIsMissing = false;
    m_store.setCards(updated);
    m_store.library().textCardFiles().scheduleTextFileWrite(m_store.cards().at(sourceIndex));
    syncLinkedProjections(sourceID);
}

void VelmStore_Projections::projectTextBlocks(const QUuid& sourceCardID, const QList<QUuid>& blockIDs, QPointF at,
                                              bool independent)
{
    if (blockIDs.isEmpty())
        return;
    QList<VelmCard> cards = m_store.cards();
    const VelmCard* found = findTextCard(cards, sourceCardID);
    if (!found)
        return;
    const VelmCard source = *found;
    const qsizetype sourceIndex = found - cards.constData();
    const WritingDocument document = WritingDocument::decode(source.body);
    const QList<QUuid> sourceIDs = document.reconciledBlockIDs(source.textBlockIDs);
    cards[sourceIndex].textBlockIDs = sourceIDs;
    m_store.setCards(cards);

    QList<qsizetype> positions = positionsOf(blockIDs, sourceIDs);
    std::sort(positions.begin(), positions.end());
    if (positions.size() < blockIDs.size() || !isOneRun(positions))
        return;
    const qsizetype first = positions.first();
    const qsizetype last = positions.last();

    if (!independent && source.linkedSourceCardID && source.linkedSourceBlockIDs
        && last < source.linkedSourceBlockIDs->size()) {
        // A projection of a projection follows the first source.
        return projectTextBlocks(*source.linkedSourceCardID, source.linkedSourceBlockIDs->mid(first, last - first + 1),
                                 at, false);
    }
    const QStringList lines = document.lines();
    if (last >= lines.size() || last >= document.blockKinds.size())
        return;
    const QString body = WritingDocument{lines.mid(first, last - first + 1).join(u'\n'),
                                         document.blockKinds.mid(first, last - first + 1)}
                             .encodeMarkdown();
    if (independent) {
        const QUuid id = m_store.appendTextCard(body, at, std::nullopt, std::nullopt);
        m_store.setSelectedID(id);
        return;
    }
    VelmCard card{.kind = CardKind::text,
                  .title = {},
                  .body = body,
                  .source = L("来自：%@", VelmStore_TextCardFiles::textCardDisplayName(source)),
                  .x = at.x(),
                  .y = at.y(),
                  .width = 320,
                  .height = projectionHeight(last - first + 1),
                  .boardID = m_store.activeBoardID()};
    card.textBlockIDs = VelmStore_CardText::reconciledIDs(body, sourceIDs.mid(first, last - first + 1));
    card.linkedSourceCardID = sourceCardID;
    card.linkedSourceBlockIDs = sourceIDs.mid(first, last - first + 1);
    card.linkedSourceBlockKinds = document.blockKinds.mid(first, last - first + 1);
    card.linkedSourceIsMissing = false;
    m_store.appendUserCard(card, L("投到画布"), true);
    m_store.setSelectedID(card.id);
}

std::optional<QString> VelmStore_Projections::cutLoose(VelmCard& card)
{
    card.linkedSourceCardID.reset();
    card.linkedSourceBlockIDs.reset();
    card.linkedSourceBlockKinds.reset();
    card.linkedSourceIsMissing.reset();
    card.source.clear();
    if (card.filePath)
        return std::nullopt;
    // The card's own canvas: a projection can be cut loose while another canvas is on screen.
    const auto folder = m_store.library().canvasFolders().boardFolderURL(card.boardID);
    if (!folder)
        return std::nullopt;
    const QString name = FileWorkspaceSupport::safeFilename(VelmStore_TextCardFiles::textCardDisplayName(card),
                                                            L("文字副本"))
                         + QStringLiteral(".md");
    const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
    if (!FileWorkspaceSupport::writeAtomically(path, TodoCardMarker::file(card.body, card.face == QStringLiteral("todo")).toUtf8()))
        return std::nullopt;
    card.filePath = path;
    return path;
}

void VelmStore_Projections::detachLinkedCard(const QUuid& id)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0 || !m_store.cards().at(index).linkedSourceCardID)
        return;
    VelmCard copy = m_store.cards().at(index);
    const std::optional<QString> managed = cutLoose(copy);
    m_store.duplication().replaceCard(copy, L("不再跟着原卡片"), managed, false);
}

}  // namespace tivorel
