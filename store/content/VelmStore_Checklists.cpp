#include "store/content/VelmStore_Checklists.h"

#include "app/Localization.h"
#include "relations/CardProperties.h"
#include "store/content/CardContentHost.h"
#include "store/content/CardTextMeasures.h"
#include "store/content/VelmStore_CardProperties.h"
#include "store/content/VelmStore_CardText.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "writing/document/WritingDocument.h"

#include <QRegularExpression>

namespace tivorel {

namespace {

const QString todoFace = QStringLiteral("todo");

QString leadingIndent(const QString& line)
{
    return line.left(line.size() - CardTextMeasures::withoutIndent(line).size());
}

QString tickName(bool checked)
{
    return checked ? L("勾选待办") : L("取消勾选");
}

}  // namespace

VelmStore_Checklists::VelmStore_Checklists(CardContentHost& store)
    : m_store(store)
{
}

QStringList VelmStore_Checklists::markdownLines(const QString& body)
{
    const QStringList lines = body.split(u'\n');
    QStringList result;
    for (qsizetype n : CardTextMeasures::blockLineIndices(body))
        result << (n < lines.size() ? lines[n] : QString());
    return result;
}

std::optional<QString> VelmStore_Checklists::flippingCheckbox(const QString& line, bool checked)
{
    const QString indent = leadingIndent(line);
    QString rest = line.mid(indent.size());
    if (!rest.startsWith(QStringLiteral("- [ ] ")) && !rest.startsWith(QStringLiteral("- [x] "))
        && !rest.startsWith(QStringLiteral("- [X] ")))
        return std::nullopt;
    rest[3] = checked ? u'x' : u' ';
    return indent + rest;
}

QString VelmStore_Checklists::todoWords(const QString& words)
{
    static const QRegularExpression newline(QStringLiteral("\\r\\n|[\\n\\r\\x{0085}\\x{2028}\\x{2029}\\x0B\\x0C]"));
    return words.split(newline).join(u' ').trimmed();
}

QList<CardTodo> VelmStore_Checklists::todos(const QUuid& cardID)
{
    const VelmCard* card = findTextCard(m_store.cards(), cardID);
    if (!card)
        return {};
    const QString body = card->body;
    const WritingDocument document = WritingDocument::decode(body);
    const QList<QUuid> ids = document.reconciledBlockIDs(card->textBlockIDs);
    if (card->textBlockIDs != ids) {
        QList<VelmCard> cards = m_store.cards();
        cards[indexOfCard(cards, cardID)].textBlockIDs = ids;
        m_store.setCards(cards);
    }
    const QStringList raw = markdownLines(body);
    const QStringList lines = document.lines();
    QList<CardTodo> items;
    for (qsizetype j = 0; j < document.blockKinds.size(); ++j) {
        const WritingBlockKind& kind = document.blockKinds[j];
        if (!kind.is(WritingBlockKind::Type::todo) || j >= ids.size() || j >= lines.size())
            continue;
        items << CardTodo{ids[j], CardTextMeasures::withoutIndent(lines[j]), kind.checked,
                          j < raw.size() ? CardTextMeasures::indentWidth(raw[j]) : 0};
    }
    return items;
}

QList<CardTodo> VelmStore_Checklists::subtasks(const QUuid& todoBlockID, const QUuid& cardID)
{
    const QList<CardTodo> items = todos(cardID);
    qsizetype k = 0;
    while (k < items.size() && items[k].blockID != todoBlockID)
        ++k;
    QList<CardTodo> result;
    for (qsizetype i = k + 1; i < items.size() && items[i].indent > items[k].indent; ++i)
        result << items[i];
    return result;
}

std::optional<VelmStore_Checklists::Located> VelmStore_Checklists::locate(const QUuid& cardID, const QUuid& blockID,
                                                                          const QString& shownText) const
{
    const VelmCard* card = findTextCard(m_store.cards(), cardID);
    if (!card)
        return std::nullopt;
    const WritingDocument document = WritingDocument::decode(card->body);
    Located located{-1, document.reconciledBlockIDs(card->textBlockIDs), document.lines()};
    const qsizetype i = located.ids.indexOf(blockID);
    if (i < 0 || i >= located.documentLines.size() || i >= document.blockKinds.size())
        return std::nullopt;
    if (!document.blockKinds[i].is(WritingBlockKind::Type::todo))
        return std::nullopt;
    if (CardTextMeasures::withoutIndent(located.documentLines[i]) != shownText)
        return std::nullopt;
    located.index = i;
    return located;
}

void VelmStore_Checklists::restoreBody(const QUuid& cardID, const QString& body, const QList<QUuid>& ids,
                                       const QString& actionName)
{
    const VelmCard* card = findTextCard(m_store.cards(), cardID);
    if (!card)
        return;
    const QString currentBody = card->body;
    const QList<QUuid> currentIDs = VelmStore_CardText::reconciledIDs(card->body, card->textBlockIDs);
    m_store.registerUndo(actionName, [this, cardID, currentBody, currentIDs, actionName] {
        restoreBody(cardID, currentBody, currentIDs, actionName);
    });
    m_store.cardText().updateTextDocument(cardID, body, ids, true);
}

TodoWrite VelmStore_Checklists::setTodo(const QUuid& cardID, const QUuid& blockID, bool checked,
                                        const QString& expectedText)
{
    const VelmCard* card = findTextCard(m_store.cards(), cardID);
    if (!card)
        return TodoWrite::cardChanged;
    if (blockID == cardID && todos(cardID).isEmpty()) {
        const auto status = CardProperties::status(findTextCard(m_store.cards(), cardID)->body);
        if (status) {
            if ((*status == u"done") == checked)
                return TodoWrite::unchanged;
            const bool changed = m_store.cardProperties().setCardProperties(
                cardID, checked ? QStringLiteral("done") : QStringLiteral("todo"), std::nullopt, tickName(checked));
            return changed ? TodoWrite::written : TodoWrite::unchanged;
        }
    }
    const auto located = locate(cardID, blockID, expectedText);
    if (!located)
        return TodoWrite::cardChanged;
    card = findTextCard(m_store.cards(), cardID);
    const WritingDocument document = WritingDocument::decode(card->body);
    if (document.blockKinds[located->index].checked == checked)
        return TodoWrite::unchanged;
    QStringList lines = card->body.split(u'\n');
    const QList<qsizetype> starts = CardTextMeasures::blockLineIndices(card->body);
    if (located->index >= starts.size() || starts[located->index] >= lines.size())
        return TodoWrite::cardChanged;
    const qsizetype n = starts[located->index];
    const auto flipped = flippingCheckbox(lines[n], checked);
    if (!flipped)
        return TodoWrite::cardChanged;
    lines[n] = *flipped;
    restoreBody(cardID, lines.join(u'\n'), located->ids, tickName(checked));
    followStatus(cardID);
    return TodoWrite::written;
}

void VelmStore_Checklists::followStatus(const QUuid& cardID)
{
    const VelmCard* card = findTextCard(m_store.cards(), cardID);
    const auto status = CardProperties::status(card ? card->body : QString());
    if (!status)
        return;
    const QList<CardTodo> items = todos(cardID);
    const bool allDone = !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const CardTodo& t) {
        return t.checked;
    });
    if (allDone && *status != u"done")
        m_store.cardProperties().setCardProperties(cardID, QStringLiteral("done"), std::nullopt);
    else if (!allDone && *status == u"done")
        m_store.cardProperties().setCardProperties(cardID, QStringLiteral("todo"), std::nullopt);
}

