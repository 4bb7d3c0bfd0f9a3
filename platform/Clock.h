#pragma once

#include "platform/Timestamp.h"

#include <functional>

namespace tivorel {

// The one source of "now" for logic, so tests can steer time.
class Clock final
{
public:
    static Timestamp now();
    static QDateTime nowDateTime();

    // Tests install a fixed or stepping clock; an empty function restores the system clock.
    static void setOverride(std::function<Timestamp()> source);
};

}  // namespace tivorel
