#pragma once

#include <QList>
#include <QString>

#include <optional>

class QSettings;

namespace tivorel {

// How far outside AI agents working in the library folder may go. Nothing enforces it but
// the guide files: the level chooses which guide text they carry.
enum class OutsideAIPermission { read, add, edit };

namespace OutsideAIPermissions {

inline constexpr const char* settingsKey = "outsideAIPermission";

QList<OutsideAIPermission> all();
QString rawValue(OutsideAIPermission level);
// Exact, case-sensitive match of the stored text; anything else is none.
std::optional<OutsideAIPermission> fromRawValue(const QString& text);
QString title(OutsideAIPermission level);
QString explanation(OutsideAIPermission level);

// The stored level; a missing key or an unknown text reads as add.
OutsideAIPermission stored(const QSettings& settings);

}  // namespace OutsideAIPermissions
}  // namespace tivorel
