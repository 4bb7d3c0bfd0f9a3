#pragma once

#include "app/Localization.h"

#include <QString>

namespace tivorel {

// The ways the AI can rewrite a passage of a note.
enum class AIRewriteStyle { polish, shorten, expand };

// The button label of a style.
inline QString label(AIRewriteStyle style)
{
    switch (style) {
    case AIRewriteStyle::polish:
        return L(QStringLiteral("润色"));
    case AIRewriteStyle::shorten:
        return L(QStringLiteral("缩短"));
    case AIRewriteStyle::expand:
        return L(QStringLiteral("展开"));
    }
    return {};
}

}  // namespace tivorel
