#include "store/services/ExternalAIGuide.h"
#include "store/services/ExternalAIOpener.h"
#include "store/services/OutsideAIAccess.h"
#include "store/services/OutsideAIPermission.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tivorel;

TEST(OutsideAIPermission, StoredLevelsFallBackToAdd)
{
    test::TempStorage storage;
    QSettings settings(storage.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    EXPECT_EQ(OutsideAIPermissions::stored(settings), OutsideAIPermission::add);
    for (const auto& [text, level] : {std::pair{"read", OutsideAIPermission::read}, std::pair{"edit", OutsideAIPermission::edit},
                                      std::pair{"Edit", OutsideAIPermission::add}, std::pair{"write", OutsideAIPermission::add}}) {
        settings.setValue(QLatin1String(OutsideAIPermissions::settingsKey), QString::fromLatin1(text));
        EXPECT_EQ(OutsideAIPermissions::stored(settings), level) << text;
    }
}

TEST(ExternalAIOpener, RecognisesAppsInNames)
{
    const std::pair<const char*, std::optional<ExternalAIOpener>> cases[] = {
        {"Claude", ExternalAIOpener::claude},
        {"claude code 4", ExternalAIOpener::claude},
        {"ChatGPT and CLAUDE", ExternalAIOpener::claude},
        {"Codex CLI", ExternalAIOpener::chatGPT},
        {"gpt-5", ExternalAIOpener::chatGPT},
        {"Gemini", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, app] : cases)
        EXPECT_EQ(ExternalAIOpeners::named(QString::fromLatin1(name)), app) << name;
    EXPECT_FALSE(ExternalAIOpeners::named(std::nullopt).has_value());
    EXPECT_EQ(ExternalAIOpeners::fromStoredName(QStringLiteral("chatGPT")), ExternalAIOpener::chatGPT);
    EXPECT_FALSE(ExternalAIOpeners::fromStoredName(QStringLiteral("chatgpt")).has_value());
}

TEST(ExternalAIOpener, UrlsCarryThePromptAndFolderWhole)
{
    const QString prompt = QStringLiteral("a&b=c+d?e/f g 中");
    const auto url = ExternalAIOpeners::url(ExternalAIOpener::claude, QStringLiteral("/home/me/My Library"),
                                            ResolvedLanguage::english, prompt);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toEncoded(), QByteArray("claude://cowork/new?q=a%26b%3Dc%2Bd%3Fe%2Ff%20g%20%E4%B8%AD"
                                           "&folder=%2Fhome%2Fme%2FMy%20Library"));
    const QUrlQuery query(*url);
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), prompt);

    const auto codex = ExternalAIOpeners::url(ExternalAIOpener::chatGPT, QStringLiteral("/lib"), ResolvedLanguage::chinese,
                                              std::nullopt);
    ASSERT_TRUE(codex.has_value());
    EXPECT_TRUE(codex->toEncoded().startsWith("codex://new?prompt=%E8%BF%99"));
    EXPECT_EQ(QUrlQuery(*codex).queryItemValue(QStringLiteral("prompt"), QUrl::FullyDecoded),
              ExternalAIOpeners::defaultPrompt(ResolvedLanguage::chinese));
    EXPECT_TRUE(codex->toEncoded().endsWith("&path=%2Flib"));
}

