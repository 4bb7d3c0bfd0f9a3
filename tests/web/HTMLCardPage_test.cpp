// An HTML card's live page: its scripts stay off until the person allows them for that card,
// the answer is kept, and an edited page asks again.
#include "tests/support/WaitUntil.h"
#include "web/htmlcard/HTMLCardPermission.h"
#include "web/htmlcard/HTMLCardSandbox.h"
#include "web/views/HTMLCardPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include <memory>

namespace tivorel {
namespace {

void registerSchemeForPages()
{
    if (QWebEngineUrlScheme::schemeByName(QByteArrayLiteral("tivorel-card")).name().isEmpty())
        HTMLCardSandbox::registerScheme();
}
Q_CONSTRUCTOR_FUNCTION(registerSchemeForPages)

const QUuid kPageCard = QUuid::fromString(QStringLiteral("{7A1C0000-0000-4000-8000-0000000000C1}"));

// The page names itself "still" and, only when its script runs, "ran".
constexpr char kScriptedPage[] =
    "<!DOCTYPE html><html><head><title>still</title></head><body><p>tide</p>"
    "<script>document.title = 'ran';</script></body></html>";

struct PageFixture
{
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath(QStringLiteral("page.html"));
    std::shared_ptr<HTMLCardPermissionStore> permissions = std::make_shared<HTMLCardPermissionStore>(dir.path());

    void write(const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    std::unique_ptr<HTMLCardPage> open() const { return std::make_unique<HTMLCardPage>(kPageCard, path, permissions, nullptr); }
};

// The title once the page has loaded and, if its script runs, after that.
QString settledTitle(HTMLCardPage& page)
{
    QWebEnginePage* web = page.view()->page();
    test::waitUntil([&] { return web->title() == QLatin1String("ran"); }, 3000);
    return web->title();
}

QPushButton* toggleOf(HTMLCardPage& page)
{
    return page.findChild<QPushButton*>(QStringLiteral("htmlScriptsToggle"));
}

TEST(HTMLCardPage, ScriptsRunOnlyOnceAllowedForThatCardAndContent)
{
    PageFixture f;
    f.write(kScriptedPage);

    auto first = f.open();
    ASSERT_TRUE(first->holdsScripts());
    EXPECT_FALSE(first->findChild<QWidget*>(QStringLiteral("htmlScriptsBar"))->isHidden()) << "the page asks";
    EXPECT_FALSE(first->scriptsOn());
    EXPECT_EQ(settledTitle(*first), QStringLiteral("still"));

    // The person allows them: the page loads again with its scripts.
    ASSERT_NE(toggleOf(*first), nullptr);
    toggleOf(*first)->click();
    EXPECT_TRUE(first->scriptsOn());
    EXPECT_EQ(settledTitle(*first), QStringLiteral("ran"));
    first.reset();

    // Opened again, the card remembers.
    auto again = f.open();
    EXPECT_TRUE(again->scriptsOn());
    EXPECT_EQ(settledTitle(*again), QStringLiteral("ran"));

    // Stopping them is remembered the same way.
    toggleOf(*again)->click();
    EXPECT_EQ(settledTitle(*again), QStringLiteral("still"));
    again.reset();
    EXPECT_FALSE(f.open()->scriptsOn());

    // Allowed, then edited: the new content has not been allowed.
    f.open()->setScriptsOn(true);
    f.write(QByteArray(kScriptedPage) + "<!-- changed -->");
    auto edited = f.open();
    EXPECT_FALSE(edited->scriptsOn());
    EXPECT_EQ(settledTitle(*edited), QStringLiteral("still"));
}

TEST(HTMLCardPage, APageWithoutScriptsAsksNothing)
{
    PageFixture f;
    f.write("<html><head><title>plain</title></head><body><p>nothing runs here</p></body></html>");
    auto page = f.open();
    EXPECT_FALSE(page->holdsScripts());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("htmlScriptsBar"))->isHidden());
    page->setScriptsOn(true);
    EXPECT_FALSE(page->scriptsOn()) << "nothing to allow";
}

}  // namespace
}  // namespace tivorel
