#pragma once

#include "writing/document/WritingBlockKind.h"
#include "writing/markdown/MarkdownWritingSupport.h"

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

inline void PrintTo(const WritingTextRange& range, std::ostream* os)
{
    *os << '(' << range.location << ", " << range.length << ')';
}

inline void PrintTo(const WritingQuery& query, std::ostream* os)
{
    PrintTo(query.range, os);
    *os << " \"" << query.query.toStdString() << '"';
}
}  // namespace tivorel

// Shorthands for building documents in tests.
namespace tivorel::test {
using K = WritingBlockKind;
}
