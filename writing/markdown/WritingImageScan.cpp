#include "writing/markdown/WritingImageScan.h"

#include "writing/document/WritingText.h"

#include <QRegularExpression>

namespace tivorel {

namespace {

using WritingText::trimmedSpacesAndTabs;

}  // namespace

QList<WritingImageScan::Block> WritingImageScan::blocks(const QStringList& lines, const std::optional<QList<WritingBlockKind>>& kinds)
{
    static const QRegularExpression image(QStringLiteral("^!\\[([^\\]]*)\\]\\(([^()\\s]+)\\)$"));
    QList<Block> result;
    if (!image.isValid())
        return result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.size() < 5 || !line.startsWith(u"!["))
            continue;
        if (kinds && i < kinds->size()) {
            const WritingBlockKind& kind = kinds->at(i);
            if (kind.is(WritingBlockKind::Type::code) || kind.is(WritingBlockKind::Type::table))
                continue;
        }
        const auto match = image.match(trimmedSpacesAndTabs(line));
        if (match.hasMatch())
            result.append({int(i), match.captured(1), match.captured(2)});
    }
    return result;
}

}  // namespace tivorel
