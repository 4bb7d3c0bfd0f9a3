#include "platform/DeveloperSwitch.h"

#include <QByteArray>
#include <QtGlobal>

namespace tivorel {

bool developerSwitch(const char* name)
{
    return qgetenv(name) == QByteArrayLiteral("1");
}

}  // namespace tivorel
