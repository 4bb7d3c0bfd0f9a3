#pragma once

#include "writing/document/WritingBlockKind.h"
#include "writing/markdown/MarkdownTable.h"

#include <QList>
#include <QStringList>

namespace tivorel {

// Finds the pipe tables among a note's lines, skipping code.
struct WritingTableScan {
    struct Block {
        int firstLine = 0;
        int lastLine = 0;  // inclusive
        MarkdownTable table;
        bool operator==(const Block&) const = default;
    };

    static QList<Block> blocks(const QStringList& lines, const QList<WritingBlockKind>& kinds);
};

}  // namespace tivorel
