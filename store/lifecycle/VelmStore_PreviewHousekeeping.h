#pragma once

#include <functional>

namespace tivorel {

class VelmStore;

// Keeps the store's picture folder tidy at start-up: page pictures older versions kept as PNG
// become JPEG, and page pictures no card names any more are deleted. Also installs the paste
// monitor, which the views provide.
class VelmStore_PreviewHousekeeping final
{
public:
    explicit VelmStore_PreviewHousekeeping(VelmStore& store);

    void migrateLegacyPreviewImages();
    // Skipped when the cards could not be read: every picture would look orphaned.
    void cleanupOrphanedPreviewFiles();
    void installPasteMonitor();

    // Set by the app: installs the key monitor that intercepts paste in the app's windows.
    std::function<void()> pasteMonitorInstaller;
    // Whether the cards on disk could not be read this start (set by start-up).
    bool cardsWereUnreadable = false;

private:
    VelmStore& m_store;
    bool m_pasteMonitorInstalled = false;
};

}  // namespace tivorel
