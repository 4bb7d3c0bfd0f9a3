#pragma once

class QClipboard;

namespace tivorel {

// The pasteboard the note editor copies to and reads from: the system clipboard, taken once.
struct WritingPasteboard {
    static QClipboard* current();
};

}  // namespace tivorel
