#pragma once

#include "writing/markdown/MarkdownWritingSupport.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace tivorel {

// A mention of a card or a canvas, kept in a note as a Markdown link whose address is
// "tivorel://card/<UUID>" or "tivorel://canvas/<UUID>".
struct WritingMention {
    struct Target {
        enum class Kind { card, canvas };
        Kind kind = Kind::card;
        QUuid id;
        bool operator==(const Target&) const = default;

        static Target card(const QUuid& id) { return {Kind::card, id}; }
        static Target canvas(const QUuid& id) { return {Kind::canvas, id}; }
    };

    struct Found {
        WritingTextRange range;
        QString title;
        Target target;
        bool operator==(const Found&) const = default;
    };

    static QString address(const Target& target);
    static std::optional<Target> target(const QString& address);
    // Every mention link in a note, in text order.
    static QList<Found> mentions(const QString& markdown);
    // The "@" query being typed at the caret.
    static std::optional<WritingQuery> query(QStringView text, qsizetype caret);
    // The link text written for a picked title: brackets turned into parentheses, line feeds
    // into spaces.
    static QString linkText(const QString& title);
};

// One card or canvas the mention picker offers.
struct WritingMentionCandidate {
    QString title;
    QString detail;
    QString symbol;
    WritingMention::Target target;
    bool operator==(const WritingMentionCandidate&) const = default;
    QUuid id() const { return target.id; }
};

}  // namespace tivorel
