#include "window/sidebar/SidebarTree.h"

namespace tivorel {

QString sidebarRowKey(const std::optional<QUuid>& id)
{
    return id ? id->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("default");
}

std::optional<QUuid> canvasIDFromRowKey(const QString& key)
{
    const QUuid id = QUuid::fromString(key.trimmed());
    if (id.isNull())
        return std::nullopt;
    return id;
}

bool SidebarCanvas::operator==(const SidebarCanvas& other) const
{
    if (id != other.id || name != other.name || mark != other.mark || hasCanvasCard != other.hasCanvasCard
        || onPhone != other.onPhone || children.size() != other.children.size())
        return false;
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (!(children[i] == other.children[i]))
            return false;
    }
    return true;
}

QString SidebarRow::key() const { return sidebarRowKey(id); }

namespace {

void appendWithChildren(QList<SidebarRow>& rows, const SidebarCanvas& canvas, SidebarRowPlace place,
                        const QSet<QUuid>& expanded)
{
    rows << SidebarRow{SidebarRow::Kind::canvas, canvas.id, canvas.name, canvas.mark, 0, !canvas.children.isEmpty(),
                       canvas.hasCanvasCard, place, canvas.onPhone};
    if (!expanded.contains(canvas.id))
        return;
    for (const SidebarCanvas& child : canvas.children)
        rows << SidebarRow{SidebarRow::Kind::canvas, child.id, child.name, child.mark, 1, false, child.hasCanvasCard, place,
                           child.onPhone};
}

}  // namespace

QList<SidebarRow> sidebarRows(const SidebarContent& content, const SidebarExpansion& expansion)
{
    QList<SidebarRow> rows;
    rows << SidebarRow{SidebarRow::Kind::canvas, std::nullopt, content.defaultBoardName, content.defaultMark};
    if (!content.pinned.isEmpty()) {
        rows << SidebarRow{SidebarRow::Kind::favouritesHeader};
        if (expansion.favourites) {
            for (const SidebarCanvas& canvas : content.pinned)
                appendWithChildren(rows, canvas, SidebarRowPlace::favourite, expansion.boards);
        }
    }
    rows << SidebarRow{SidebarRow::Kind::canvasesHeader};
    if (expansion.canvases) {
        for (const SidebarCanvas& canvas : content.roots)
            appendWithChildren(rows, canvas, SidebarRowPlace::list, expansion.boards);
        rows << SidebarRow{SidebarRow::Kind::newCanvas};
    }
    return rows;
}

BoardDropPlacement boardDropPlacement(double y, bool canNest)
{
    if (y < 10)
        return BoardDropPlacement::before;
    if (y > 24)
        return BoardDropPlacement::after;
    return canNest ? BoardDropPlacement::nest : BoardDropPlacement::after;
}

}  // namespace tivorel
