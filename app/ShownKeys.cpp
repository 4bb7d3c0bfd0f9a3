#include "app/ShownKeys.h"

namespace tivorel {

QString shownKeys(const QKeySequence& keys)
{
    // The native form is what menus show beside their commands, so a sentence and a menu
    // never name one key two ways.
    return keys.toString(QKeySequence::NativeText);
}

}  // namespace tivorel
