#pragma once

#include "writing/markdown/MarkdownWritingSupport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tivorel {

// The emoji picker typed into a note after ":".
struct WritingEmoji {
    struct Entry {
        QString emoji;
        QStringList names;  // English words first, then Chinese ones
        bool operator==(const Entry&) const = default;
    };

    static const QList<Entry>& all();
    // The ":" query being typed at the caret.
    static std::optional<WritingQuery> query(QStringView text, qsizetype caret);
    // Entries with a name that begins with the query, then those with a name that holds it.
    static QList<Entry> matches(const QString& query, int limit);
};

}  // namespace tivorel
