#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace tivorel {

// Which lines a folded heading or list item hides.
struct WritingFolds {
    // The closed range of lines line `i` folds, or none.
    static std::optional<std::pair<int, int>> children(int i, const QList<WritingBlockKind>& kinds, const QList<int>& depths);
    static QSet<int> hiddenLines(const QSet<int>& folded, const QList<WritingBlockKind>& kinds, const QList<int>& depths);
};

// The table-of-contents block: the marker lines that ask for it and the headings it lists.
struct WritingTableOfContents {
    struct Entry {
        int line = 0;
        int level = 0;
        QString title;
        bool operator==(const Entry&) const = default;
    };

    QList<int> lines;
    QList<Entry> entries;
    double rowHeight = 26;

    bool operator==(const WritingTableOfContents&) const = default;

    static WritingTableOfContents none() { return {}; }
    // "[TOC]", "[[TOC]]" or "[[_TOC_]]", in any case, with blanks around.
    static bool isMarker(QStringView line);
};

// The line that names a note, and how high a dragged block may land.
struct WritingNameLine {
    static int index(const QStringList& lines);
    static int highestLanding(int lower, int upper, const QStringList& lines);
};

}  // namespace tivorel
