#include "canvas/cardview/logic/CompactLineMarkers.h"

namespace tivorel {

QStringList compactLineMarkers(const QList<WritingBlockKind>& kinds)
{
    using Type = WritingBlockKind::Type;
    QStringList markers;
    markers.reserve(kinds.size());
    int number = 0;
    for (const WritingBlockKind& kind : kinds) {
        // A numbered list counts from 1 again after any other line, as its Markdown reads.
        number = kind.is(Type::numberedList) ? number + 1 : 0;
        switch (kind.type) {
        case Type::bulletedList:
            markers.append(QStringLiteral("•"));
            break;
        case Type::numberedList:
            markers.append(QString::number(number) + u'.');
            break;
        case Type::todo:
            markers.append(kind.checked ? QStringLiteral("☑") : QStringLiteral("☐"));
            break;
        case Type::quote:
        case Type::callout:
            markers.append(QStringLiteral("▍"));
            break;
        case Type::heading:
            markers.append(u'H' + QString::number(kind.level));
            break;
        case Type::code:
            markers.append(QStringLiteral("‹›"));
            break;
        default:
            markers.append(QString());
            break;
        }
    }
    return markers;
}

}  // namespace tivorel
