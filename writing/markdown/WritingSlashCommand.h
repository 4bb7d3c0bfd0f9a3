#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tivorel {

// One command of the "/" menu of the writing editor.
struct WritingSlashCommand {
    // What a command inserts instead of changing the line's kind.
    struct Insertion {
        enum class Kind { markdown, image, bookmark, file };
        Kind kind = Kind::markdown;
        QString markdown;  // for `markdown`
        bool operator==(const Insertion&) const = default;
    };

    QString id;
    QString title;
    QString detail;
    QString symbol;
    QStringList keywords;
    QString replacement;
    std::optional<int> caretOffset;
    WritingBlockKind blockKind;

    bool operator==(const WritingSlashCommand&) const = default;

    bool matches(const QString& query) const;
    std::optional<Insertion> insertion() const;

    // Built once, on first use, in the application language of that moment.
    static const QList<WritingSlashCommand>& all();
    static const QSet<QString>& keptOffTheMenu();
    static const QString& tableMarkdown();
    static const QString& barChartMarkdown();
    static const QString& pieChartMarkdown();
    static const QString& flowchartMarkdown();
};

}  // namespace tivorel
