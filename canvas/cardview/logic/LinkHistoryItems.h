#pragma once

#include "platform/Timestamp.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QString>

class QMenu;

namespace tivorel {

// One entry of a link card's history menu, as data, so the menu's rules hold without a
// window: which visits show, how they read, which one is ticked.
struct LinkHistoryItem
{
    enum class Action { separator, navigate, setHome, copyAddress, clearHistory };
    Action action = Action::separator;
    QString title;
    QString symbol;
    bool checked = false;
    QString address;  // where a navigate item goes

    bool operator==(const LinkHistoryItem&) const = default;
};

// The history menu of a link card: the home page, the visits that are not the home page
// (newest last, as stored), then making the current page home, copying it and clearing.
QList<LinkHistoryItem> linkHistoryItems(const VelmCard& card, Timestamp now);

// The time since a visit in a few words: "5 分钟前".
QString shortTimeAgo(double seconds);

}  // namespace tivorel