TodoWrite VelmStore_Checklists::addTodo(const QUuid& cardID, const std::optional<QUuid>& after,
                                        const std::optional<QString>& anchorText, const QString& words)
{
    const QString w = todoWords(words);
    if (w.isEmpty())
        return TodoWrite::unchanged;
    const VelmCard* card = findTextCard(m_store.cards(), cardID);
    if (!card)
        return TodoWrite::cardChanged;
    const QString body = card->body;
    QList<QUuid> ids = VelmStore_CardText::reconciledIDs(body, card->textBlockIDs);
    QStringList lines = body.split(u'\n');
    qsizetype at = lines.size();
    QString lead;
    if (after) {
        if (!anchorText)
            return TodoWrite::cardChanged;
        const auto located = locate(cardID, *after, *anchorText);
        if (!located)
            return TodoWrite::cardChanged;
        const QList<qsizetype> starts = CardTextMeasures::blockLineIndices(body);
        if (located->index >= starts.size() || starts[located->index] >= lines.size())
            return TodoWrite::cardChanged;
        lead = leadingIndent(lines[starts[located->index]]);
        at = starts[located->index] + 1;
        // The new line's id goes with it, so every other line keeps its own.
        ids.insert(std::min<qsizetype>(located->index + 1, ids.size()), QUuid::createUuid());
    } else {
        if (!lines.isEmpty() && lines.last().isEmpty())
            at = lines.size() - 1;
        const qsizetype documentLines = WritingDocument::decode(body).lineCount();
        const bool beforeFinalEmpty = at < lines.size();
        ids.insert(beforeFinalEmpty ? std::max<qsizetype>(documentLines - 1, 0) : ids.size(), QUuid::createUuid());
    }
    lines.insert(at, lead + QStringLiteral("- [ ] ") + w);
    m_store.cardText().replaceBody(cardID, lines.join(u'\n'), ids, L("添加待办"));
    return TodoWrite::written;
}

