#include "app/FirstFrameWarmUp.h"

#include "relations/TimeRecognizer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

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
    : WarmUpThread(QStringLiteral("First frame warm-up"), warmUp)
{
}

}  // namespace tivorel
