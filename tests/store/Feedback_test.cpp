#include "store/Feedback.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <utime.h>

using namespace tivorel;

namespace {

void report(const QString& folder, const QString& name, qint64 modifiedSeconds)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct utimbuf times{modifiedSeconds, modifiedSeconds};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

}  // namespace

TEST(Feedback, MailLinkKeepsSubjectBeforeBodyAndEscapesEverything)
{
    const auto url = Feedback::mailtoURL(QStringLiteral("Tivorel 1.2 问题"), QStringLiteral("line one\nA & B = c"));
    ASSERT_TRUE(url.has_value());
    const QByteArray encoded = url->toEncoded();
    EXPECT_TRUE(encoded.startsWith("mailto:"));
    EXPECT_LT(encoded.indexOf("subject="), encoded.indexOf("body="));
    EXPECT_TRUE(encoded.contains("body=line%20one%0AA%20%26%20B%20%3D%20c"));
    EXPECT_TRUE(encoded.contains("%E9%97%AE"));
    EXPECT_EQ(QUrlQuery(*url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("line one\nA & B = c"));

    EXPECT_EQ(Feedback::environmentLines(QStringLiteral("1.2"), 34, QStringLiteral("Linux"), QStringLiteral("x86_64")).first(),
              QStringLiteral("Tivorel 1.2 (34)"));
    QList<QUrl> opened;
    Feedback::compose(QStringLiteral("1.2"), 34, QStringLiteral("/reports/Tivorel-1.crash"),
                      [&](const QUrl& url) { opened << url; });
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(1), QUrl::fromLocalFile(QStringLiteral("/reports")));
}

TEST(CrashReportFinder, OffersOnlyNewReportsOfThisAppOnce)
{
    test::TempStorage storage;
    QSettings defaults(storage.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    const QString folder = storage.filePath(QStringLiteral("reports"));
    QDir().mkpath(folder);
    CrashReportFinder finder(folder, defaults);

    report(folder, QStringLiteral("Tivorel-old.crash"), 1000);
    EXPECT_FALSE(finder.takeNewReport(QDateTime::fromSecsSinceEpoch(2000)).has_value()) << "the first look offers nothing";
    EXPECT_EQ(defaults.value(CrashReportFinder::lastLookKey).toDouble(), 2000.0);

    report(folder, QStringLiteral("Tivorel-equal.ips"), 2000);
    report(folder, QStringLiteral("Tivorel-a.ips"), 2500);
    report(folder, QStringLiteral("Tivorel-b.crash"), 2600);
    report(folder, QStringLiteral("Other-c.crash"), 2700);
    report(folder, QStringLiteral("Tivorel-d.diag"), 2800);
    EXPECT_EQ(finder.takeNewReport(QDateTime::fromSecsSinceEpoch(3000)), QDir(folder).filePath(QStringLiteral("Tivorel-b.crash")));
    EXPECT_FALSE(finder.takeNewReport(QDateTime::fromSecsSinceEpoch(3100)).has_value());

    CrashReportFinder missingFolder(storage.filePath(QStringLiteral("none")), defaults);
    EXPECT_FALSE(missingFolder.takeNewReport(QDateTime::fromSecsSinceEpoch(4000)).has_value());
    EXPECT_EQ(defaults.value(CrashReportFinder::lastLookKey).toDouble(), 4000.0);
}