TodoWrite VelmStore_Checklists::deleteTodo(const QUuid& cardID, const QUuid& blockID, const QString& expectedText,
                                           const QStringList& expectedSubtasks)
{
    const auto located = locate(cardID, blockID, expectedText);
    if (!located)
        return TodoWrite::cardChanged;
    const QList<CardTodo> subs = subtasks(blockID, cardID);
    QStringList shown;
    for (const CardTodo& t : subs)
        shown << t.text;
    if (shown != expectedSubtasks)
        return TodoWrite::cardChanged;
    const VelmCard* card = findTextCard(m_store.cards(), cardID);
    const QString body = card->body;
    const QList<qsizetype> starts = CardTextMeasures::blockLineIndices(body);
    QStringList lines = body.split(u'\n');
    QList<QUuid> removedIDs{blockID};
    for (const CardTodo& t : subs)
        removedIDs << t.blockID;
    QList<qsizetype> lineNumbers;
    QList<QUuid> ids = located->ids;
    for (const QUuid& id : removedIDs) {
        const qsizetype index = ids.indexOf(id);
        if (index < 0 || index >= starts.size() || starts[index] >= lines.size())
            return TodoWrite::cardChanged;
        lineNumbers << starts[index];
    }
    std::sort(lineNumbers.begin(), lineNumbers.end(), std::greater<>());
    for (qsizetype n : lineNumbers)
        lines.removeAt(n);
    // Remove the ids with their lines, so the lines left keep theirs.
    for (const QUuid& id : removedIDs)
        ids.removeOne(id);
    m_store.cardText().replaceBody(cardID, lines.join(u'\n'), ids, L("删除待办"));
    return TodoWrite::written;
}

TodoWrite VelmStore_Checklists::moveBlock(const QUuid& cardID, qsizetype b, qsizetype g, const QString& expectedLine)
{
    const VelmCard* card = findTextCard(m_store.cards(), cardID);
    if (!card)
        return TodoWrite::cardChanged;
    const QString body = card->body;
    const WritingDocument document = WritingDocument::decode(body);
    const QStringList documentLines = document.lines();
    const qsizetype u = documentLines.size();
    if (b < 0 || b >= u || documentLines[b] != expectedLine)
        return TodoWrite::cardChanged;
    if (g < 0 || g == b || g == b + 1 || g > u)
        return TodoWrite::unchanged;
    const QList<QUuid> ids = document.reconciledBlockIDs(card->textBlockIDs);
    QStringList lines = body.split(u'\n');
    const QList<qsizetype> starts = CardTextMeasures::blockLineIndices(body);
    if (b >= starts.size() || starts[b] >= lines.size())
        return TodoWrite::cardChanged;
    const qsizetype s = starts[b];
    qsizetype d;
    // The block the moved one lands before; a move to the end stays above a closing empty
    // line, and so does its id.
    qsizetype target = g;
    if (g < u) {
        d = g < starts.size() ? starts[g] : lines.size();
    } else {
        const bool closingEmptyLine = !lines.isEmpty() && lines.last().isEmpty();
        d = closingEmptyLine ? lines.size() - 1 : lines.size();
        if (closingEmptyLine)
            target = u - 1;
    }
    const QString taken = lines.takeAt(s);
    if (s < d)
        --d;
    lines.insert(std::min(d, lines.size()), taken);
    QList<QUuid> moved = ids;
    if (b < moved.size()) {
        const QUuid id = moved.takeAt(b);
        moved.insert(std::min(b < target ? target - 1 : target, moved.size()), id);
    }
    restoreBody(cardID, lines.join(u'\n'), moved, L("移动内容块"));
    return TodoWrite::written;
}

bool VelmStore_Checklists::canBecomeTodoCard(const QUuid& cardID)
{
    const VelmCard* card = findTextCard(m_store.cards(), cardID);
    return card && card->face != todoFace && !todos(cardID).isEmpty();
}

void VelmStore_Checklists::setTodoFace(bool todo, const QUuid& cardID)
{
    const qsizetype index = indexOfCard(m_store.cards(), cardID);
    if (index < 0 || m_store.cards().at(index).kind != CardKind::text)
        return;
    const std::optional<QString> face = todo ? std::optional(todoFace) : std::nullopt;
    const std::optional<QString> earlier = m_store.cards().at(index).face;
    if ((!earlier && !todo) || (earlier == todoFace && todo))
        return;
    QList<VelmCard> cards = m_store.cards();
    cards[index].face = face;
    m_store.setCards(cards);
    m_store.library().textCardFiles().scheduleTextFileWrite(cards[index]);
    m_store.registerUndo(todo ? L("转成待办卡") : L("转成文字卡"), [this, cardID, earlier] {
        const qsizetype at = indexOfCard(m_store.cards(), cardID);
        if (at < 0)
            return;
        // Back through the same operation, so the undone change can be redone.
        if (!earlier || *earlier == todoFace) {
            setTodoFace(earlier.has_value(), cardID);
            return;
        }
        QList<VelmCard> restored = m_store.cards();
        restored[at].face = earlier;
        m_store.setCards(restored);
        m_store.library().textCardFiles().scheduleTextFileWrite(restored[at]);
    });
}

}  // namespace tivorel
