#pragma once

#include "store/records/CardColorKind.h"

#include <QSettings>
#include <QString>

#include <optional>

namespace tivorel {

// The colour a new card of each kind starts with, as an index into the card colour palette.
// A stored choice is the decimal index, or "white" for no colour; no key means the built-in
// default, so the settings file only holds what the person changed.
namespace DefaultCardColors {

inline constexpr int paletteCount = 8;

QString key(CardColorKind kind);  // "cardDefaultColor.<name>"
std::optional<int> builtIn(CardColorKind kind);
std::optional<int> index(CardColorKind kind, const QSettings& defaults);
void set(std::optional<int> index, CardColorKind kind, QSettings& defaults);
void reset(QSettings& defaults);

}  // namespace DefaultCardColors
}  // namespace tivorel
