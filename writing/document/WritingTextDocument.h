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

// Sets a font for text that stays in the document but takes no room: at this size its pixel size
// rounds to 0, so each character lays out with no width and adds no height to its line.
// No font can be opened at 0 pixels; asked for a named family, Qt would then try every
// installed font in turn (opening each file, about twenty on the first paint) before it gives
// the empty box it ends with anyway. Asked for no family in particular, it gives that box
// after the first font it tries.
void setVanishingFont(QTextCharFormat& format, double pointSize);

// The platform's system font at a size and weight; the fixed-pitch one for code.
QFont systemFont(double pointSize, QFont::Weight weight = QFont::Normal);
QFont monospacedSystemFont(double pointSize, QFont::Weight weight = QFont::Normal);

}  // namespace tivorel::WritingTextDocument
