#pragma once

#include <QByteArray>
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

namespace PageImageHarvest {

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
