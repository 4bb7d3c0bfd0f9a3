#include "store/core/DockDropBehavior.h"

#include "app/Localization.h"

namespace tivorel {

QString title(DockDropBehavior behavior)
{
    switch (behavior) {
    case DockDropBehavior::quiet:
        return L(QStringLiteral("静默接住（推荐）"));
    case DockDropBehavior::reveal:
        return L(QStringLiteral("打开窗口并跳到画布"));
    }
    return {};
}

}  // namespace tivorel
