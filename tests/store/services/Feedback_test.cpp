#include "platform/CrashReportWriter.h"
#include "store/services/Feedback.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>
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

// A process that dies of a fatal signal leaves a report that the next start offers once.
TEST(CrashReportFinder, ACrashLeavesAReportTheNextStartOffers)
{
    test::TempStorage storage;
    QSettings defaults(storage.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    const QString folder = storage.filePath(QStringLiteral("reports"));
    CrashReportFinder finder(folder, defaults);
    EXPECT_FALSE(finder.takeNewReport(QDateTime::fromSecsSinceEpoch(1000)).has_value());

    EXPECT_EXIT(
        {
            CrashReportWriter::install(folder);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");

    const QStringList written = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().startsWith(QStringLiteral("Tivorel-")));
    EXPECT_TRUE(written.first().endsWith(QStringLiteral(".crash")));
    EXPECT_TRUE(QFile::permissions(QDir(folder).filePath(written.first())) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                               | QFileDevice::ReadUser | QFileDevice::WriteUser));

    int asked = 0;
    QStringList sent;
    const auto offered = CrashReportOffer::offerToSendLastCrashReport(
        finder, QDateTime::currentDateTime().addSecs(60), [&] { return ++asked, true; },
        [&](const QString& report) { sent << report; });
    ASSERT_TRUE(offered);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sent, QStringList{*offered});

    // Declined or not, it is not offered again.
    EXPECT_FALSE(CrashReportOffer::offerToSendLastCrashReport(finder, QDateTime::currentDateTime().addSecs(120),
                                                              [&] { return ++asked, true; }, {}));
    EXPECT_EQ(asked, 1);
}
