#pragma once

#include <QKeySequence>
#include <QString>

namespace tivorel {

// A key combination as this desktop writes it for a person: "Ctrl+V", "Ctrl+Alt+P",
// "Ctrl+Shift+Z". Texts that name a key build it with this, never with another system's
// symbols.
QString shownKeys(const QKeySequence& keys);

}  // namespace tivorel
