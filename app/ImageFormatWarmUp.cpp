#include "app/ImageFormatWarmUp.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QThread>

namespace tivorel {

namespace {

void loadImageFormats()
{
    // Bytes no format recognises, with no name to go by: the reader asks every plugin in turn
    // whether it can read them, which loads each one.
    QByteArray unknown(16, '\0');
    QBuffer device(&unknown);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.canRead();
}

}  // namespace

ImageFormatWarmUp::ImageFormatWarmUp()
    : m_thread(QThread::create(loadImageFormats))
{
    m_thread->setObjectName(QStringLiteral("Picture formats warm-up"));
    m_thread->start();
}

ImageFormatWarmUp::~ImageFormatWarmUp()
{
    wait();
}

void ImageFormatWarmUp::wait()
{
    m_thread->wait();
}

}  // namespace tivorel
