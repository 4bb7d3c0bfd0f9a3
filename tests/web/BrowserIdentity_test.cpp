// How link cards' pages name their browser to the sites they visit.
#include "web/views/BrowserIdentity.h"
#include "web/views/BrowserSessionManager.h"

#include <gtest/gtest.h>

#include <QWebEngineProfile>

namespace tivorel {
namespace {

TEST(BrowserIdentity, TheToolkitTokenGoesAndTheEngineClaimsStay)
{
    struct Case
    {
        const char* engine;
        const char* sent;
    };
    const QList<Case> cases = {
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/6.8.2 "
         "Chrome/122.0.6261.171 Safari/537.36",
         "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/122.0.6261.171 "
         "Safari/537.36"},
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/122.0 Safari/537.36",
         "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/122.0 Safari/537.36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        EXPECT_EQ(BrowserIdentity::desktopUserAgent(QString::fromLatin1(c.engine)), QString::fromLatin1(c.sent));
    }
}

TEST(BrowserIdentity, LinkCardPagesSendTheDesktopAgent)
{
    BrowserSessionManager sessions;
    const QString agent = sessions.profile()->httpUserAgent();
    EXPECT_FALSE(agent.contains(QStringLiteral("QtWebEngine"))) << agent.toStdString();
    EXPECT_TRUE(agent.contains(QStringLiteral("Chrome/"))) << agent.toStdString();
    EXPECT_TRUE(agent.startsWith(QStringLiteral("Mozilla/5.0 ("))) << agent.toStdString();
}

}  // namespace
}  // namespace tivorel
