#pragma once

#include "window/sidebar/SidebarHoverPreview.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

// What the sidebar asks for; whoever builds it connects each to the store. An absent canvas
// id stands for the default canvas.
struct SidebarActions
{
    std::function<void(const std::optional<QUuid>& id)> open;
    // Makes a canvas (under `parent`, or at the top level) that then waits for its name.
    std::function<void(const std::optional<QUuid>& parent)> addBoard;
    std::function<void(const std::optional<QUuid>& id, const QString& name)> rename;
    std::function<void(const QUuid& id, const std::optional<QUuid>& parent)> moveBoard;
    std::function<void(const QUuid& id, const QUuid& target, bool placeAfter)> reorderBoard;
    std::function<void(const QUuid& id, bool pinned)> setPinned;
    std::function<void(const QUuid& id)> deleteBoard;
    std::function<void(const std::optional<QUuid>& id)> showFolder;
    // An emoji as the canvas's icon, none to take the icon away.
    std::function<void(const std::optional<QUuid>& id, const std::optional<QString>& emoji)> setMark;
    // Brings the parent canvas on screen with the card that opens this child canvas.
    std::function<void(const QUuid& id)> showOnCanvasAbove;
    std::function<void()> sortByRecent;
    std::function<void()> sortByNewest;
    // Files or pictures dropped on a row go into that canvas; the answer says whether taken.
    std::function<bool(const std::optional<QUuid>& id, const QList<QUrl>& urls)> dropFiles;
    std::function<void()> chooseLibraryFolder;
    // What a row's name says when the pointer rests on it: the name, and how many cards the
    // canvas holds and when it last changed. Asked for only then, since it reads every card.
    std::function<QString(const std::optional<QUuid>& id, const QString& name)> rowTooltip;
    // What the hover preview shows of a canvas; none for a canvas that cannot be shown.
    std::function<std::optional<SidebarCanvasPreview>(const QUuid& id)> canvasPreview;
};

}  // namespace tivorel
