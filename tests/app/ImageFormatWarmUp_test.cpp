#include "app/ImageFormatWarmUp.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The plugins the warm-up loads on its own thread must serve the main thread afterwards: each
// format a plugin brings still writes and reads a picture here once that thread is gone.
TEST(ImageFormatWarmUp, PluginFormatsServeTheMainThreadAfterward)
{
    {
        ImageFormatWarmUp warmUp;
        warmUp.wait();
    }
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // PNG and BMP are built in; these come from plugins where installed.
    int tried = 0;
    for (const QByteArray format : {QByteArrayLiteral("jpeg"), QByteArrayLiteral("gif"), QByteArrayLiteral("tiff"),
                                    QByteArrayLiteral("webp"), QByteArrayLiteral("ico")}) {
        if (!QImageWriter::supportedImageFormats().contains(format) || !QImageReader::supportedImageFormats().contains(format))
            continue;
        SCOPED_TRACE(format.toStdString());
        ++tried;
        QByteArray bytes;
        QBuffer written(&bytes);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QImageWriter(&written, format).write(picture));
        QBuffer read(&bytes);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        // No format given: the reader asks the loaded plugins which one reads these bytes.
        QImageReader reader(&read);
        EXPECT_EQ(reader.format(), format);
        EXPECT_EQ(reader.read().size(), picture.size());
    }
    EXPECT_GT(tried, 0) << "no picture-format plugin is installed";
}

}  // namespace
}  // namespace tivorel
