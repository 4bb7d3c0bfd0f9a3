#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

namespace tivorel {

namespace {

void warmFonts()
{
    // The first call reads the font configuration and lists every installed font.
    QFontDatabase::families();
}

}  // namespace

FontWarmUp::FontWarmUp()
    : WarmUpThread(QStringLiteral("Font warm-up"), warmFonts)
{
}

}  // namespace tivorel
