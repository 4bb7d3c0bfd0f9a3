#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QStringView>

#include <optional>

namespace tivorel {

// The marker a person types at the start of a line (before the space that completes it), as
// the compact card editor reads it.
struct WritingBlockRules {
    static std::optional<WritingBlockKind> blockKindForTypedPrefix(QStringView prefix, bool isFirstLine);
};

}  // namespace tivorel
