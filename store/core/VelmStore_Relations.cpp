#include "store/core/VelmStore_Relations.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/core/GraphemeText.h"
#include "store/core/VelmStore.h"

#include "relations/ConnectionLines.h"
#include "store/library/VelmStore_Library.h"
#include "store/services/OutsideAIAccess.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace tivorel {

VelmStore_Relations::VelmStore_Relations(VelmStore& store)
    : m_store(store)
{
}

void VelmStore_Relations::replaceRelations(const QList<CardRelation>& relations, const QString& actionName)
{
    const QList<CardRelation> previous = m_store.relations();
    // setRelations writes relations.json and the connections mirror at once.
    m_store.setRelations(relations);
    m_store.registerUndo(actionName, [this, previous, actionName] { replaceRelations(previous, actionName); });
}

qsizetype VelmStore_Relations::indexOf(const QUuid& relationID) const
{
    const QList<CardRelation>& relations = m_store.relations();
    for (qsizetype i = 0; i < relations.size(); ++i) {
        if (relations.at(i).id == relationID)
            return i;
    }
    return -1;
}

std::optional<CardRelation> VelmStore_Relations::connect(const QUuid& a, const QUuid& b)
{
    if (a == b || !m_store.card(a) || !m_store.card(b))
        return std::nullopt;
    for (const CardRelation& relation : m_store.relations()) {
        if (relation.status != RelationStatus::confirmed)
            continue;
        const QUuid from = relation.source.cardID;
        const QUuid to = relation.target.cardID;
        if ((from == a && to == b) || (from == b && to == a))
            return relation;
    }
    CardRelation relation;
    relation.id = QUuid::createUuid();
    relation.source = RelationEndpoint{a, std::nullopt};
    relation.target = RelationEndpoint{b, std::nullopt};
    relation.origin = RelationOrigin::user;
    relation.status = RelationStatus::confirmed;
    relation.createdAt = Clock::now();
    relation.decidedAt = relation.createdAt;
    QList<CardRelation> relations = m_store.relations();
    relations.append(relation);
    replaceRelations(relations, L(QStringLiteral("连线")));
    return relation;
}

void VelmStore_Relations::setLabel(const std::optional<RelationLabel>& label, const QUuid& relationID)
{
    const qsizetype index = indexOf(relationID);
    if (index < 0 || m_store.relations().at(index).label == label)
        return;
    QList<CardRelation> relations = m_store.relations();
    relations[index].label = label;
    relations[index].decidedAt = Clock::now();
    replaceRelations(relations, L(QStringLiteral("改连线")));
}

void VelmStore_Relations::setNote(const std::optional<QString>& note, const QUuid& relationID)
{
    const qsizetype index = indexOf(relationID);
    if (index < 0)
        return;
    const QString text = GraphemeText::prefix(note.value_or(QString()).trimmed(), maxNoteLength);
    const std::optional<QString> current = m_store.relations().at(index).shownNote();
    std::optional<QString> changed;
    if (text.isEmpty()) {
        if (!current)
            return;
    } else {
        if (current == text)
            return;
        changed = text;
    }
    QList<CardRelation> relations = m_store.relations();
    relations[index].note = changed;
    relations[index].decidedAt = Clock::now();
    replaceRelations(relations, L(QStringLiteral("改连线说明")));
}

void VelmStore_Relations::removeRelation(const QUuid& relationID)
{
    if (indexOf(relationID) < 0)
        return;
    QList<CardRelation> kept;
    for (const CardRelation& relation : m_store.relations()) {
        if (relation.id != relationID)
            kept.append(relation);
    }
    replaceRelations(kept, L(QStringLiteral("删除连线")));
}

void VelmStore_Relations::decideProposal(const QUuid& relationID, RelationStatus status, const QString& actionName)
{
    const qsizetype index = indexOf(relationID);
    if (index < 0 || m_store.relations().at(index).status != RelationStatus::proposed)
        return;
    QList<CardRelation> relations = m_store.relations();
    relations[index].status = status;
    replaceRelations(relations, actionName);
}

void VelmStore_Relations::acceptAgentLink(const QUuid& relationID)
{
    decideProposal(relationID, RelationStatus::confirmed, L(QStringLiteral("接受连线")));
}

void VelmStore_Relations::declineAgentLink(const QUuid& relationID)
{
    decideProposal(relationID, RelationStatus::dismissed, L(QStringLiteral("不要这条连线")));
}

QList<CardRelation> VelmStore_Relations::relationsBetweenCardsOf(const std::optional<QUuid>& boardID,
                                                                 RelationStatus status,
                                                                 std::optional<RelationOrigin> origin) const
{
    QSet<QUuid> onCanvas;
    for (const VelmCard& card : m_store.cards()) {
        if (card.boardID == boardID)
            onCanvas.insert(card.id);
    }
    QList<CardRelation> result;
    for (const CardRelation& relation : m_store.relations()) {
        if (relation.status != status || (origin && relation.origin != *origin))
            continue;
        if (onCanvas.contains(relation.source.cardID) && onCanvas.contains(relation.target.cardID))
            result.append(relation);
    }
    return result;
}

QList<CardRelation> VelmStore_Relations::relations(const std::optional<QUuid>& boardID) const
{
    return relationsBetweenCardsOf(boardID, RelationStatus::confirmed, std::nullopt);
}

QList<CardRelation> VelmStore_Relations::proposedRelations(const std::optional<QUuid>& boardID) const
{
    return relationsBetweenCardsOf(boardID, RelationStatus::proposed, RelationOrigin::agent);
}

bool VelmStore_Relations::linesAlwaysShown(const std::optional<QUuid>& boardID) const
{
    if (!boardID)
        return false;
    for (const VelmBoard& board : m_store.boards()) {
        if (board.id == *boardID)
            return board.linesAlwaysShown.value_or(false);
    }
    return false;
}

void VelmStore_Relations::setLinesAlwaysShown(bool shown, const std::optional<QUuid>& boardID)
{
    if (!boardID)
        return;
    QList<VelmBoard> boards = m_store.boards();
    for (VelmBoard& board : boards) {
        if (board.id != *boardID)
            continue;
        if (board.linesAlwaysShown.value_or(false) == shown)
            return;
        board.linesAlwaysShown = shown;
        // Assigning the canvas list writes boards.json unless start-up is restoring.
        m_store.setBoards(boards);
        return;
    }
}

// Outside agents see the cards as files but not the lines between them; while the library is
// connected to them, they get a mirror of the relations. Failures leave the previous mirror
// and are not reported: the app never reads the file.
void VelmStore::writeConnectionMirror()
{
    const OutsideAIAccess* outsideAI = m_library->outsideAI();
    if (!outsideAI || !outsideAI->isConnected() || isRestoringPersistence())
        return;
    const std::optional<QString> root = m_library->libraryRoot();
    if (!root || root->isEmpty())
        return;
    const QByteArray bytes = ConnectionLines::mirror(ConnectionLines::lines(m_relations, m_cards, *root));
    const QDir folder(QDir(*root).filePath(QString::fromLatin1(ConnectionLines::kFolderName)));
    const QString path = folder.filePath(QString::fromLatin1(ConnectionLines::kFileName));
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
        return;
    current.close();
    folder.mkpath(QStringLiteral("."));
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        out.commit();
}

}  // namespace tivorel
