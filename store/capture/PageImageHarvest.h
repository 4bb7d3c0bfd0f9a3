#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tivorel {

// One picture chosen from a web page, as fetched.
struct HarvestedImageData
{
    QByteArray data;
    QString imageURL;  // where it came from; may be an inline "data:" address
    QString alt;

    bool operator==(const HarvestedImageData&) const = default;
};

// A picture a web page shows or announces, offered for the canvas. Its identity is its address.
struct HarvestedImage
{
    QString url;         // absolute: http, https or an inline "data:" picture
    int width = 0;       // natural size, when the page had loaded exactly this picture; else 0
    int height = 0;
    QString alt;         // at most 120 characters
    int shownWidth = 0;  // the element's box on the page, in CSS pixels; 0 when not known
    int shownHeight = 0;

    bool operator==(const HarvestedImage&) const = default;
};

namespace PageImageHarvest {

// The most pictures offered from one page.
inline constexpr int maximumCandidates = 150;

// The candidates worth offering from a page's listing (a JSON array of objects with "url", "w",
// "h", "alt", "rw" and "rh"): proxy addresses unwrapped, icons and thumbnails dropped, resized
// copies of one picture kept once (the largest), at most 150. Unreadable text gives none.
QList<HarvestedImage> candidates(const QByteArray& json);
// An image proxy's address ("…?url=…") becomes the web address it wraps; others stay.
QString unwrapped(const QString& address);
bool isWorthOffering(const HarvestedImage& image);
// The address without the query items that only ask for another size or encoding, the rest
// sorted by name: resized copies of one picture share it.
QString pictureKey(const QString& address);

// The file name a kept picture is written under: its alternative text, else the last part of
// its address without extension (not for an inline "data:" picture), else the page title, the first of these that reads as a name
// (not empty, at most 60 characters, not only hexadecimal digits, dashes and underscores, as
// content-addressed file names are); made file-name safe, then the extension its first bytes
// show (png when they show none).
QString filename(const HarvestedImageData& image, const std::optional<QString>& pageTitle);

// "jpg", "png", "gif", "webp" or "heic" by the picture's signature; none when it has none of them.
std::optional<QString> extensionOf(const QByteArray& data);

}  // namespace PageImageHarvest
}  // namespace tivorel
