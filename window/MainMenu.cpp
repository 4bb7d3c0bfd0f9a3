#include "window/MainMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tivorel {

void MainMenu::install(QMainWindow& window, const QList<MenuSpec>& menus)
{
    QMenuBar* bar = window.menuBar();
    bar->clear();
    for (const MenuSpec& spec : menus) {
        QMenu* menu = bar->addMenu(spec.title());
        menu->setObjectName(spec.objectName);
        fill(*menu, spec.entries);
        // Titles follow the interface language, which can change while the app runs.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, title = spec.title] { menu->setTitle(title()); });
    }
}

void MainMenu::retitle(QMainWindow& window, const QList<MenuSpec>& menus)
{
    QMenuBar* bar = window.menuBar();
    for (const MenuSpec& spec : menus) {
        if (QMenu* menu = bar->findChild<QMenu*>(spec.objectName, Qt::FindDirectChildrenOnly))
            menu->setTitle(spec.title());
    }
}

namespace {

bool canRun(const MenuEntry& entry)
{
    return entry.waitsFor.isEmpty() && (!entry.enabled || entry.enabled());
}

// While the menu is closed, a command with a shortcut stays enabled so its shortcut works, and
// asks for itself whether it can run.
bool liveBetweenShowings(const MenuEntry& entry)
{
    return entry.waitsFor.isEmpty() && (!entry.shortcut.isEmpty() || canRun(entry));
}

}  // namespace

void MainMenu::fill(QMenu& menu, const QList<MenuEntry>& entries)
{
    QList<std::pair<QAction*, MenuEntry>> refreshed;
    for (const MenuEntry& entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (entry.submenu) {
            QMenu* sub = menu.addMenu(entry.title());
            sub->setObjectName(entry.objectName);
            action = sub->menuAction();
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, items = entry.submenu] {
                sub->clear();
                for (const auto& [title, run] : items()) {
                    QAction* item = sub->addAction(title);
                    QObject::connect(item, &QAction::triggered, sub, run);
                }
            });
        } else {
            action = menu.addAction(entry.title());
            action->setShortcut(entry.shortcut);
            QObject::connect(action, &QAction::triggered, &menu, [entry] {
                if (canRun(entry) && entry.action)
                    entry.action();
            });
        }
        action->setObjectName(entry.objectName);
        // The menu is not showing yet: as between showings, a shortcut is live from the start.
        action->setEnabled(liveBetweenShowings(entry));
        refreshed.append({action, entry});
    }
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [refreshed] {
        for (const auto& [action, entry] : refreshed) {
            action->setText(entry.title());
            action->setEnabled(canRun(entry));
        }
    });
    // A disabled action ignores its shortcut; between showings every shortcut stays live and
    // the command asks for itself whether it can run. A command waiting for a feature stays
    // disabled, so its shortcut is not live either.
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [refreshed] {
        for (const auto& [action, entry] : refreshed)
            action->setEnabled(liveBetweenShowings(entry));
    });
}

}  // namespace tivorel
