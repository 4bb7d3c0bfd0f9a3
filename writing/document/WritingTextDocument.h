#pragma once

#include "writing/markdown/MarkdownWritingSupport.h"

#include <QFont>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;

// Helpers for styling a QTextDocument by UTF-16 ranges of its text, one block per line.
namespace tivorel::WritingTextDocument {

// The document's text with each block separator as a line feed: positions match the
// document's cursor positions.
QString text(const QTextDocument& document);

// Merges `format` over a range: the properties it sets replace those present, others stay.
void merge(QTextDocument& document, WritingTextRange range, const QTextCharFormat& format);

// The character format of the character at `position`.
QTextCharFormat formatAt(const QTextDocument& document, qsizetype position);

// Sets the family, size and weight of `font` on a format (not its underline or slant).
void setFont(QTextCharFormat& format, const QFont& font);

// The platform's system font at a size and weight; the fixed-pitch one for code.
QFont systemFont(double pointSize, QFont::Weight weight = QFont::Normal);
QFont monospacedSystemFont(double pointSize, QFont::Weight weight = QFont::Normal);

}  // namespace tivorel::WritingTextDocument
