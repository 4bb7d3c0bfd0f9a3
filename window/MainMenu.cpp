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
            QObject::connect(action, &QAction::triggered, &menu, [enabled = entry.enabled, run = entry.action] {
                if ((!enabled || enabled()) && run)
                    run();
            });
        }
        action->setObjectName(entry.objectName);
        action->setEnabled(!entry.enabled || entry.enabled());
        refreshed.append({action, entry});
    }
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [refreshed] {
        for (const auto& [action, entry] : refreshed) {
            action->setText(entry.title());
            action->setEnabled(!entry.enabled || entry.enabled());
        }
    });
    // A disabled action ignores its shortcut; between showings every shortcut stays live and
    // the command asks for itself whether it can run.
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [refreshed] {
        for (const auto& [action, entry] : refreshed) {
            if (!action->shortcut().isEmpty())
                action->setEnabled(true);
        }
    });
}

}  // namespace tivorel
