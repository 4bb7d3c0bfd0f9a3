#pragma once

#include <QString>

namespace tivorel {

// Which code blocks are diagrams, and the cache key of a diagram's picture.
struct MermaidSource {
    // Whether the first non-blank line starts with a diagram keyword (case as written).
    static bool isDiagram(const QString& code);
    // 32 hex digits of the text's SHA-256, the appearance, the scale in hundredths and the
    // picture format version: "ba7816bf8f01cfea414140de5dae2223-light-100-v3".
    static QString cacheKey(const QString& code, bool isDark, double scale);
};

}  // namespace tivorel
