#include "store/files/FileImportMode.h"

#include "app/Localization.h"

namespace tivorel::FileImportModes {

namespace {

struct ImportModeRow
{
    FileImportMode mode;
    const char* raw;
    const char* title;
};

const ImportModeRow importModeRows[] = {
    {FileImportMode::copy, "copy", "复制到当前画布（推荐）"},
    {FileImportMode::reference, "reference", "仅引用原文件"},
    {FileImportMode::ask, "ask", "每次询问"},
};

}  // namespace

QList<FileImportMode> all()
{
    return {FileImportMode::copy, FileImportMode::reference, FileImportMode::ask};
}

QString rawValue(FileImportMode mode)
{
    for (const ImportModeRow& row : importModeRows) {
        if (row.mode == mode)
            return QString::fromLatin1(row.raw);
    }
    return QStringLiteral("copy");
}

std::optional<FileImportMode> fromRawValue(const QString& text)
{
    for (const ImportModeRow& row : importModeRows) {
        if (text == QLatin1String(row.raw))
            return row.mode;
    }
    return std::nullopt;
}

QString title(FileImportMode mode)
{
    for (const ImportModeRow& row : importModeRows) {
        if (row.mode == mode)
            return L(QString::fromUtf8(row.title));
    }
    return {};
}

}  // namespace tivorel::FileImportModes
