#pragma once

#include <QString>

#include <optional>

namespace tivorel {

class VelmStore;

// Brings a new store from empty to ready, once: places the data folder, makes the services,
// reads every file the store owns, seeds a new library, runs the migrations, saves what
// start-up changed and, with event monitors, connects the store to the library folder and
// the system. The persistence guard stays set until everything is loaded, seeded and
// migrated, so no half-built state is ever saved.
class VelmStore_Startup final
{
public:
    // What the sequence found; kept for the app's logs and for tests.
    struct Facts
    {
        bool hadCardsFile = false;
        bool loaded = false;
        bool firstRun = false;
        bool seededSimpleFirstRun = false;
        bool savedCards = false;
        bool savedBoards = false;
    };

    // The data folder: the given one, else the app's default data folder.
    static QString dataFolderFor(const std::optional<QString>& storageBaseURL);
    // The user default "simpleFirstRun": true unless it holds the Boolean false.
    static bool simpleFirstRun(const VelmStore& store);

    static Facts run(VelmStore& store, const std::optional<QString>& libraryRoot, bool installEventMonitors,
                     bool storageGiven);
};

}  // namespace tivorel
