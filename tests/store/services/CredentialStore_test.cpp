#include "store/services/CredentialStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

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

namespace {

// A session bus of its own that starts nothing on demand, whatever the machine has installed.
// The app's connection to the session bus is made once per process, so every test of the
// keyring shares this one.
struct PrivateSessionBus
{
    QTemporaryDir folder;
    QProcess daemon;
    QByteArray address;

    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty() || !folder.isValid())
            return false;
        const QString config = folder.filePath(QStringLiteral("bus.conf"));
        const QByteArray busConfig =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=" + folder.path().toUtf8() + "</listen>"
            "<auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
            "</busconfig>\n";
        if (!test::writeFile(config, busConfig))
            return false;
        daemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(10000) || !daemon.waitForReadyRead(10000))
            return false;
        address = daemon.readLine().trimmed();
        return !address.isEmpty();
    }

    ~PrivateSessionBus()
    {
        daemon.terminate();
        daemon.waitForFinished(10000);
    }
};

// A keyring that takes every call and never answers, as a stuck or locked one can.
class SilentKeyring final : public QDBusVirtualObject
{
public:
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override
    {
        ++calls;
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    std::atomic<int> calls = 0;
};

}  // namespace

// Without a keyring the start does not wait for one, and where a keyring takes calls but never
// answers, neither the start nor a call runs the app's timers and socket events in the middle:
// the keyring is talked to on a worker, and the secrets stay in the file until it answers.
TEST(CredentialStore, TheKeyringIsNeverWaitedForInTheAppsEventLoop)
{
    PrivateSessionBus bus;
    if (!bus.start())
        GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address);
    // A KDE session, where QtKeychain asks the wallet over the bus rather than through a library.
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    qputenv("KDE_SESSION_VERSION", "5");
    test::TempStorage storage;
    const QString service = QStringLiteral("app.tivorel.test-credentials");

    // The probe's answer, through a store over the real probe of the real keyring.
    struct Answer
    {
        bool came = false;
        bool keyring = false;
    };
    auto storeWithProbe = [&](Answer& answer) {
        const KeyringProbe probe = SystemKeychain::probe(service);
        return CredentialStore(storage.path(), [&answer, probe](auto answered) {
            probe([&answer, answered](std::shared_ptr<CredentialKeychain> keychain) {
                answer = {true, bool(keychain)};
                answered(std::move(keychain));
            });
        });
    };

    {
        SCOPED_TRACE("no keyring on the bus");
        int eventsMeanwhile = 0;
        QTimer::singleShot(0, [&] { ++eventsMeanwhile; });
        Answer answer;
        const CredentialStore store = storeWithProbe(answer);
        EXPECT_TRUE(store.set(QStringLiteral("sk-1"), QStringLiteral("api-key.openai")));
        EXPECT_EQ(store.value(QStringLiteral("api-key.openai")), QStringLiteral("sk-1"));
        EXPECT_EQ(eventsMeanwhile, 0);
        ASSERT_TRUE(test::waitUntil([&] { return answer.came; }));
        EXPECT_FALSE(answer.keyring);
        EXPECT_TRUE(store.keepsSecretsInFile());
    }

    QDBusConnection owner = QDBusConnection::connectToBus(QString::fromUtf8(bus.address), QStringLiteral("silent-keyring"));
    ASSERT_TRUE(owner.isConnected());
    SilentKeyring keyring;
    ASSERT_TRUE(owner.registerVirtualObject(QStringLiteral("/"), &keyring, QDBusConnection::SubPath));
    for (const char* name : {"org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6"})
        ASSERT_TRUE(owner.registerService(QString::fromLatin1(name)));

    {
        SCOPED_TRACE("a keyring that never answers");
        int eventsMeanwhile = 0;
        QTimer::singleShot(0, [&] { ++eventsMeanwhile; });
        Answer answer;
        const CredentialStore store = storeWithProbe(answer);
        EXPECT_EQ(store.value(QStringLiteral("api-key.openai")), QStringLiteral("sk-1")) << "from the file, at once";
        EXPECT_FALSE(SystemKeychain(service).read(QStringLiteral("api-key.openai")));
        EXPECT_EQ(eventsMeanwhile, 0);
        ASSERT_TRUE(test::waitUntil([&] { return answer.came; }, 20000));
        // The silent keyring takes its calls on this thread, so only now that its loop runs.
        EXPECT_TRUE(test::waitUntil([&] { return keyring.calls > 0; })) << "the keyring was asked";
        EXPECT_FALSE(answer.keyring) << "a keyring that does not answer is no keyring";
        EXPECT_EQ(store.value(QStringLiteral("api-key.openai")), QStringLiteral("sk-1"));
    }

    owner.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(QStringLiteral("silent-keyring"));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("KDE_SESSION_VERSION");
}

// A keyring that answers only after the start: what was set or removed in the file meanwhile is
// what the keyring then holds, and the file goes.
TEST(CredentialStore, AKeyringThatAnswersLaterTakesOverTheFile)
{
    test::TempStorage storage;
    const QString path = QDir(storage.path()).filePath(CredentialStore::fileName);
    tivorel::test::put(path, R"({"tinyfish":"old-file"})");
    auto keychain = std::make_shared<FakeKeychain>();
    keychain->items.insert(QStringLiteral("tinyfish"), QStringLiteral("keyring"));
    keychain->items.insert(QStringLiteral("share.host.token"), QStringLiteral("stale"));
    keychain->items.insert(QStringLiteral("hosted.device"), QStringLiteral("kept"));

    std::function<void(std::shared_ptr<CredentialKeychain>)> answer;
    const CredentialStore store(storage.path(), [&](auto answered) { answer = std::move(answered); });
    const CredentialStore copy = store;
    ASSERT_TRUE(answer);
    EXPECT_TRUE(store.keepsSecretsInFile());
    EXPECT_EQ(store.value(QStringLiteral("tinyfish")), QStringLiteral("old-file"));
    EXPECT_TRUE(store.set(QStringLiteral("sk-new"), QStringLiteral("api-key.openai")));
    EXPECT_TRUE(store.set(std::nullopt, QStringLiteral("share.host.token")));

    answer(keychain);
    EXPECT_TRUE(copy.hasKeychain()) << "every copy follows";
    EXPECT_EQ(keychain->items.value(QStringLiteral("api-key.openai")), QStringLiteral("sk-new"));
    EXPECT_FALSE(keychain->items.contains(QStringLiteral("share.host.token")));
    EXPECT_EQ(keychain->items.value(QStringLiteral("tinyfish")), QStringLiteral("keyring")) << "older than the keyring's";
    EXPECT_EQ(copy.value(QStringLiteral("hosted.device")), QStringLiteral("kept"));
    EXPECT_FALSE(QFileInfo::exists(path));

    // Without a keyring the file simply stays.
    std::function<void(std::shared_ptr<CredentialKeychain>)> none;
    const CredentialStore fileOnly(storage.path(), [&](auto answered) { none = std::move(answered); });
    EXPECT_TRUE(fileOnly.set(QStringLiteral("v"), QStringLiteral("k")));
    none(nullptr);
    EXPECT_TRUE(fileOnly.keepsSecretsInFile());
    EXPECT_EQ(fileOnly.value(QStringLiteral("k")), QStringLiteral("v"));
}
