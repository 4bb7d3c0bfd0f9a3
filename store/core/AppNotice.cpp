#include "store/core/AppNotice.h"

#include "app/Localization.h"

namespace tivorel {

AppNotice AppNotice::make(const QString& title, const QString& message,
                          std::optional<SettingsSection> openSettings, std::optional<QUrl> openURL)
{
    return AppNotice{QUuid::createUuid(), title, message, openSettings, std::move(openURL)};
}

AppNotice AppNotice::workspace(const QString& message)
{
    return make(L(QStringLiteral("文件空间")), message);
}

std::optional<AppNotice> AppNotice::workspace(const std::optional<QString>& message)
{
    if (!message)
        return std::nullopt;
    return workspace(*message);
}

}  // namespace tivorel
