#pragma once

namespace tivorel {

// The application object: chooses the storage folder, keeps one instance per folder,
// builds the main window and runs the event loop.
class TivorelApp final
{
public:
    static int run(int argc, char** argv);
};

}  // namespace tivorel
