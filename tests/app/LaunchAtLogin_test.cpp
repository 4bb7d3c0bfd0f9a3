#include "platform/LaunchAtLogin.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(LaunchAtLogin, TheAutostartEntryComesAndGoes)
{
    test::TempStorage storage;
    const QString folder = storage.filePath(QStringLiteral("config/autostart"));
    EXPECT_FALSE(LaunchAtLogin::isOn(folder));
    EXPECT_TRUE(LaunchAtLogin::set(false, folder));  // nothing to remove is no failure

    const QString program = QStringLiteral("/opt/My Apps/tivorel");
    ASSERT_TRUE(LaunchAtLogin::set(true, folder, program));
    EXPECT_TRUE(LaunchAtLogin::isOn(folder));
    const QString entryPath = folder + QStringLiteral("/tivorel.desktop");
    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Type=Application\n")));
    // A path with a space is quoted so the desktop starts the right program.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/My Apps/tivorel\"\n"))) << qPrintable(text);

    EXPECT_TRUE(LaunchAtLogin::set(false, folder));
    EXPECT_FALSE(LaunchAtLogin::isOn(folder));
}

TEST(LaunchAtLogin, AFolderThatCannotBeMadeIsAFailure)
{
    test::TempStorage storage;
    QFile blocker(storage.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(LaunchAtLogin::set(true, storage.filePath(QStringLiteral("blocker/autostart")), QStringLiteral("/bin/true")));
}

}  // namespace
}  // namespace tivorel
