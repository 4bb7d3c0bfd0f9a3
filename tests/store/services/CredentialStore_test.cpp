#include "store/services/CredentialStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tivorel;

namespace {

using test::contents;

class FakeKeychain final : public CredentialKeychain
{
public:
    std::optional<QString> read(const QString& account) override
    {
        if (!items.contains(account))
            return std::nullopt;
        return items.value(account);
    }
    bool write(const std::optional<QString>& value, const QString& account) override
    {
        ++writes;
        if (failWrites)
            return false;
        if (value)
            items.insert(account, *value);
        else
            items.remove(account);
        return true;
    }
    QSet<QString> accounts() override { return QSet<QString>(items.keyBegin(), items.keyEnd()); }

    QHash<QString, QString> items;
    bool failWrites = false;
    int writes = 0;
};

}  // namespace

TEST(CredentialStore, FileStoreTrimsRemovesBlankValuesAndKeepsOtherKeys)
{
    test::TempStorage storage;
    const CredentialStore store(storage.path());
    EXPECT_TRUE(store.keepsSecretsInFile());

    EXPECT_TRUE(store.set(QStringLiteral("  sk-one \n"), QStringLiteral("api-key.openai")));
    EXPECT_TRUE(store.set(QStringLiteral("tf"), QStringLiteral("tinyfish")));
    EXPECT_EQ(store.value(QStringLiteral("api-key.openai")), QStringLiteral("sk-one"));

    // Spaces only count as removal; the other key stays.
    EXPECT_TRUE(store.set(QStringLiteral("   "), QStringLiteral("api-key.openai")));
    EXPECT_FALSE(store.value(QStringLiteral("api-key.openai")).has_value());
    EXPECT_EQ(store.storedKeys(), QSet<QString>{QStringLiteral("tinyfish")});
    EXPECT_EQ(store.value(QStringLiteral("tinyfish")), QStringLiteral("tf"));
    EXPECT_FALSE(store.value(QStringLiteral("never-set")).has_value());
}

TEST(CredentialStore, HandWrittenValueReadsBackTrimmed)
{
    test::TempStorage storage;
    tivorel::test::put(QDir(storage.path()).filePath(CredentialStore::fileName), R"({"tinyfish":"  key\t\n"})");
    EXPECT_EQ(CredentialStore(storage.path()).value(QStringLiteral("tinyfish")), QStringLiteral("key"));
}

