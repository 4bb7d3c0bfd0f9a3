#pragma once

#include "canvas/cardview/logic/TextCardPreview.h"

#include <QList>
#include <QString>

#include <optional>

namespace tivorel::TextCardTitle {

// A piece of the title line: dark pieces take the full ink, the others the quieter title ink.
struct Segment
{
    QString text;
    bool isDark = true;
    bool operator==(const Segment&) const = default;
};

struct Parts
{
    QList<Segment> segments;
    std::optional<QString> subtitle;
    int skipping = 0;  // leading preview lines the title and subtitle took
    bool operator==(const Parts&) const = default;
};

// The longest excerpt, in characters.
inline constexpr qsizetype longestExcerpt = 800;
// How much of a body is read for its first raw line, in UTF-8 bytes.
inline constexpr qsizetype longestFirstLineRead = 4'000;

// The title of a face from the body's preview and the card's own title (`name`, may be
// empty). A name that differs from the first preview line stands alone above the whole
// preview. Otherwise the first line is the title, split into dark bold pieces and lighter
// ones when its bold words touch their neighbours; a body line right after it, with words
// besides its tags, becomes the subtitle.
Parts make(const TextCardPreview& preview, const QString& body, const QString& name);

// The words after the first `skipping` preview lines, joined with spaces, without tags, cut
// to `longestExcerpt`; none when nothing is left.
std::optional<QString> excerpt(const TextCardPreview& preview, int skipping);

// The text without its tags, runs of white space made one space, trimmed.
QString withoutTopics(const QString& text);
// The text with word joiners inside every tag, so a line never breaks through one.
QString keepingTopicsWhole(const QString& text);

}  // namespace tivorel::TextCardTitle
