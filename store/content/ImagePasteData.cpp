#include "store/content/ImagePasteData.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace tivorel {

namespace {

const QString kTiff = QStringLiteral("image/tiff");
const QString kImage = QStringLiteral("application/x-qt-image");

}  // namespace

ImagePasteData::ImagePasteData(const QString& path)
    : m_path(path)
{
}

bool ImagePasteData::hasFormat(const QString& mimeType) const
{
    return mimeType == kTiff || mimeType == kImage || QMimeData::hasFormat(mimeType);
}

QStringList ImagePasteData::formats() const
{
    QStringList all = QMimeData::formats();
    for (const QString& type : {kTiff, kImage}) {
        if (!all.contains(type))
            all << type;
    }
    return all;
}

QVariant ImagePasteData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType != kTiff && mimeType != kImage)
        return QMimeData::retrieveData(mimeType, type);
    const QImage image(m_path);
    if (image.isNull())
        return {};
    if (mimeType == kImage)
        return image;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Without a TIFF writer the picture still goes out as PNG data under the image type.
    QImageWriter writer(&buffer, QImageWriter::supportedImageFormats().contains("tiff") ? "tiff" : "png");
    if (!writer.write(image))
        return {};
    return bytes;
}

}  // namespace tivorel
