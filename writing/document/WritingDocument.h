#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace tivorel {

// A note body: its lines without their Markdown block markers, joined by line feeds, and one
// block kind per line. This is the one reader and writer of the note format.
//
// Block ids are not part of the value: whoever holds a document keeps one id per line and
// repairs the count with reconciledBlockIDs().
struct WritingDocument {
    QString text;
    QList<WritingBlockKind> blockKinds;

    bool operator==(const WritingDocument&) const = default;

    static WritingDocument decode(const QString& markdown);
    QString encodeMarkdown() const;

    struct Line {
        QString text;
        WritingBlockKind kind;
    };
    // One Markdown line outside a fenced block, with backslash escapes taken off.
    static Line decodeLine(QStringView line, bool isFirstVisibleLine);

    // One id per line: the previous ids by position, then fresh ones.
    QList<QUuid> reconciledBlockIDs(const std::optional<QList<QUuid>>& previous) const;
    // The same for Markdown not decoded: only its line count matters, and counting the lines
    // costs a fraction of decoding them (a start looks at every note).
    static QList<QUuid> reconciledBlockIDsOf(const QString& markdown, const std::optional<QList<QUuid>>& previous);
    // decode(markdown).lineCount(), without decoding.
    static qsizetype lineCountOf(const QString& markdown);
    // Pads the kinds with paragraphs, or trims them, to the line count.
    void reconcileLineCount();

    qsizetype lineCount() const;
    QStringList lines() const;

private:
    static QList<QUuid> reconciledBlockIDs(qsizetype lineCount, const std::optional<QList<QUuid>>& previous);
};

}  // namespace tivorel
