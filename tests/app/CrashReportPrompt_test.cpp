#include "app/CrashReportPrompt.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/services/Feedback.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The offer looks for a report after every showing of the window, at the time its clock says;
// a report left while the window was away is offered when it comes back.
TEST(CrashReportPrompt, EachShowingOfTheWindowLooksForANewReport)
{
    test::TempStorage storage;
    VelmStore store(storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    store.finishRestoringPersistence();
    MainWindow window;
    QDateTime now = QDateTime::fromSecsSinceEpoch(2000);
    installCrashReports(store, window, [&] { return now; });

    // The offer waits in its own event loop; it is declined as a person would, and its words kept.
    QStringList offers;
    QTimer declining;
    declining.setInterval(20);
    QObject::connect(&declining, &QTimer::timeout, [&] {
        if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            offers << alert->text();
            alert->reject();
        }
    });
    declining.start();
    const auto lastLook = [&] { return store.preferences().settings().value(CrashReportFinder::lastLookKey).toDouble(); };

    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return lastLook() == 2000.0; }));
    EXPECT_TRUE(offers.isEmpty()) << "the first look offers nothing";

    const QString folder = CrashReportFinder::defaultDirectory();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString report = QDir(folder).filePath(QStringLiteral("Tivorel-left.crash"));
    ASSERT_TRUE(test::writeFile(report, "crashed"));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(2500), QFileDevice::FileModificationTime));
    file.close();

    window.hide();
    now = QDateTime::fromSecsSinceEpoch(3000);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return lastLook() == 3000.0; }));
    EXPECT_EQ(offers, QStringList{CrashReportOffer::title()});
    QFile::remove(report);
}

}  // namespace
}  // namespace tivorel
