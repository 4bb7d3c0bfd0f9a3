#include "store/services/UpdateCheck.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(UpdateCheck, DecidingWhenToCheckAndWhatIsNewer)
{
    EXPECT_TRUE(UpdateCheck::shouldCheck(1000, 999, false, true));
    EXPECT_FALSE(UpdateCheck::shouldCheck(1000, std::nullopt, false, false));
    EXPECT_TRUE(UpdateCheck::shouldCheck(1000, std::nullopt, true, false));
    EXPECT_FALSE(UpdateCheck::shouldCheck(100000, 100000 - 23 * 3600, true, false));
    EXPECT_TRUE(UpdateCheck::shouldCheck(100000, 100000 - 24 * 3600, true, false));
    // A last check in the future (the clock was set back) holds off until a day after it.
    EXPECT_FALSE(UpdateCheck::shouldCheck(100000, 150000, true, false));

    struct Case
    {
        qint64 manifestBuild;
        QString manifestVersion;
        qint64 runningBuild;
        QString runningVersion;
        bool newer;
    };
    const QList<Case> cases{
        {121, QStringLiteral("1.0"), 120, QStringLiteral("1.0"), true},
        {120, QStringLiteral("9.0"), 121, QStringLiteral("1.0"), false},
        {7, QStringLiteral("1.2.10"), 7, QStringLiteral("1.2.9"), true},
        {7, QStringLiteral("1.2"), 7, QStringLiteral("1.2.0"), false},
        {1, QStringLiteral("0.1"), UpdateCheck::parseBuild(QStringLiteral("abc")), QStringLiteral("0.1"), true},
    };
    for (const Case& c : cases) {
        const UpdateManifest manifest{c.manifestVersion, c.manifestBuild, QStringLiteral("https://example.org"), {}};
        EXPECT_EQ(UpdateCheck::isNewer(manifest, c.runningBuild, c.runningVersion), c.newer)
            << c.manifestBuild << " " << qPrintable(c.manifestVersion);
    }
    EXPECT_EQ(UpdateCheck::parseBuild(QStringLiteral("+42")), 42);
    EXPECT_EQ(UpdateCheck::parseBuild(QStringLiteral("1.2")), 0);
}

