#pragma once

#include "writing/WritingBlockKind.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable gtest output for the Qt and writing types used in these tests.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << ']';
}

namespace tivorel {
inline void PrintTo(const WritingBlockKind& kind, std::ostream* os)
{
    *os << debugName(kind).toStdString();
}
}  // namespace tivorel

// Shorthands for building documents in tests.
namespace tivorel::test {
using K = WritingBlockKind;
}
