#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tivorel {

// A file made ready to travel in a share: its bytes, its name and its media type.
namespace ShareMedia {

struct Prepared
{
    QByteArray data;
    QString filename;
    QString mediaType;
    bool operator==(const Prepared&) const = default;
};

// The media type a file name suggests; "application/octet-stream" when it suggests none.
QString mediaType(const QString& filename);

// The largest file taken as it is: it is read whole into memory, and a bundle will not take
// in a bigger one anyway.
inline constexpr qint64 maxAsIsBytes = 256LL * 1024 * 1024;

// The file as it lies on disk, unconverted; none when it cannot be read or is over
// `maxAsIsBytes`. Stands in wherever no media cache prepares files.
std::optional<Prepared> asIs(const QString& path);

}  // namespace ShareMedia

}  // namespace tivorel
