#include "writing/markdown/WritingTableScan.h"

namespace tivorel {

QList<WritingTableScan::Block> WritingTableScan::blocks(const QStringList& lines, const QList<WritingBlockKind>& kinds)
{
    const auto isCode = [&](qsizetype i) { return i < kinds.size() && kinds[i].is(WritingBlockKind::Type::code); };
    QList<Block> result;
    qsizetype i = 0;
    while (i + 1 < lines.size()) {
        if (isCode(i) || !MarkdownTable::isRow(lines[i]) || !MarkdownTable::isDelimiterLine(lines[i + 1])) {
            ++i;
            continue;
        }
        qsizetype last = i + 1;
        while (last + 1 < lines.size() && MarkdownTable::isRow(lines[last + 1]) && !isCode(last + 1))
            ++last;
        const auto table = MarkdownTable::parse(lines.mid(i, last - i + 1));
        if (table)
            result.append({int(i), int(last), *table});
        i = last + 1;
    }
    return result;
}

}  // namespace tivorel