TEST(UpdateCheck, OnlyHttpsAddressesAreFeedsAndManifestsAreStrict)
{
    EXPECT_TRUE(UpdateCheck::feedURL(QStringLiteral("  https://updates.example.org/feed.json ")));
    EXPECT_FALSE(UpdateCheck::feedURL(QStringLiteral("http://updates.example.org/feed.json")));
    EXPECT_FALSE(UpdateCheck::feedURL(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(UpdateCheck::feedURL(QString()));

    EXPECT_TRUE(UpdateManifest::fromJson(R"({"version":"1.1","build":5,"url":"https://x.org"})"));
    EXPECT_FALSE(UpdateManifest::fromJson(R"({"version":"1.1","build":"5","url":"https://x.org"})"));
    EXPECT_FALSE(UpdateManifest::fromJson(R"({"version":"1.1","build":5.5,"url":"https://x.org"})"));
    EXPECT_FALSE(UpdateManifest::fromJson(R"([])"));
    const auto withNotes = UpdateManifest::fromJson(R"({"version":"1.1","build":5,"url":"https://x.org","notes":" new "})");
    ASSERT_TRUE(withNotes);
    Localized::setLanguage(ResolvedLanguage::english);
    const AppNotice notice = UpdateCheck::notice(*withNotes, QStringLiteral("1.0"));
    Localized::setLanguage(ResolvedLanguage::chinese);
    EXPECT_TRUE(notice.message.endsWith(QStringLiteral("\n\nnew"))) << qPrintable(notice.message);
    EXPECT_EQ(notice.openURL, std::optional(QUrl(QStringLiteral("https://x.org"))));
}

// A feed on this computer that answers every request with one canned reply and counts them.
class FakeFeed final : public QObject
{
public:
    explicit FakeFeed(int status, QByteArray body)
        : m_status(status)
        , m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++requests;
                    const QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status)
                        + " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                        + QByteArray::number(m_body.size()) + "\r\n\r\n";
                    socket->write(head + m_body);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(m_server.serverPort())); }
    int requests = 0;

private:
    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
};

struct UpdateFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false, std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    UpdateCheck& check() { return store->updateCheck(); }

    // Runs one check; true when a request went out and came back.
    bool run(bool force)
    {
        QSignalSpy finished(&check(), &UpdateCheck::checkFinished);
        check().checkForUpdates(force);
        return finished.count() > 0 || finished.wait(5000);
    }
    QString noticeTitle() const { return store->notice() ? store->notice()->title : QString(); }
};

TEST(UpdateCheck, TheFeedIsAskedAtMostDailyAndAnswersBecomeNotices)
{
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        bool force;
        QString expectedTitle;
    };
    const QByteArray newer = R"({"version":"9.9","build":999,"url":"https://example.org/get"})";
    const QByteArray same = R"({"version":"1.0","build":10,"url":"https://example.org/get"})";
    const QList<Case> cases{
        {"newer, automatic", 200, newer, false, QStringLiteral("有新版本")},
        {"newer, forced", 200, newer, true, QStringLiteral("有新版本")},
        {"current, automatic", 200, same, false, QString()},
        {"current, forced", 200, same, true, QStringLiteral("已是最新版本")},
        {"missing feed, automatic", 404, QByteArray("{}"), false, QString()},
        {"missing feed, forced", 404, QByteArray("{}"), true, QStringLiteral("无法检查更新")},
        {"not a manifest, forced", 200, QByteArray("<html>"), true, QStringLiteral("无法检查更新")},
    };
    for (const Case& c : cases) {
        UpdateFixture f;
        FakeFeed feed(c.status, c.body);
        ASSERT_TRUE(f.check().useLoopbackFeedForTesting(feed.url()));
        f.check().setRunningForTesting(QStringLiteral("1.0"), 10);
        Clock::setOverride([] { return 500000.0; });
        ASSERT_TRUE(f.run(c.force)) << c.name;
        Clock::setOverride({});
        EXPECT_EQ(feed.requests, 1) << c.name;
        EXPECT_EQ(f.noticeTitle(), c.expectedTitle.isEmpty() ? QString() : L(c.expectedTitle)) << c.name;
        // Every attempt counts, so the next automatic check waits a day.
        EXPECT_EQ(f.store->preferences().lastUpdateCheck(), std::optional<Timestamp>(500000.0)) << c.name;
    }
}

TEST(UpdateCheck, AutomaticChecksRespectTheSwitchAndTheDay)
{
    UpdateFixture f;
    FakeFeed feed(200, R"({"version":"1.0","build":10,"url":"https://example.org"})");
    ASSERT_TRUE(f.check().useLoopbackFeedForTesting(feed.url()));
    f.check().setRunningForTesting(QStringLiteral("1.0"), 10);
    Clock::setOverride([] { return 500000.0; });
    f.store->preferences().setLastUpdateCheck(500000.0 - 23 * 3600);
    f.check().checkForUpdates(false);
    f.store->preferences().setLastUpdateCheck(0);
    f.store->preferences().setChecksForUpdates(false);
    f.check().checkForUpdates(false);
    // A forced check goes out even with automatic checks off.
    EXPECT_TRUE(f.run(true));
    Clock::setOverride({});
    EXPECT_EQ(feed.requests, 1);
}

TEST(UpdateCheck, OnlyALoopbackFeedIsTakenForTestsAndAMissingFeedIsExplained)
{
    UpdateFixture f;
    EXPECT_FALSE(f.check().useLoopbackFeedForTesting(QUrl(QStringLiteral("http://example.org/feed"))));
    EXPECT_FALSE(f.check().useLoopbackFeedForTesting(QUrl(QStringLiteral("file:///tmp/feed"))));
    // A configured http feed is no feed: a forced check says this version updates by hand.
    f.store->preferences().settings().setValue(UpdateCheck::feedSettingKey, QStringLiteral("http://example.org/feed"));
    f.check().checkForUpdates(true);
    ASSERT_TRUE(f.store->notice());
    EXPECT_EQ(f.store->notice()->message, L(QStringLiteral("这个版本要手动下载更新，去官网下载。")));
    EXPECT_FALSE(f.store->preferences().lastUpdateCheck());
}

}  // namespace
}  // namespace tivorel
