#include "store/core/WebActivityMode.h"

#include "app/Localization.h"

namespace tivorel {

std::optional<WebActivityMode> webActivityModeFromRaw(int raw)
{
    for (WebActivityMode mode : allWebActivityModes)
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

QString title(WebActivityMode mode)
{
    switch (mode) {
    case WebActivityMode::focused:
        return L(QStringLiteral("节能 · 1 个"));
    case WebActivityMode::balanced:
        return L(QStringLiteral("平衡 · 3 个"));
    case WebActivityMode::expanded:
        return L(QStringLiteral("多开 · 6 个"));
    case WebActivityMode::allCurrentCanvas:
        return L(QStringLiteral("当前画布全部"));
    }
    return {};
}

}  // namespace tivorel
