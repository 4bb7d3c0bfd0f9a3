#pragma once

#include "writing/markdown/MarkdownTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tivorel {

// What the cover of a file card previews from the file itself: the first lines of a source
// file, or the first rows of a comma- or tab-separated table. Only the head of the file is
// read, so a huge file costs no more than a small one.
struct FileCoverPreview
{
    enum class Kind { code, table };

    Kind kind = Kind::code;
    QString language;         // the file's extension, lowercased, for the caption
    QStringList codeLines;    // tabs widened, no line ends
    MarkdownTable table;      // the first row is the header

    bool operator==(const FileCoverPreview&) const = default;

    // The most bytes read from a file.
    static constexpr qsizetype headBytes = 16 * 1024;
    static constexpr int maximumCodeLines = 40;
    static constexpr int maximumRows = 200;

    // Which kind of preview a file's name asks for; none for every other file.
    static std::optional<Kind> kindOf(const QString& path);
    // The preview of a file's head; none when it is not text or holds nothing to show.
    // `complete` says whether `head` is the whole file (a cut last line is then dropped).
    static std::optional<FileCoverPreview> make(const QString& path, const QByteArray& head, bool complete);
    // Reads the head of the file at `path` and makes its preview.
    static std::optional<FileCoverPreview> read(const QString& path);

    // Rows of a separated table, with fields in double quotes that may hold the separator, line
    // breaks and doubled quotes.
    static QList<QStringList> separatedRows(const QString& text, QChar separator);
};

}  // namespace tivorel
