#include "canvas/cardview/logic/ToDoLedNote.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/TextCardPreview.h"
#include "store/content/CardTextMeasures.h"
#include "writing/document/WritingDocument.h"

#include <QStringList>

namespace tivorel::ToDoLedNote {

QList<Item> items(const QString& body)
{
    const QString text = TextCardPreview::cappedUtf8(body, TextCardPreview::longestBody);
    const WritingDocument document = WritingDocument::decode(text);
    const QStringList lines = document.lines();
    const QStringList source = text.split(u'\n');
    const QList<qsizetype> from = CardTextMeasures::blockLineIndices(text);
    QList<Item> found;
    for (qsizetype i = 0; i < lines.size() && i < document.blockKinds.size(); ++i) {
        const WritingBlockKind& kind = document.blockKinds.at(i);
        if (!kind.is(WritingBlockKind::Type::todo))
            continue;
        const qsizetype at = i < from.size() ? from.at(i) : -1;
        const QString sourceLine = at >= 0 && at < source.size() ? source.at(at) : QString();
        found.append({CardTextMeasures::withoutIndent(lines.at(i)), kind.checked,
                      CardTextMeasures::indentWidth(sourceLine)});
    }
    return found;
}

std::optional<int> count(const QString& body)
{
    const TextCardPreview preview = TextCardPreview::make(body, 1, false);
    if (preview.lines.isEmpty())
        return std::nullopt;
    const TextCardPreview::Line& first = preview.lines.first();
    if (first.role != TextCardPreview::Role::item || (first.marker != u"☐" && first.marker != u"☑"))
        return std::nullopt;
    int open = 0;
    for (const Item& item : items(body))
        open += item.checked ? 0 : 1;
    return open;
}

QString shortened(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= 18)
        return trimmed;
    return trimmed.left(17) + QStringLiteral("…");
}

std::optional<QString> name(const QString& body)
{
    if (!count(body))
        return std::nullopt;
    const QList<Item> all = items(body);
    QList<Item> open;
    for (const Item& item : all) {
        if (!item.checked)
            open.append(item);
    }
    const bool done = open.isEmpty();
    const QList<Item>& listed = done ? all : open;
    const QString first = listed.isEmpty() ? QString() : shortened(listed.first().text);
    const QString shown = first.isEmpty() ? L(QStringLiteral("待办")) : first;
    if (done) {
        if (all.size() == 1)
            return L(QStringLiteral("%@（已完成）"), shown);
        return L(QStringLiteral("%@ 等 %d 项（已完成）"), shown, int(all.size()));
    }
    if (open.size() == 1)
        return shown;
    return L(QStringLiteral("%@ 等 %d 项"), shown, int(open.size()));
}

}  // namespace tivorel::ToDoLedNote
