#include "store/services/OutsideAIPermission.h"

#include "app/Localization.h"

#include <QSettings>

namespace tivorel::OutsideAIPermissions {

namespace {

struct PermissionRow
{
    OutsideAIPermission level;
    const char* raw;
    const char* title;
    const char* explanation;
};

const PermissionRow permissionRows[] = {
    {OutsideAIPermission::read, "read", "只读", "只读卡片，不放卡，也不改卡。"},
    {OutsideAIPermission::add, "add", "能放新卡", "新卡带虚线框，你点「保留」才算数。"},
    {OutsideAIPermission::edit, "edit", "能改卡", "可以直接改已有卡片的文字，但不能删卡、移动或改名。"},
};

const PermissionRow& permissionRowOf(OutsideAIPermission level)
{
    for (const PermissionRow& row : permissionRows) {
        if (row.level == level)
            return row;
    }
    return permissionRows[1];
}

}  // namespace

QList<OutsideAIPermission> all()
{
    return {OutsideAIPermission::read, OutsideAIPermission::add, OutsideAIPermission::edit};
}

QString rawValue(OutsideAIPermission level)
{
    return QString::fromLatin1(permissionRowOf(level).raw);
}

std::optional<OutsideAIPermission> fromRawValue(const QString& text)
{
    for (const PermissionRow& row : permissionRows) {
        if (text == QLatin1String(row.raw))
            return row.level;
    }
    return std::nullopt;
}

QString title(OutsideAIPermission level)
{
    return L(QString::fromUtf8(permissionRowOf(level).title));
}

QString explanation(OutsideAIPermission level)
{
    return L(QString::fromUtf8(permissionRowOf(level).explanation));
}

OutsideAIPermission stored(const QSettings& settings)
{
    return fromRawValue(settings.value(QLatin1String(settingsKey)).toString()).value_or(OutsideAIPermission::add);
}

}  // namespace tivorel::OutsideAIPermissions
