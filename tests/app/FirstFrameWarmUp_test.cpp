#include "app/FirstFrameWarmUp.h"

#include "relations/TimeRecognizer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// What the warm-up prepares on its own thread must serve the main thread once that thread is
// gone: each format a plugin brings still writes and reads a picture here.
TEST(FirstFrameWarmUp, PictureFormatsServeTheMainThreadAfterward)
{
    {
        FirstFrameWarmUp warmUp;
        warmUp.wait();
    }
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // PNG and BMP are built in; these come from plugins where installed.
    int tried = 0;
    for (const QByteArray& format : {QByteArrayLiteral("jpeg"), QByteArrayLiteral("gif"), QByteArrayLiteral("tiff"),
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

// The time patterns it compiled elsewhere find the times in a note read here.
TEST(FirstFrameWarmUp, TimePatternsServeTheMainThreadAfterward)
{
    {
        FirstFrameWarmUp warmUp;
        warmUp.wait();
    }
    const QTimeZone zone = QTimeZone::utc();
    const QDateTime now(QDate(2025, 3, 3), QTime(8, 0), zone);  // a Monday
    const QList<TimeRecognizer::RecognizedTime> found =
        TimeRecognizer::times(QStringLiteral("Leave 周五 9:00 from the station."), now, zone);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].date, QDateTime(QDate(2025, 3, 7), QTime(9, 0), zone));
    EXPECT_TRUE(found[0].hasClock);
}

}  // namespace
}  // namespace tivorel
