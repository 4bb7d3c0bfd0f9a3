#include "app/FirstFrameWarmUp.h"

#include "relations/TimeRecognizer.h"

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

void warmUp()
{
    loadImageFormats();
    TimeRecognizer::compilePatterns();
}

}  // namespace

FirstFrameWarmUp::FirstFrameWarmUp()
    : m_thread(QThread::create(warmUp))
{
    m_thread->setObjectName(QStringLiteral("First frame warm-up"));
    m_thread->start();
}

FirstFrameWarmUp::~FirstFrameWarmUp()
{
    wait();
}

void FirstFrameWarmUp::wait()
{
    m_thread->wait();
}

}  // namespace tivorel
