#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tivorel::CardTextMeasures {

// 64-bit FNV-1a over the UTF-8 bytes, in lower-case hexadecimal without leading zeros. It
// keys stored AI caches, so it must never change.
QString contentFingerprint(const QString& text);
// For each line of the decoded document, the Markdown line it comes from (fence lines give
// none; an empty fenced block gives its closing fence's line).
QList<qsizetype> blockLineIndices(const QString& body);
// The line without its leading spaces and tabs.
QString withoutIndent(const QString& line);
// The indentation width of a line: a tab counts 4, a space 1.
int indentWidth(const QString& line);
// The stem of a file name when it says something about the file, else none.
std::optional<QString> meaningfulFileName(const QString& name);
// The height of a new text card for its text and width.
double textCardHeight(const QString& text, double width);

}  // namespace tivorel::CardTextMeasures
