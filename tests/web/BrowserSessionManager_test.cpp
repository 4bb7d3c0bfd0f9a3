// The live pages of link cards: made, frozen and revived as left, kept within the live and
// suspended limits, reloaded after their renderer ended, and never opening cards for a script
// that asks without the person.
#include "platform/Clock.h"
#include "tests/support/LocalPageServer.h"
#include "tests/support/WaitUntil.h"
#include "web/views/BrowserSessionManager.h"
#include "web/views/CanvasWebView.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace tivorel {
namespace {

// What a card hears from its session.
struct SessionEar
{
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    QList<QWidget*> paused;
    QList<QImage> captured;
    QStringList navigated;
    QStringList titles;
    QStringList texts;
    QStringList newCards;
    QList<double> zooms;
    bool fillsCanvas = true;

    BrowserSessionHost host()
    {
        BrowserSessionHost h;
        h.context = context.get();
        h.didCapture = [this](const QImage& picture) { captured << picture; };
        h.didPause = [this](QWidget* page) { paused << page; };
        h.didNavigate = [this](const QString& url, const std::optional<QString>& title) {
            navigated << url;
            titles << title.value_or(QString());
        };
        h.didReadPageText = [this](const QString&, const QString& text) { texts << text; };
        h.didRequestNewCard = [this](const QString& url) { newCards << url; };
        h.acceptsPageKeys = [this] { return fillsCanvas; };
        h.didChangeZoom = [this](double zoom) { zooms << zoom; };
        return h;
    }
};

QUuid webCard(int n)
{
    return QUuid::fromString(QStringLiteral("{B0B50000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

struct SessionsFixture
{
    test::LocalPageServer server;
    BrowserSessionManager sessions;

    SessionsFixture()
    {
        server.pages.insert(QStringLiteral("/tide"),
                            QStringLiteral("<!DOCTYPE html><html><head><title>Tide tables</title></head>"
                                           "<body style='height:4000px'><p>high water at noon</p></body></html>"));
        server.pages.insert(QStringLiteral("/other"),
                            QStringLiteral("<!DOCTYPE html><html><head><title>Other</title></head><body>x</body></html>"));
    }
    QUrl page(const QString& path) const { return QUrl(server.address(path)); }

    // A card's page, once its load has been reported.
    CanvasWebView* open(const QUuid& card, SessionEar& ear, const QString& path = QStringLiteral("/tide"),
                        double scrollY = 0)
    {
        const qsizetype before = ear.navigated.size();
        CanvasWebView* view = sessions.activate(card, page(path), scrollY, ear.host());
        EXPECT_TRUE(test::waitUntil([&] { return ear.navigated.size() > before; }, 30000));
        return view;
    }
};

double scrollOf(CanvasWebView* view)
{
    std::optional<double> answer;
    view->page()->runJavaScript(QStringLiteral("window.scrollY"), [&](const QVariant& v) { answer = v.toDouble(); });
    test::waitUntil([&] { return answer.has_value(); }, 10000);
    return answer.value_or(-1);
}

TEST(BrowserSessionManager, ANewPageLoadsAndTellsItsCardTheAddressTitleAndText)
{
    SessionsFixture f;
    ASSERT_TRUE(f.server.isListening());
    SessionEar ear;
    CanvasWebView* view = f.open(webCard(1), ear);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_EQ(ear.navigated.value(0), f.page(QStringLiteral("/tide")).toString());
    EXPECT_EQ(ear.titles.value(0), QStringLiteral("Tide tables"));
    ASSERT_TRUE(test::waitUntil([&] { return !ear.texts.isEmpty(); }, 10000));
    EXPECT_TRUE(ear.texts.first().contains(QStringLiteral("high water at noon")));
    EXPECT_EQ(f.sessions.liveWebView(webCard(1)), view);
}

TEST(BrowserSessionManager, APausedPageIsFrozenAndComesBackAsLeftWithoutLoadingAgain)
{
    SessionsFixture f;
    SessionEar ear;
    CanvasWebView* view = f.open(webCard(1), ear);
    view->resize(400, 300);
    view->show();
    f.sessions.navigate(webCard(1), f.page(QStringLiteral("/other")));
    ASSERT_TRUE(test::waitUntil([&] { return ear.navigated.size() == 2; }, 30000));

    f.sessions.pause(webCard(1));
    EXPECT_EQ(ear.paused, QList<QWidget*>{view});
    // A picture of the page as it was shown, taken before it froze.
    ASSERT_EQ(ear.captured.size(), 1);
    EXPECT_EQ(ear.captured.first().size(), QSize(400, 300) * view->devicePixelRatioF());
    EXPECT_TRUE(f.sessions.isSuspended(webCard(1)));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->page()->lifecycleState(), QWebEnginePage::LifecycleState::Frozen);
    EXPECT_EQ(f.sessions.liveWebView(webCard(1)), nullptr);

    // The address and scroll given now are those of the card's first page: not used.
    const int requestsBefore = f.server.requests.value(QStringLiteral("/tide"));
    SessionEar back;
    EXPECT_EQ(f.sessions.activate(webCard(1), f.page(QStringLiteral("/tide")), 900, back.host()), view);
    EXPECT_EQ(view->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    EXPECT_FALSE(f.sessions.isSuspended(webCard(1)));
    QTest::qWait(200);
    EXPECT_EQ(f.server.requests.value(QStringLiteral("/tide")), requestsBefore);
    EXPECT_EQ(view->url(), f.page(QStringLiteral("/other")));
    EXPECT_TRUE(view->page()->history()->canGoBack());
    // The old card view is no longer told anything; the new host is.
    f.sessions.pause(webCard(1));
    EXPECT_EQ(ear.paused.size(), 1);
    EXPECT_EQ(back.paused.size(), 1);
}

TEST(BrowserSessionManager, TheActiveLimitPausesTheLeastRecentlyUsedPagesButNeverTheOneActivated)
{
    struct Case
    {
        const char* name;
        int limit;
        QList<int> pausedCards;
    };
    const QList<Case> cases = {
        {"balanced", 3, {1}},
        {"focused", 1, {1, 2, 3}},
        {"no limit", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionsFixture f;
        f.sessions.setMaximumActiveSessions(c.limit);
        QList<QUuid> putBack;
        f.sessions.onPutBack = [&](const QList<QUuid>& ids) { putBack << ids; };
        std::vector<std::unique_ptr<SessionEar>> ears;
        for (int n = 1; n <= 4; ++n) {
            ears.push_back(std::make_unique<SessionEar>());
            Clock::setOverride([n] { return Timestamp(1000 + n); });
            f.sessions.activate(webCard(n), f.page(QStringLiteral("/other")), 0, ears.back()->host());
        }
        Clock::setOverride({});
        QList<int> paused;
        for (int n = 1; n <= 4; ++n) {
            if (!ears.at(n - 1)->paused.isEmpty())
                paused << n;
        }
        EXPECT_EQ(paused, c.pausedCards);
        EXPECT_FALSE(f.sessions.isSuspended(webCard(4)));
        EXPECT_EQ(putBack.size(), c.pausedCards.size());
    }
}

TEST(BrowserSessionManager, UnderMemoryPressureOnlyThePageUsedLastStaysLiveAndPausedOnesEnd)
{
    struct Case
    {
        const char* name;
        int limit;
    };
    // However many pages the person allows, a shortage of memory leaves one.
    for (const Case& c : {Case{"no limit", 0}, Case{"balanced", 3}}) {
        SCOPED_TRACE(c.name);
        SessionsFixture f;
        f.sessions.setMaximumActiveSessions(c.limit);
        QList<QUuid> putBack;
        f.sessions.onPutBack = [&](const QList<QUuid>& ids) { putBack << ids; };
        std::vector<std::unique_ptr<SessionEar>> ears;
        Timestamp now = 1000;
        Clock::setOverride([&now] { return now; });
        // Card 1 is paused by hand; cards 2, 3 and 4 stay live, used in the order 3, 2, 4.
        for (int n : {1, 3, 2, 4}) {
            ears.push_back(std::make_unique<SessionEar>());
            now += 10;
            f.sessions.activate(webCard(n), f.page(QStringLiteral("/other")), 0, ears.back()->host());
        }
        now += 10;
        f.sessions.pause(webCard(1));
        putBack.clear();

        f.sessions.relieveMemoryPressure();
        Clock::setOverride({});
        EXPECT_FALSE(f.sessions.hasSession(webCard(1))) << "a paused page ends";
        EXPECT_EQ(f.sessions.liveCount(), 1);
        EXPECT_TRUE(f.sessions.liveWebView(webCard(4))) << "the page used last stays live";
        EXPECT_TRUE(f.sessions.isSuspended(webCard(2)));
        EXPECT_TRUE(f.sessions.isSuspended(webCard(3)));
        // The cards are told, least recently used first.
        EXPECT_EQ(putBack, (QList<QUuid>{webCard(3), webCard(2)}));
    }
}

TEST(BrowserSessionManager, SuspendedPagesAreKeptTwoAtMostAndForTenMinutes)
{
    SessionsFixture f;
    f.sessions.setMaximumActiveSessions(0);
    std::vector<std::unique_ptr<SessionEar>> ears;
    for (int n = 1; n <= 3; ++n) {
        ears.push_back(std::make_unique<SessionEar>());
        f.sessions.activate(webCard(n), f.page(QStringLiteral("/other")), 0, ears.back()->host());
    }
    Timestamp now = 5000;
    Clock::setOverride([&now] { return now; });
    f.sessions.pause(webCard(1));
    now += 10;
    f.sessions.pause(webCard(2));
    now += 10;
    f.sessions.pause(webCard(3));
    // Never shown, a page leaves no picture of itself.
    EXPECT_EQ(ears.at(0)->captured.size(), 1);
    EXPECT_TRUE(ears.at(0)->captured.value(0).isNull());
    EXPECT_FALSE(f.sessions.hasSession(webCard(1)));
    EXPECT_TRUE(f.sessions.hasSession(webCard(2)));
    EXPECT_EQ(f.sessions.suspendedCount(), 2);

    now += BrowserSessionManager::expirationInterval - 5;
    f.sessions.discardExpiredSessions();
    EXPECT_FALSE(f.sessions.hasSession(webCard(2)));
    EXPECT_TRUE(f.sessions.hasSession(webCard(3)));
    Clock::setOverride({});
}

TEST(BrowserSessionManager, APageWhoseRendererEndedLoadsAgainOnItsNextActivationAtTheGivenScroll)
{
    SessionsFixture f;
    SessionEar ear;
    CanvasWebView* view = f.open(webCard(1), ear);
    f.sessions.pause(webCard(1));
    emit view->page()->renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 1);
    EXPECT_FALSE(f.sessions.liveWebView(webCard(1)));

    const int requestsBefore = f.server.requests.value(QStringLiteral("/tide"));
    SessionEar back;
    EXPECT_EQ(f.sessions.activate(webCard(1), f.page(QStringLiteral("/other")), 700, back.host()), view);
    ASSERT_TRUE(test::waitUntil([&] { return !back.navigated.isEmpty(); }, 30000));
    EXPECT_EQ(back.navigated.first(), f.page(QStringLiteral("/tide")).toString());
    EXPECT_EQ(f.server.requests.value(QStringLiteral("/tide")), requestsBefore + 1);
    EXPECT_TRUE(test::waitUntil([&] { return scrollOf(view) == 700; }, 10000));
}

TEST(BrowserSessionManager, AClosedPageTellsItsCardOnlyWhenAskedAndEndsEverySessionAtQuit)
{
    SessionsFixture f;
    SessionEar first, second;
    QPointer<CanvasWebView> one = f.sessions.activate(webCard(1), f.page(QStringLiteral("/other")), 0, first.host());
    QPointer<CanvasWebView> two = f.sessions.activate(webCard(2), f.page(QStringLiteral("/other")), 0, second.host());
    f.sessions.close(webCard(1), false);
    f.sessions.close(webCard(2), true);
    EXPECT_TRUE(first.paused.isEmpty());
    EXPECT_EQ(second.paused.size(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return one.isNull() && two.isNull(); }));

    SessionEar third;
    f.sessions.activate(webCard(3), f.page(QStringLiteral("/other")), 0, third.host());
    bool done = false;
    f.sessions.windDown([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(f.sessions.hasSession(webCard(3)));
}

TEST(BrowserSessionManager, AScriptsOwnWindowOpenMakesNoCardAClickedLinkDoes)
{
    SessionsFixture f;
    f.server.pages.insert(QStringLiteral("/opener"),
                          QStringLiteral("<!DOCTYPE html><html><head><title>Opener</title></head><body style='margin:0'>"
                                         "<a id='out' href='/other' target='_blank' style='display:block;"
                                         "width:400px;height:300px'>out</a></body></html>"));
    SessionEar ear;
    CanvasWebView* view = f.open(webCard(1), ear, QStringLiteral("/opener"));
    view->resize(400, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));

    view->page()->runJavaScript(QStringLiteral("window.open('%1'); 'tried'").arg(f.page(QStringLiteral("/other")).toString()));
    std::optional<QString> clicked;
    view->page()->runJavaScript(QStringLiteral("document.getElementById('out').click(); 'clicked'"),
                                [&](const QVariant& v) { clicked = v.toString(); });
    ASSERT_TRUE(test::waitUntil([&] { return clicked.has_value(); }, 10000));
    QTest::qWait(500);
    EXPECT_TRUE(ear.newCards.isEmpty());

    // The person's own click on the link.
    ASSERT_TRUE(test::waitUntil([&] { return view->view()->focusProxy() != nullptr; }, 10000));
    QWidget* target = view->view()->focusProxy();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(test::waitUntil([&] { return !ear.newCards.isEmpty(); }, 10000));
    EXPECT_EQ(ear.newCards.first(), f.page(QStringLiteral("/other")).toString());
}

TEST(BrowserSessionManager, ThePageStaysOnTheWeb)
{
    SessionsFixture f;
    SessionEar ear;
    CanvasWebView* view = f.open(webCard(1), ear, QStringLiteral("/other"));
    for (const char* address : {"file:///etc/hostname", "chrome://version", "data:text/html,<title>data</title>"}) {
        SCOPED_TRACE(address);
        f.sessions.navigate(webCard(1), QUrl(QString::fromLatin1(address)));
        QTest::qWait(300);
        EXPECT_EQ(view->url(), f.page(QStringLiteral("/other")));
    }
}

}  // namespace
}  // namespace tivorel
