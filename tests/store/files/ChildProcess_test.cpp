#include "platform/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tivorel;

TEST(ChildProcess, EndsAtTheTimeLimitOrTheCap)
{
    struct Case
    {
        const char* name;
        QString program;
        QStringList arguments;
        int timeLimitMs;
        qint64 cap;
        bool started, succeeded, timedOut, cut;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {"writes and ends", QStringLiteral("printf"), {QStringLiteral("a b\\nc")}, 10000, 100, true, true, false, false, "a b\nc"},
        {"a failing program is no success", QStringLiteral("false"), {}, 10000, 100, true, false, false, false, {}},
        // Without the limit this would hold the test for half a minute.
        {"killed at the time limit", QStringLiteral("sleep"), {QStringLiteral("30")}, 300, 100, true, false, true, false, {}},
        // `yes` never ends by itself: only the cap stops it.
        {"cut at the cap", QStringLiteral("yes"), {}, 60000, 4096, true, false, false, true, QByteArray("y\n").repeated(2048)},
        {"a missing program", QStringLiteral("/nonexistent/reader"), {}, 10000, 100, false, false, false, false, {}},
        // Arguments reach the program as they are, never through a shell.
        {"no shell", QStringLiteral("printf"), {QStringLiteral("%s"), QStringLiteral("$(echo x); ls")}, 10000, 100, true, true, false, false, "$(echo x); ls"},
    };
    for (const Case& c : cases) {
        const ChildProcess::Output output = ChildProcess::run(c.program, c.arguments, c.timeLimitMs, c.cap);
        EXPECT_EQ(output.started, c.started) << c.name;
        EXPECT_EQ(output.succeeded, c.succeeded) << c.name;
        EXPECT_EQ(output.timedOut, c.timedOut) << c.name;
        EXPECT_EQ(output.cut, c.cut) << c.name;
        EXPECT_EQ(output.bytes, c.bytes) << c.name;
    }
}
