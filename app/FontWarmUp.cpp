#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QThread>

namespace tivorel {

namespace {

void warmFonts()
{
    // The first call reads the font configuration and lists every installed font.
    QFontDatabase::families();
}

}  // namespace

FontWarmUp::FontWarmUp()
    : m_thread(QThread::create(warmFonts))
{
    m_thread->setObjectName(QStringLiteral("Font warm-up"));
    m_thread->start();
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    m_thread->wait();
}

}  // namespace tivorel
