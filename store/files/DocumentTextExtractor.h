#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tivorel::DocumentTextExtractor {

// Plain text from the document files behind cards (PDF, presentations, word-processing
// documents, old Word documents, RTF, HTML), for search and AI features. Stateless; meant for
// worker threads, several at once: old Word documents are read by a helper program (antiword or
// catdoc), which blocks the calling worker for a few seconds at most. Every failure ends in
// none, never in a message.

inline constexpr qsizetype clipLength = 40000;
QString clipMarker();

// The readers this build has, by media type of the file name's extension.
bool canExtract(const QString& path);
std::optional<QString> text(const QString& path);

// Pieces, exposed for tests.
std::optional<QString> clipped(const std::optional<QString>& text);
QString normalizePdfPage(const QString& page);
QStringList runs(const QString& slideXml);
int slideNumber(const QString& fileName);

}  // namespace tivorel::DocumentTextExtractor
