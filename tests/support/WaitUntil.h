#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace tivorel::test {

// Lets the event loop run until the condition holds or the time is up. QTRY_* would end a
// gtest function on a time-out without failing it; assert on this instead.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

}  // namespace tivorel::test
