#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tivorel {

// Finds the lines of a note that are a Markdown image on their own: "![alt](path)".
struct WritingImageScan {
    struct Block {
        int line = 0;
        QString alt;
        QString path;
        bool operator==(const Block&) const = default;
    };

    // Lines whose kind is code or table are skipped.
    static QList<Block> blocks(const QStringList& lines, const std::optional<QList<WritingBlockKind>>& kinds = std::nullopt);
};

}  // namespace tivorel
