#pragma once

#include "window/MainMenu.h"

#include <QList>

#include <functional>

namespace tivorel {

class VelmStore;

// The app's menu bar as commands on the store: File, Edit, View, the Cards menu and Help.
// A command whose feature the app does not have yet is shown disabled for as long as
// app/WaitingHooks.h lists it ("MenuCommands::" and its object name). The store is held
// weakly; once it is gone every command does nothing.
QList<MenuSpec> menuCommands(VelmStore& store, std::function<void()> quit);

}  // namespace tivorel
