#pragma once

#include "platform/Timestamp.h"

#include <QString>

#include <optional>

namespace tivorel::CardBirth {

// The date of the first readable "created:" line (any letter case) of the text's property
// header: ISO 8601 with seconds and a zone, or local "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
// "yyyy-MM-ddTHH:mm" or "yyyy-MM-dd". None without such a line.
std::optional<Timestamp> createdInBlock(const QString& text);

// When the thing in the file was made: the text's "created:" line when it has one, else the
// earlier of the file's creation and modification dates (a copied file can be "created" after
// it was last changed); none when nothing can be read.
std::optional<Timestamp> of(const QString& filePath, const std::optional<QString>& text);

}  // namespace tivorel::CardBirth
