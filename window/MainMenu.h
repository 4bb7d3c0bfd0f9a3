#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QMainWindow;
class QMenu;

namespace tivorel {

// One item of the menu bar as the app describes it. Titles and enabled states are asked for
// each time the menu opens, so they always follow the current state; a shortcut asks again
// before it acts, so a command that is not available does nothing. A command waiting for a
// feature stays disabled throughout.
struct MenuEntry
{
    QString objectName;
    std::function<QString()> title;
    QKeySequence shortcut;
    std::function<bool()> enabled;  // absent: always enabled
    std::function<void()> action;
    // A submenu of items made when it opens: titles and what choosing each does.
    std::function<QList<std::pair<QString, std::function<void()>>>()> submenu;
    bool separator = false;
    // The feature the command waits for, as the list of waiting hooks names it. While it is set
    // the command is shown disabled, its shortcut included, and never runs.
    QString waitsFor;

    static MenuEntry separatorLine() { return MenuEntry{.separator = true}; }
};

struct MenuSpec
{
    QString objectName;
    std::function<QString()> title;
    QList<MenuEntry> entries;
};

// Builds the window's menu bar from the app's description; it holds no state of its own.
class MainMenu final
{
public:
    static void install(QMainWindow& window, const QList<MenuSpec>& menus);
    // Gives the menu bar's menus their titles again, at once: the interface language changed.
    // The items inside take theirs as each menu opens.
    static void retitle(QMainWindow& window, const QList<MenuSpec>& menus);

private:
    static void fill(QMenu& menu, const QList<MenuEntry>& entries);
};

}  // namespace tivorel
