#pragma once

namespace tivorel {

class VelmStore;

// Keeps the store's picture folder tidy at start-up: page pictures older versions kept as PNG
// become JPEG, and page pictures no card names any more are deleted. Pasting onto the canvas
// needs no monitor of its own: the Edit menu's Paste holds Ctrl+V, and a text field or a web
// page in a card takes the key first.
class VelmStore_PreviewHousekeeping final
{
public:
    explicit VelmStore_PreviewHousekeeping(VelmStore& store);

    void migrateLegacyPreviewImages();
    // Skipped when the cards could not be read: every picture would look orphaned.
    void cleanupOrphanedPreviewFiles();

    // Whether the cards on disk could not be read this start (set by start-up).
    bool cardsWereUnreadable = false;

private:
    VelmStore& m_store;
};

}  // namespace tivorel
