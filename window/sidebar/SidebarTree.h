#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// The section a canvas row sits in.
enum class SidebarRowPlace { list, favourite };

// One canvas as the sidebar shows it; whoever builds the sidebar fills these from the store.
struct SidebarCanvas
{
    QUuid id;
    QString name;
    QString mark;  // an emoji chosen as the canvas's icon, empty for the plain dot
    bool hasCanvasCard = false;  // a card somewhere opens this canvas
    QList<SidebarCanvas> children;  // in display order; their own children are never shown
    bool onPhone = false;  // kept on the phone too
    // Written out: a defaulted one cannot compare the list of its own type.
    bool operator==(const SidebarCanvas& other) const;
};

// Everything the sidebar shows of the store. The sidebar is laid out again only when this
// or its own state changes, so store changes it does not show cost nothing.
struct SidebarContent
{
    QString defaultBoardName;
    QString defaultMark;
    std::optional<QUuid> activeBoardID;
    QList<SidebarCanvas> pinned;  // top-level favourites, in display order
    QList<SidebarCanvas> roots;   // the other top-level canvases, in display order
    std::optional<QString> libraryPath;  // none while no library folder is chosen
    bool saysWhereTheLibraryIs = false;
    bool operator==(const SidebarContent&) const = default;
};

// The sidebar's own state: what is expanded.
struct SidebarExpansion
{
    QSet<QUuid> boards;
    bool favourites = true;
    bool canvases = true;
    bool operator==(const SidebarExpansion&) const = default;
};

// One line of the canvas list, top to bottom.
struct SidebarRow
{
    enum class Kind { canvas, favouritesHeader, canvasesHeader, newCanvas };
    Kind kind = Kind::canvas;
    std::optional<QUuid> id;  // none: the default canvas
    QString name;
    QString mark;
    int depth = 0;
    bool hasChildren = false;
    bool hasCanvasCard = false;
    SidebarRowPlace place = SidebarRowPlace::list;
    bool onPhone = false;

    // "default" for the default canvas, else the canvas id in upper case.
    QString key() const;
    bool operator==(const SidebarRow&) const = default;
};

QString sidebarRowKey(const std::optional<QUuid>& id);
// The canvas id a row key names; none for "default" and for any text that is no canvas id.
std::optional<QUuid> canvasIDFromRowKey(const QString& key);

// The rows of the canvas list: the default canvas, the favourites under their header while
// there are any, then the canvases header with the other canvases and the new-canvas row.
// Children follow their expanded parent one level deep.
QList<SidebarRow> sidebarRows(const SidebarContent& content, const SidebarExpansion& expansion);

// Where a canvas dragged over a row lands, from the pointer's height in the 30-point row.
enum class BoardDropPlacement { before, nest, after };
BoardDropPlacement boardDropPlacement(double y, bool canNest);

}  // namespace tivorel
