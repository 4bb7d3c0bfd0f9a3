#include "platform/Clock.h"

namespace tivorel {

namespace {
std::function<Timestamp()>& overrideSource()
{
    static std::function<Timestamp()> source;
    return source;
}
}  // namespace

Timestamp Clock::now()
{
    if (const auto& source = overrideSource())
        return source();
    return fromDateTime(QDateTime::currentDateTimeUtc());
}

QDateTime Clock::nowDateTime()
{
    return toDateTime(now());
}

void Clock::setOverride(std::function<Timestamp()> source)
{
    overrideSource() = std::move(source);
}

}  // namespace tivorel