TEST(CredentialStore, FileAndFreshFolderAreOwnerOnly)
{
    test::TempStorage storage;
    const QString folder = QDir(storage.path()).filePath(QStringLiteral("deep/data"));
    const CredentialStore store(folder);
    ASSERT_TRUE(store.set(QStringLiteral("secret"), QStringLiteral("share.host.token")));

    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions filePermissions = QFileInfo(store.fileURL()).permissions();
    EXPECT_EQ(filePermissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    const QFileDevice::Permissions folderPermissions = QFileInfo(folder).permissions();
    EXPECT_FALSE(folderPermissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{CredentialStore::fileName});
}

TEST(CredentialStore, UnreadableFileIsKeptAsideBeforeASetRewritesIt)
{
    test::TempStorage storage;
    const QString path = QDir(storage.path()).filePath(CredentialStore::fileName);
    const QByteArray damaged = R"({"api-key.openai":"sk-1", "tinyfish": )";
    tivorel::test::put(path, damaged);

    const CredentialStore store(storage.path());
    EXPECT_FALSE(store.value(QStringLiteral("api-key.openai")).has_value());
    ASSERT_TRUE(store.set(QStringLiteral("new"), QStringLiteral("hosted.device")));

    EXPECT_EQ(store.value(QStringLiteral("hosted.device")), QStringLiteral("new"));
    const QStringList kept = QDir(storage.path()).entryList({QStringLiteral("credentials-corrupt-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = QDir(storage.path()).filePath(kept.first());
    EXPECT_EQ(contents(keptPath), damaged) << "the other secrets must survive the rewrite";
    EXPECT_FALSE(QFileInfo(keptPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST(CredentialStore, KeychainTakesOverAndKeepsItsOwnValues)
{
    test::TempStorage storage;
    const QString path = QDir(storage.path()).filePath(CredentialStore::fileName);
    tivorel::test::put(path, R"({"tinyfish":"from-file"," api":" spaced "})");
    auto keychain = std::make_shared<FakeKeychain>();
    keychain->items.insert(QStringLiteral("tinyfish"), QStringLiteral("from-keychain"));

    const CredentialStore store(storage.path(), keychain);
    EXPECT_TRUE(store.hasKeychain());
    EXPECT_FALSE(store.keepsSecretsInFile());
    EXPECT_EQ(keychain->items.value(QStringLiteral("tinyfish")), QStringLiteral("from-keychain"));
    EXPECT_EQ(keychain->items.value(QStringLiteral(" api")), QStringLiteral(" spaced ")) << "carried over unchanged";
    EXPECT_EQ(keychain->writes, 1);
    EXPECT_FALSE(QFileInfo::exists(path));

    EXPECT_TRUE(store.set(std::nullopt, QStringLiteral("not-there")));
    EXPECT_EQ(store.value(QStringLiteral(" api")), QStringLiteral("spaced"));
}

TEST(CredentialStore, FileStaysWhenTheKeychainCannotTakeItOrItCannotBeRead)
{
    test::TempStorage storage;
    const QString path = QDir(storage.path()).filePath(CredentialStore::fileName);

    tivorel::test::put(path, R"({"tinyfish":"x"})");
    auto failing = std::make_shared<FakeKeychain>();
    failing->failWrites = true;
    CredentialStore(storage.path(), failing);
    EXPECT_TRUE(QFileInfo::exists(path)) << "carried over again at the next start";

    tivorel::test::put(path, "not json");
    auto keychain = std::make_shared<FakeKeychain>();
    CredentialStore(storage.path(), keychain);
    EXPECT_EQ(contents(path), QByteArray("not json")) << "an unreadable file is never deleted as if empty";
    EXPECT_TRUE(keychain->items.isEmpty());
}

TEST(CredentialStore, KeyringUseByBuildChannel)
{
    EXPECT_FALSE(CredentialStore::usesKeychain(QStringLiteral("test"), true));
    EXPECT_TRUE(CredentialStore::usesKeychain(std::nullopt, true));
    EXPECT_TRUE(CredentialStore::usesKeychain(QStringLiteral("beta"), true));
    EXPECT_FALSE(CredentialStore::usesKeychain(std::nullopt, false)) << "no keyring answers: the file";
}

// A desktop session with a session bus but no keyring on it: the check made at every start
// says so at once. Waiting for a keyring job there would run the app's timers and socket
// events inside the call, and keep the start waiting until the job's time-out.
TEST(CredentialStore, WithoutAKeyringOnTheBusTheStartDoesNotWaitForOne)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    QTemporaryDir busFolder;
    ASSERT_TRUE(busFolder.isValid());
    // A bus of its own that starts nothing on demand, whatever the machine has installed.
    const QString config = busFolder.filePath(QStringLiteral("bus.conf"));
    const QByteArray busConfig =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=" + busFolder.path().toUtf8() + "</listen>"
        "<auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
        "<limit name=\"max_incoming_bytes\">1000000000</limit><limit name=\"max_outgoing_bytes\">1000000000</limit>"
        "<limit name=\"max_message_size\">1000000000</limit><limit name=\"max_replies_per_connection\">50000</limit>"
        "</busconfig>\n";
    ASSERT_TRUE(test::writeFile(config, busConfig));
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(10000));
    ASSERT_TRUE(bus.waitForReadyRead(10000)) << qPrintable(bus.readAllStandardError());
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    bool appRanMeanwhile = false;
    QTimer::singleShot(0, [&] { appRanMeanwhile = true; });
    EXPECT_FALSE(SystemKeychain::answers(CredentialStore::keychainService));
    EXPECT_FALSE(appRanMeanwhile);

    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bus.terminate();
    bus.waitForFinished(10000);
}
