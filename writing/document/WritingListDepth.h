#pragma once

#include <QString>
#include <QStringView>

namespace tivorel {

// A line's indentation (its leading spaces and tabs) and the list depth it gives.
struct WritingListDepth {
    static QString leadingWhitespace(QStringView line);
    // One level per tab plus one per two spaces, clamped to 0...5.
    static int of(QStringView line);
};

}  // namespace tivorel
