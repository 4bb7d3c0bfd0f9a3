#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tivorel {

// How a file brought into a canvas is taken in: copied into the canvas folder, referenced
// where it lies, or asked about each time.
enum class FileImportMode { copy, reference, ask };

namespace FileImportModes {

inline constexpr const char* settingsKey = "fileImportMode";

QList<FileImportMode> all();
QString rawValue(FileImportMode mode);
std::optional<FileImportMode> fromRawValue(const QString& text);
QString title(FileImportMode mode);

}  // namespace FileImportModes
}  // namespace tivorel
