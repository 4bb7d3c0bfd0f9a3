#include "web/htmlcard/HTMLCardSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tivorel {
namespace {

const QUuid kCard = QUuid::fromString(QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}"));
const QUuid kOtherCard = QUuid::fromString(QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000B}"));

QUrl own(const QString& path)
{
    return QUrl(QStringLiteral("tivorel-card://0a1b2c3d-0000-4000-8000-00000000000a") + path);
}

TEST(HTMLCardSandbox, TheCardAddressNamesTheCardAndOnlyTheFileName)
{
    EXPECT_EQ(HTMLCardSandbox::address(kCard, QStringLiteral("/lib/Cards/my chart.html")),
              own(QStringLiteral("/my%20chart.html")));
}

TEST(HTMLCardSandbox, OnlyPlainPublicHostsAreAllowedLowerCasedAndSorted)
{
    const QSet<QString> given{QStringLiteral("CDN.Example.com"), QStringLiteral("api.example.org"),
                              QStringLiteral("192.168.1.1"),     QStringLiteral("intranet"),
                              QStringLiteral("example.com:8080"), QStringLiteral("*.example.com"),
                              QStringLiteral("printer.local"),   QStringLiteral("localhost"),
                              QStringLiteral(".example.com"),    QStringLiteral("box.internal"),
                              QStringLiteral("")};
    EXPECT_EQ(HTMLCardSandbox::cleaned(given),
              (QStringList{QStringLiteral("api.example.org"), QStringLiteral("cdn.example.com")}));
}

TEST(HTMLCardSandbox, ThePolicyOpensAllowedHostsOnlyToImagesStylesScriptsAndConnections)
{
    EXPECT_EQ(HTMLCardSandbox::policy({}),
              QStringLiteral("default-src tivorel-card: data: blob:; img-src tivorel-card: data: blob:; "
                             "media-src tivorel-card: data: blob:; font-src tivorel-card: data: blob:; "
                             "style-src tivorel-card: data: blob: 'unsafe-inline'; "
                             "script-src tivorel-card: data: blob: 'unsafe-inline' 'unsafe-eval'; connect-src 'none'; "
                             "frame-src 'none'; worker-src tivorel-card: data: blob:; form-action 'none'; base-uri 'none'"));
    const QString withHost = HTMLCardSandbox::policy({QStringLiteral("B.example.com"), QStringLiteral("a.example.com"),
                                                      QStringLiteral("10.0.0.1")});
    EXPECT_TRUE(withHost.contains(QStringLiteral(
        "connect-src https://a.example.com wss://a.example.com https://b.example.com wss://b.example.com;")));
    EXPECT_TRUE(withHost.contains(QStringLiteral("font-src tivorel-card: data: blob:;")));
    EXPECT_FALSE(withHost.contains(QStringLiteral("10.0.0.1")));
}

TEST(HTMLCardSandbox, NavigationsStayInTheCardAndOnlyClicksGoOutside)
{
    using D = HTMLCardSandbox::Decision;
    struct Case
    {
        const char* name;
        std::optional<QUrl> url;
        bool mainFrame;
        bool clicked;
        D expected;
    };
    const QList<Case> cases{
        {"no address", std::nullopt, true, false, D::cancel},
        {"own page loading", own(QStringLiteral("/a.html")), true, false, D::allow},
        {"own page clicked in main frame", own(QStringLiteral("/b.html")), true, true, D::cancel},
        {"own page clicked in a frame", own(QStringLiteral("/b.html")), false, true, D::allow},
        {"another card", QUrl(QStringLiteral("tivorel-card://0a1b2c3d-0000-4000-8000-00000000000b/a.html")), true, false, D::cancel},
        {"web address by script", QUrl(QStringLiteral("https://example.com/")), true, false, D::cancel},
        {"web address clicked", QUrl(QStringLiteral("https://example.com/")), true, true, D::openOutside},
        {"mail clicked", QUrl(QStringLiteral("mailto:a@example.com")), false, true, D::openOutside},
        {"file clicked", QUrl(QStringLiteral("file:///etc/passwd")), true, true, D::cancel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLCardSandbox::decide(c.url, kCard, c.mainFrame, c.clicked), c.expected) << c.name;
}

TEST(HTMLCardSandbox, APageMayLoadOnlyItsOwnCardAndAllowedSecureHosts)
{
    const QStringList allowed{QStringLiteral("cdn.example.com")};
    struct Case
    {
        const char* url;
        bool expected;
    };
    const QList<Case> cases{
        {"tivorel-card://0a1b2c3d-0000-4000-8000-00000000000a/own.txt", true},
        {"tivorel-card://0a1b2c3d-0000-4000-8000-00000000000b/secret.txt", false},
        {"data:text/plain,hi", true},
        {"blob:tivorel-card://0a1b2c3d-0000-4000-8000-00000000000a/1234", true},
        {"https://cdn.example.com/lib.js", true},
        {"wss://cdn.example.com/socket", true},
        {"http://cdn.example.com/lib.js", false},
        {"ws://cdn.example.com/socket", false},
        {"https://cdn.example.com:8443/lib.js", false},
        {"https://evil.cdn.example.com/lib.js", false},
        {"https://cdn.example.com.evil.net/lib.js", false},
        {"https://other.example.com/", false},
        {"file:///etc/passwd", false},
        {"qrc:/js/chart.umd.min.js", false},
        {"ftp://cdn.example.com/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLCardSandbox::mayLoad(QUrl(QString::fromLatin1(c.url)), kCard, allowed), c.expected) << c.url;
}

TEST(HTMLCardSandbox, OnlyFilesInsideTheCardsFolderAreServed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("card/sub")) && dir.mkpath(QStringLiteral("other")));
    const auto write = [&](const QString& path) {
        QFile f(dir.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    write(QStringLiteral("card/page.html"));
    write(QStringLiteral("card/sub/data.json"));
    write(QStringLiteral("other/secret.txt"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("other/secret.txt")), dir.filePath(QStringLiteral("card/link.txt"))));
    const QString folder = dir.filePath(QStringLiteral("card"));
    const QString canonical = QFileInfo(folder).canonicalFilePath();

    struct Case
    {
        QUrl url;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {own(QStringLiteral("/page.html")), canonical + QStringLiteral("/page.html")},
        {own(QStringLiteral("/./sub/data.json")), canonical + QStringLiteral("/sub/data.json")},
        {own(QStringLiteral("/sub/%2e%2e/page.html")), std::nullopt},
        {own(QStringLiteral("/sub/%252e%252e/page.html")), std::nullopt},
        {QUrl(QStringLiteral("tivorel-card://0a1b2c3d-0000-4000-8000-00000000000a/%2e%2e/other/secret.txt")), std::nullopt},
        {own(QStringLiteral("/link.txt")), std::nullopt},
        {own(QStringLiteral("/")), std::nullopt},
        {own(QStringLiteral("/missing.txt")), std::nullopt},
        {QUrl(QStringLiteral("tivorel-card://0a1b2c3d-0000-4000-8000-00000000000b/page.html")), std::nullopt},
        {QUrl(QStringLiteral("https://0a1b2c3d-0000-4000-8000-00000000000a/page.html")), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLCardSandbox::fileFor(c.url, kCard, folder), c.expected) << c.url.toString().toStdString();
    EXPECT_EQ(HTMLCardSandbox::fileFor(own(QStringLiteral("/page.html")), kOtherCard, folder), std::nullopt);
}

TEST(HTMLCardSandbox, ACardServesItsPageAndItsOwnPartsButNotTheOtherCardsBesideIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Canvas/report_files/img")) && dir.mkpath(QStringLiteral("Canvas/report")) &&
                dir.mkpath(QStringLiteral("Canvas/other_files")));
    for (const char* name : {"Canvas/report.html", "Canvas/report_files/img/a.png", "Canvas/report/data.csv",
                             "Canvas/notes.md", "Canvas/other.html", "Canvas/other_files/b.png"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString page = dir.filePath(QStringLiteral("Canvas/report.html"));
    const QString canonical = QFileInfo(dir.filePath(QStringLiteral("Canvas"))).canonicalFilePath();
    struct Case
    {
        const char* path;
        bool served;
    };
    const QList<Case> cases{
        {"/report.html", true},
        {"/report_files/img/a.png", true},
        {"/report/data.csv", true},
        {"/notes.md", false},
        {"/other.html", false},
        {"/other_files/b.png", false},
        {"/report_files", false},
    };
    for (const Case& c : cases) {
        const std::optional<QString> file = HTMLCardSandbox::cardFileFor(own(QString::fromLatin1(c.path)), kCard, page);
        EXPECT_EQ(file.has_value(), c.served) << c.path;
        if (file) {
            EXPECT_TRUE(file->startsWith(canonical + QLatin1Char('/'))) << c.path;
        }
    }
}

TEST(HTMLCardSandbox, TheServedPageCarriesThePolicyFirstAndNoResourceHints)
{
    const QString page = HTMLCardSandbox::servedPage(
        QStringLiteral("<!DOCTYPE html><html><head><script>x()</script>"
                       "<LINK rel=\"preconnect\" href=\"https://a.example.com\"><link rel='stylesheet' href='s.css'>"
                       "</head></html>"),
        kCard, {}, false);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html><meta http-equiv=\"Content-Security-Policy\" content=\"default-src")))
        << page.toStdString();
    EXPECT_LT(page.indexOf(QStringLiteral("Content-Security-Policy")), page.indexOf(QStringLiteral("<script>")));
    EXPECT_FALSE(page.contains(QStringLiteral("preconnect")));
    EXPECT_TRUE(page.contains(QStringLiteral("<link rel='stylesheet' href='s.css'>")));
    EXPECT_TRUE(page.contains(QStringLiteral("&#x27;none&#x27;")) || page.contains(QStringLiteral("'none'")));
}

TEST(HTMLCardSandbox, TheChartLibraryFromPublicHostsComesFromTheLocalCopy)
{
    const QString local = QStringLiteral("tivorel-card://0a1b2c3d-0000-4000-8000-00000000000a/__lib/chart.umd.min.js");
    struct Case
    {
        const char* given;
        bool rewritten;
    };
    const QList<Case> cases{
        {R"(<script src="https://cdn.jsdelivr.net/npm/chart.js@4.4.1/dist/chart.umd.min.js"></script>)", true},
        {R"(<script src='https://cdn.jsdelivr.net/npm/chart.js'></script>)", true},
        {R"(<script src="https://cdn.jsdelivr.net/npm/chart.js@4.4.1?v=2"></script>)", true},
        {R"(<script src="https://cdnjs.cloudflare.com/ajax/libs/Chart.js/4.4.0/chart.umd.js"></script>)", true},
        {R"(<script src="https://unpkg.com/chart.js@4/dist/chart.umd.js"></script>)", true},
        {R"(<script src="https://cdn.jsdelivr.net/npm/chart.js@3.9.1"></script>)", false},
        {R"(<script src="http://cdn.jsdelivr.net/npm/chart.js"></script>)", false},
        {R"(<script src="https://cdn.jsdelivr.net/npm/chart.js/dist/chart.min.js"></script>)", false},
        {R"(<script src="https://cdn.jsdelivr.net/npm/chart.js'></script>)", false},
    };
    for (const Case& c : cases) {
        const QString page = HTMLCardSandbox::servedPage(QString::fromUtf8(c.given), kCard, {}, true);
        EXPECT_EQ(page.contains(local), c.rewritten) << c.given;
        if (c.rewritten) {
            EXPECT_FALSE(page.contains(QStringLiteral("?v=2"))) << c.given;
        }
    }
    ASSERT_TRUE(HTMLCardSandbox::libraryFile(QStringLiteral("__lib/chart.umd.min.js")).has_value());
    EXPECT_FALSE(HTMLCardSandbox::libraryFile(QStringLiteral("__lib/other.js")).has_value());
    EXPECT_FALSE(HTMLCardSandbox::libraryFile(QStringLiteral("__lib/x/chart.umd.min.js")).has_value());
}

}  // namespace
}  // namespace tivorel
