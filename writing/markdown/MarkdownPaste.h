#pragma once

#include "writing/document/WritingBlockKind.h"
#include "writing/markdown/MarkdownWritingSupport.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

// Prepares pasted material for a note whose body is block-structured Markdown.
struct MarkdownPaste {
    // HTML larger than this (in UTF-16 units) is not converted: the caller pastes the plain
    // text instead, so a huge or broken page cannot stall the editor.
    static constexpr qsizetype maximumHTMLLength = 2'000'000;

    // The Markdown for the HTML flavour of the pasteboard, or none when it yields no text.
    static std::optional<QString> markdownFromHTML(const QString& html);
    // The ten HTML entities the conversion decodes.
    static QString decodingEntities(const QString& text);
    // Wraps drawings made of box-drawing characters in code fences.
    static QString fencingTextDrawings(const QString& text);
    // Whether pasted plain text is Markdown with block structure.
    static bool carriesStructure(const QString& text);

    struct Result {
        QString text;
        QList<WritingBlockKind> kinds;
        QList<QUuid> ids;
        qsizetype caret = 0;
    };
    // Splices pasted Markdown into the editor's view of a note (lines without markers, one kind
    // and one id per line) in place of the selection.
    static Result splice(const QString& text, QList<WritingBlockKind> kinds, QList<QUuid> ids, WritingTextRange selection, const QString& pasted,
                         const std::function<QUuid()>& makeID = [] { return QUuid::createUuid(); });

    static int lineIndex(const QString& text, qsizetype offset);
    static qsizetype offsetOfLine(int line, const QStringList& lines);
};

}  // namespace tivorel
