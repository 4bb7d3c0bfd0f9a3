#pragma once

#include <QColor>
#include <QString>

namespace tivorel {

// The kind of file a file card holds, from its extension alone (the file is never opened):
// it gives the face its mark colour and the first words of its details line. A PDF is a plain
// file here; its first page is what marks it.
enum class FileCardFamily { presentation, document, spreadsheet, book, media, archive, file };

namespace FileCardFamilies {

FileCardFamily of(const QString& path);
QString label(FileCardFamily family);
// The family's colour in the light look; faces pass it through the dark look's lightening.
QColor color(FileCardFamily family);

}  // namespace FileCardFamilies

}  // namespace tivorel
