#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tivorel::TextCardCover {

// The cover picture of a text card: the first picture of its note, shown as a small thumbnail
// on a short card, as a column beside the words on a wide one, and above the words otherwise.

inline constexpr double mediaRadius = 6;
inline constexpr double compactBelow = 176;
inline constexpr double thumbnail = 56;

// Whether the picture stands beside the words at a size. The answer leans towards what it
// was, so a card resized around the threshold does not flip back and forth.
bool picturesBeside(QSizeF size, bool wasBeside);

struct Placement
{
    std::optional<QRectF> media;
    QRectF text;
};
// Where the picture and the words go on a face of `size`, given where the words go without a
// picture (face coordinates). No picture when it would leave the words too little room.
Placement place(QSizeF size, const QRectF& text, bool beside);

// The part of a picture of `image` size that fills `target` without distortion: a wide picture
// is cut at both sides equally; a tall one keeps more of its top, where faces and titles are.
QRectF sourceRect(QSizeF image, QSizeF target);

// The first picture of a note that is a file on disk: picture lines on their own (none inside
// code or a table; `kinds` has one entry per line), their paths read relative to `base` (the
// note's folder). Only files inside the library or the base folder
// count, so a note cannot make its card show an arbitrary file of the computer.
std::optional<QString> firstImagePath(const QString& text, const QList<WritingBlockKind>& kinds, const QString& base,
                                      const std::optional<QString>& libraryRoot);

}  // namespace tivorel::TextCardCover