TEST(ExternalAIOpener, InstalledAppsAreFoundByTheirSchemeHandler)
{
    test::TempStorage storage;
    const QString apps = storage.filePath(QStringLiteral("applications"));
    QDir().mkpath(apps);
    QFile entry(QDir(apps).filePath(QStringLiteral("claude.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nName=Claude\nIcon=claude-icon\nMimeType=text/plain;x-scheme-handler/claude;\n");
    entry.close();
    EXPECT_TRUE(ExternalAIOpeners::desktopEntry(ExternalAIOpener::claude, {apps}).has_value());
    EXPECT_FALSE(ExternalAIOpeners::desktopEntry(ExternalAIOpener::chatGPT, {apps}).has_value());
    EXPECT_EQ(ExternalAIOpeners::iconName(ExternalAIOpener::claude, {apps}), QStringLiteral("claude-icon"));
    EXPECT_EQ(ExternalAIOpeners::iconName(ExternalAIOpener::chatGPT, {apps}), QStringLiteral("application-x-executable"));
}

namespace {

struct AccessFixture
{
    test::TempStorage storage;
    QSettings settings{storage.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    std::optional<QString> root = storage.libraryRoot();
    int announcements = 0;
    int mirrors = 0;
    QList<QUrl> opened;
    QStringList clipboard;
    bool installed = true;
    OutsideAIAccess access{settings, OutsideAIAccess::Hooks{
                                         [this] { return root; },
                                         [this] { ++announcements; },
                                         [this] { ++mirrors; },
                                         [this](const QUrl& url) { opened << url; },
                                         [this](const QString& text) { clipboard << text; },
                                         [this](ExternalAIOpener) { return installed; },
                                         [] { return ResolvedLanguage::english; },
                                     }};

    AccessFixture() { QDir().mkpath(*root); }
    QByteArray guide() const
    {
        QFile file(QDir(*root).filePath(QStringLiteral("AGENTS.md")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}  // namespace

TEST(OutsideAIAccess, ConnectingWritesGuidesForTheStoredLevel)
{
    AccessFixture f;
    f.settings.setValue(QLatin1String(OutsideAIPermissions::settingsKey), QStringLiteral("read"));
    EXPECT_EQ(f.access.connectExternalAI().size(), 2);
    EXPECT_TRUE(f.access.isConnected());
    EXPECT_EQ(f.mirrors, 1);
    EXPECT_EQ(f.guide(), ExternalAIGuide::text(OutsideAIPermission::read).toUtf8());

    f.root.reset();
    EXPECT_TRUE(f.access.connectExternalAI().isEmpty());
    EXPECT_EQ(f.mirrors, 1);
}

TEST(OutsideAIAccess, LevelChangesRewriteGuidesOnlyWhileConnected)
{
    AccessFixture f;
    f.access.setOutsideAIPermission(OutsideAIPermission::edit);
    EXPECT_EQ(f.announcements, 1);
    EXPECT_TRUE(f.guide().isEmpty()) << "not connected: nothing written";

    f.access.connectExternalAI();
    f.announcements = 0;
    f.access.setOutsideAIPermission(OutsideAIPermission::edit);
    EXPECT_EQ(f.announcements, 0) << "same level: nothing happens";
    f.access.setOutsideAIPermission(OutsideAIPermission::read);
    EXPECT_EQ(f.guide(), ExternalAIGuide::text(OutsideAIPermission::read).toUtf8());
    EXPECT_EQ(f.announcements, 1);
}

TEST(OutsideAIAccess, ConnectedAppAnnouncesOnlyRealChanges)
{
    AccessFixture f;
    f.access.setConnectedOutsideAI(std::nullopt);
    EXPECT_EQ(f.announcements, 0);
    f.access.setConnectedOutsideAI(ExternalAIOpener::claude);
    f.access.setConnectedOutsideAI(ExternalAIOpener::claude);
    EXPECT_EQ(f.announcements, 1);
    EXPECT_EQ(f.access.connectedOutsideAI(), ExternalAIOpener::claude);
    f.access.setConnectedOutsideAI(std::nullopt);
    EXPECT_EQ(f.announcements, 2);
    EXPECT_FALSE(f.access.connectedOutsideAI().has_value());
}

TEST(OutsideAIAccess, OpeningTheLibrary)
{
    AccessFixture f;
    const auto url = f.access.openLibrary(ExternalAIOpener::claude, std::nullopt, QStringLiteral("hi"));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme(), QStringLiteral("claude"));
    EXPECT_EQ(f.opened, QList<QUrl>{*url});
    EXPECT_TRUE(f.access.isConnected());
    EXPECT_TRUE(f.clipboard.isEmpty());

    // Without the app: the folder opens, the prompt waits on the clipboard.
    AccessFixture g;
    g.installed = false;
    const auto folder = g.access.openLibrary(ExternalAIOpener::chatGPT, std::nullopt, std::nullopt);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, QUrl::fromLocalFile(*g.root));
    EXPECT_EQ(g.clipboard, QStringList{ExternalAIOpeners::defaultPrompt(ResolvedLanguage::english)});
    EXPECT_FALSE(g.guide().isEmpty());

    AccessFixture h;
    h.root.reset();
    EXPECT_FALSE(h.access.openLibrary(ExternalAIOpener::claude, true, std::nullopt).has_value());
    EXPECT_TRUE(h.opened.isEmpty());
    EXPECT_FALSE(h.access.isConnected());
}

TEST(OutsideAIAccess, OfferedApps)
{
    AccessFixture f;
    EXPECT_EQ(f.access.offeredApps(), QList<ExternalAIOpener>{ExternalAIOpener::claude});
    f.settings.setValue(QStringLiteral("oneClickOpenTried.chatGPT"), true);
    EXPECT_EQ(f.access.offeredApps(), (QList<ExternalAIOpener>{ExternalAIOpener::claude, ExternalAIOpener::chatGPT}));
    EXPECT_TRUE(f.access.canvasTaskPrompt(QStringLiteral("Pricing")).startsWith(QStringLiteral("Look at the \u201CPricing\u201D canvas")));
}
