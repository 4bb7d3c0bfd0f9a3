#include "store/core/Preferences.h"

#include "app/StorageLocation.h"
#include "store/core/VelmStore.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tivorel {
namespace {

class PreferencesTest : public ::testing::Test
{
protected:
    QString settingsPath() const
    {
        return m_storage.filePath(QStringLiteral("settings-%1.conf").arg(m_fileNumber));
    }
    // Cases in a loop each get a file of their own: settings files are cached per process by
    // name, size and time, and two same-sized files written within a second look alike.
    void startFresh() { ++m_fileNumber; }

    // The settings file as a person or an older version could have left it.
    void writeSettingsFile(const QByteArray& text) const
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // What is on disk, read without the typed layer.
    QVariant storedValue(const QString& key) const
    {
        QSettings raw(settingsPath(), QSettings::IniFormat);
        return raw.value(key);
    }
    bool hasKey(const QString& key) const
    {
        QSettings raw(settingsPath(), QSettings::IniFormat);
        return raw.contains(key);
    }

    test::TempStorage m_storage;
    int m_fileNumber = 0;
};

TEST_F(PreferencesTest, AnEmptySettingsFileGivesTheDefaults)
{
    Preferences preferences(settingsPath());
    EXPECT_EQ(preferences.appearance(), AppearanceChoice::system);
    EXPECT_EQ(preferences.language(), AppLanguage::system);
    EXPECT_TRUE(preferences.checksForUpdates());
    EXPECT_TRUE(preferences.opensOnLater());
    EXPECT_FALSE(preferences.echoesEnabled());
    EXPECT_TRUE(preferences.confirmsArchive());
    EXPECT_TRUE(preferences.aiGroupingLooksAtPictures());
    EXPECT_EQ(preferences.dockDropBehavior(), DockDropBehavior::quiet);
    EXPECT_FALSE(preferences.showHiddenFiles());
    EXPECT_EQ(preferences.webActivityMode(), WebActivityMode::balanced);
    EXPECT_EQ(preferences.fileImportMode(), FileImportMode::copy);
    EXPECT_TRUE(preferences.indexFileContents());
    EXPECT_FALSE(preferences.showsCanvasMinimap());
    EXPECT_FALSE(preferences.showsInsightPanel());
    EXPECT_TRUE(preferences.showsSidebar());
    EXPECT_EQ(preferences.aiProviderID(), QStringLiteral("deepseek"));
    EXPECT_FALSE(preferences.boardsArrangedByHand());
    EXPECT_FALSE(preferences.recentlyDeletedNoteDismissed());
    EXPECT_TRUE(preferences.typedDefaultBoardName().isEmpty());
    EXPECT_FALSE(preferences.defaultBoardIcon());
    EXPECT_FALSE(preferences.defaultLibraryAdoptedAt());
    EXPECT_TRUE(preferences.readingZooms().isEmpty());
    EXPECT_FALSE(preferences.lastUpdateCheck());
    EXPECT_FALSE(preferences.hostedAIConsent());
    EXPECT_FALSE(preferences.panelsBeforeFocus());

    Preferences withHostedAI(settingsPath(), Preferences::HostedAI::configured);
    EXPECT_EQ(withHostedAI.aiProviderID(), QStringLiteral("hosted"));
}

// Each stored line as the settings file holds it, and what the typed layer makes of it.
TEST_F(PreferencesTest, StoredValuesAreCoercedOrFallBackToTheDefault)
{
    using P = const Preferences&;
    struct Case
    {
        const char* line;
        std::function<bool(P)> reads;
    };
    const std::vector<Case> cases{
        // Booleans: only the settings file's own Boolean texts count.
        {"showsSidebar=hello", [](P p) { return p.showsSidebar(); }},
        {"showsSidebar=false", [](P p) { return !p.showsSidebar(); }},
        {"echoesEnabled=1", [](P p) { return !p.echoesEnabled(); }},
        {"echoesEnabled=true", [](P p) { return p.echoesEnabled(); }},
        {"echoesEnabled=TRUE", [](P p) { return !p.echoesEnabled(); }},
        {"checksForUpdates=false", [](P p) { return !p.checksForUpdates(); }},
        {"confirmsArchiveCluster=false", [](P p) { return !p.confirmsArchive(); }},
        {"confirmsArchive=false", [](P p) { return p.confirmsArchive(); }},
        // The live web-page count: only 0, 1, 3 and 6 name a mode.
        {"webActivityLimit=6", [](P p) { return p.webActivityMode() == WebActivityMode::expanded; }},
        {"webActivityLimit=0", [](P p) { return p.webActivityMode() == WebActivityMode::allCurrentCanvas; }},
        {"webActivityLimit=1", [](P p) { return p.webActivityMode() == WebActivityMode::focused; }},
        {"webActivityLimit=2", [](P p) { return p.webActivityMode() == WebActivityMode::balanced; }},
        {"webActivityLimit=6.0", [](P p) { return p.webActivityMode() == WebActivityMode::balanced; }},
        {"webActivityLimit=many", [](P p) { return p.webActivityMode() == WebActivityMode::balanced; }},
        {"webActivityLimit=4294967302", [](P p) { return p.webActivityMode() == WebActivityMode::balanced; }},
        {"webActivityMode=6", [](P p) { return p.webActivityMode() == WebActivityMode::balanced; }},
        // Raw texts match exactly.
        {"dockDropBehavior=reveal", [](P p) { return p.dockDropBehavior() == DockDropBehavior::reveal; }},
        {"dockDropBehavior=Reveal", [](P p) { return p.dockDropBehavior() == DockDropBehavior::quiet; }},
        {"appearance=dark", [](P p) { return p.appearance() == AppearanceChoice::dark; }},
        {"appearance=Dark", [](P p) { return p.appearance() == AppearanceChoice::system; }},
        {"appLanguage=english", [](P p) { return p.language() == AppLanguage::english; }},
        {"appLanguage=klingon", [](P p) { return p.language() == AppLanguage::system; }},
        {"language=english", [](P p) { return p.language() == AppLanguage::system; }},
        {"fileImportMode=reference", [](P p) { return p.fileImportMode() == FileImportMode::reference; }},
        {"fileImportMode=ask, maybe", [](P p) { return p.fileImportMode() == FileImportMode::copy; }},
        // Texts.
        {"aiProviderID=openrouter", [](P p) { return p.aiProviderID() == QLatin1String("openrouter"); }},
        {"aiProviderID=", [](P p) { return p.aiProviderID().isEmpty(); }},
        {"defaultBoardName=\"  Projects \\n\"",
         [](P p) { return p.typedDefaultBoardName() == QLatin1String("Projects"); }},
        {"defaultBoardName=\" Inbox\\t\"", [](P p) { return p.typedDefaultBoardName().isEmpty(); }},
        {"defaultBoardName=\xe9\x9a\x8f\xe6\x89\x8b\xe6\x94\xbe",
         [](P p) { return p.typedDefaultBoardName().isEmpty(); }},
        // The icon is JSON data; anything that does not decode is no icon.
        {"defaultBoardIcon=@ByteArray({\\\"emoji\\\":\\\"x\\\"})",
         [](P p) { return p.defaultBoardIcon() == BoardIcon::emoji(QStringLiteral("x")); }},
        {"defaultBoardIcon=@ByteArray({\\\"tint\\\":\\\"red\\\"})", [](P p) { return !p.defaultBoardIcon(); }},
        {"defaultBoardIcon=@ByteArray(not json)", [](P p) { return !p.defaultBoardIcon(); }},
        {"defaultBoardIcon={\"emoji\":\"x\"}", [](P p) { return !p.defaultBoardIcon(); }},
        // Dates.
        {"defaultLibraryAdoptedAt=2001-01-01T00:01:40.000Z",
         [](P p) { return p.defaultLibraryAdoptedAt() == 100.0; }},
        {"defaultLibraryAdoptedAt=yesterday", [](P p) { return !p.defaultLibraryAdoptedAt(); }},
        {"lastUpdateCheck=true", [](P p) { return !p.lastUpdateCheck(); }},
        {"hostedAIConsent=yes", [](P p) { return !p.hostedAIConsent(); }},
        {"hostedAIConsent=true", [](P p) { return p.hostedAIConsent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        startFresh();
        writeSettingsFile(QByteArray("[General]\n") + c.line + '\n');
        Preferences preferences(settingsPath());
        EXPECT_TRUE(c.reads(preferences));
    }
}

TEST_F(PreferencesTest, ValuesAreWrittenUnderTheirKeysAndReadBackByTheNextStart)
{
    const QUuid card = QUuid::createUuid();
    {
        Preferences preferences(settingsPath());
        preferences.setAppearance(AppearanceChoice::dark);
        preferences.setLanguage(AppLanguage::english);
        preferences.setChecksForUpdates(false);
        preferences.setOpensOnLater(false);
        preferences.setEchoesEnabled(true);
        preferences.setConfirmsArchive(false);
        preferences.setAiGroupingLooksAtPictures(false);
        preferences.setDockDropBehavior(DockDropBehavior::reveal);
        preferences.setShowHiddenFiles(true);
        preferences.setWebActivityMode(WebActivityMode::allCurrentCanvas);
        preferences.setFileImportMode(FileImportMode::ask);
        preferences.setIndexFileContents(false);
        preferences.setShowsCanvasMinimap(true);
        preferences.setShowsInsightPanel(true);
        preferences.setShowsSidebar(false);
        preferences.setAiProviderID(QStringLiteral("anthropic"));
        preferences.setBoardsArrangedByHand(true);
        preferences.setRecentlyDeletedNoteDismissed(true);
        preferences.setTypedDefaultBoardName(QStringLiteral("Desk, top"));
        preferences.setDefaultBoardIcon(BoardIcon::symbol(QStringLiteral("star"), BoardTint::green));
        preferences.setDefaultLibraryAdoptedAt(123.5);
        preferences.setReadingZoom(1.5, card);
        preferences.setLastUpdateCheck(456.25);
        preferences.setHostedAIConsent(true);
    }

    // Keys that differ from the property names, as other versions of the app read them.
    EXPECT_EQ(storedValue(QStringLiteral("appLanguage")).toString(), QStringLiteral("english"));
    EXPECT_EQ(storedValue(QStringLiteral("webActivityLimit")).toString(), QStringLiteral("0"));
    EXPECT_EQ(storedValue(QStringLiteral("confirmsArchiveCluster")).toString(), QStringLiteral("false"));
    EXPECT_EQ(storedValue(QStringLiteral("defaultBoardName")).toString(), QStringLiteral("Desk, top"));
    EXPECT_EQ(storedValue(QStringLiteral("readingZooms/") + card.toString(QUuid::WithoutBraces).toUpper()).toString(),
              QStringLiteral("1.5"));
    for (const char* propertyName : {"language", "webActivityMode", "confirmsArchive", "typedDefaultBoardName"})
        EXPECT_FALSE(hasKey(QString::fromLatin1(propertyName))) << propertyName;

    Preferences reread(settingsPath());
    EXPECT_EQ(reread.appearance(), AppearanceChoice::dark);
    EXPECT_EQ(reread.language(), AppLanguage::english);
    EXPECT_FALSE(reread.checksForUpdates());
    EXPECT_FALSE(reread.opensOnLater());
    EXPECT_TRUE(reread.echoesEnabled());
    EXPECT_FALSE(reread.confirmsArchive());
    EXPECT_FALSE(reread.aiGroupingLooksAtPictures());
    EXPECT_EQ(reread.dockDropBehavior(), DockDropBehavior::reveal);
    EXPECT_TRUE(reread.showHiddenFiles());
    EXPECT_EQ(reread.webActivityMode(), WebActivityMode::allCurrentCanvas);
    EXPECT_EQ(reread.fileImportMode(), FileImportMode::ask);
    EXPECT_FALSE(reread.indexFileContents());
    EXPECT_TRUE(reread.showsCanvasMinimap());
    EXPECT_TRUE(reread.showsInsightPanel());
    EXPECT_FALSE(reread.showsSidebar());
    EXPECT_EQ(reread.aiProviderID(), QStringLiteral("anthropic"));
    EXPECT_TRUE(reread.boardsArrangedByHand());
    EXPECT_TRUE(reread.recentlyDeletedNoteDismissed());
    EXPECT_EQ(reread.typedDefaultBoardName(), QStringLiteral("Desk, top"));
    EXPECT_EQ(reread.defaultBoardIcon(), BoardIcon::symbol(QStringLiteral("star"), BoardTint::green));
    EXPECT_EQ(reread.defaultLibraryAdoptedAt(), 123.5);
    EXPECT_EQ(reread.readingZoom(card), 1.5);
    EXPECT_EQ(reread.lastUpdateCheck(), 456.25);
    EXPECT_TRUE(reread.hostedAIConsent());

    // Clearing removes the keys.
    reread.setDefaultBoardIcon(std::nullopt);
    reread.setDefaultLibraryAdoptedAt(std::nullopt);
    EXPECT_FALSE(hasKey(QStringLiteral("defaultBoardIcon")));
    EXPECT_FALSE(hasKey(QStringLiteral("defaultLibraryAdoptedAt")));
}

TEST_F(PreferencesTest, AnUnreadableCountIsWrittenBackAsTheModeItReadAs)
{
    writeSettingsFile("[General]\nwebActivityLimit=2\n");
    Preferences preferences(settingsPath());
    preferences.setWebActivityMode(preferences.webActivityMode());
    EXPECT_EQ(storedValue(QStringLiteral("webActivityLimit")).toString(), QStringLiteral("3"));
}

// Assigns a preference the value it has and answers how often it announced a change.
template <typename Setter, typename Value, typename Signal>
std::function<int(Preferences&)> assignAgain(Setter setter, Value value, Signal signal)
{
    return [=](Preferences& preferences) {
        QSignalSpy announced(&preferences, signal);
        (preferences.*setter)(value);
        return int(announced.count());
    };
}

// Assigning the value a preference already has: some write and announce it again (so its
// effect is applied again), others do nothing at all.
TEST_F(PreferencesTest, SameValueAssignmentsWriteOnlyWhereEveryAssignmentCounts)
{
    using P = Preferences;
    struct Case
    {
        const char* key;
        std::function<int(Preferences&)> assign;
        bool writesAndAnnounces;
    };
    const std::vector<Case> cases{
        {"appearance", assignAgain(&P::setAppearance, AppearanceChoice::system, &P::appearanceChanged), true},
        {"showsSidebar", assignAgain(&P::setShowsSidebar, true, &P::showsSidebarChanged), true},
        {"webActivityLimit",
         assignAgain(&P::setWebActivityMode, WebActivityMode::balanced, &P::webActivityModeChanged), true},
        {"showHiddenFiles", assignAgain(&P::setShowHiddenFiles, false, &P::showHiddenFilesChanged), true},
        {"aiProviderID", assignAgain(&P::setAiProviderID, QStringLiteral("deepseek"), &P::aiProviderIDChanged), true},
        {"appLanguage", assignAgain(&P::setLanguage, AppLanguage::system, &P::languageChanged), false},
        {"checksForUpdates", assignAgain(&P::setChecksForUpdates, true, &P::checksForUpdatesChanged), false},
        {"echoesEnabled", assignAgain(&P::setEchoesEnabled, false, &P::echoesEnabledChanged), false},
        {"confirmsArchiveCluster", assignAgain(&P::setConfirmsArchive, true, &P::confirmsArchiveChanged), false},
        {"recentlyDeletedNoteDismissed",
         assignAgain(&P::setRecentlyDeletedNoteDismissed, false, &P::recentlyDeletedNoteDismissedChanged), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        startFresh();
        Preferences preferences(settingsPath());
        EXPECT_EQ(c.assign(preferences), c.writesAndAnnounces ? 1 : 0);
        EXPECT_EQ(hasKey(QString::fromLatin1(c.key)), c.writesAndAnnounces);
    }
}

TEST_F(PreferencesTest, ReadingZoomsAreClampedAndOneMeansNoEntry)
{
    const QUuid card = QUuid::createUuid();
    const QString cardKey = QStringLiteral("readingZooms/") + card.toString(QUuid::WithoutBraces).toUpper();
    Preferences preferences(settingsPath());

    preferences.setReadingZoom(5.0, card);
    EXPECT_EQ(preferences.readingZoom(card), 3.0);
    EXPECT_EQ(storedValue(cardKey).toString(), QStringLiteral("3"));

    preferences.setReadingZoom(1.5, card);
    preferences.setReadingZoom(1.0, card);
    EXPECT_FALSE(preferences.readingZooms().contains(card));
    EXPECT_FALSE(hasKey(cardKey));

    preferences.setReadingZoom(1.00005, card);  // within a hair of the current 1.0
    preferences.setReadingZoom(std::nan(""), card);
    EXPECT_FALSE(hasKey(cardKey));
    EXPECT_EQ(preferences.readingZoom(card), 1.0);

    preferences.setReadingZoom(0.1, card);
    EXPECT_EQ(preferences.readingZoom(card), 0.6);
}

TEST_F(PreferencesTest, StoredReadingZoomsSkipWhatIsNotACardZoom)
{
    const QUuid kept = QUuid::createUuid();
    const QUuid small = QUuid::createUuid();
    const QUuid lowerCase = QUuid::createUuid();
    const QUuid broken = QUuid::createUuid();
    const auto key = [](const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper().toLatin1(); };
    writeSettingsFile("[readingZooms]\n" + key(kept) + "=2.5\n" + key(small) + "=0.2\n"
                      + lowerCase.toString(QUuid::WithoutBraces).toLatin1() + "=1.25\n" + key(broken)
                      + "=huge\nnot-a-card=2\n");

    Preferences preferences(settingsPath());
    EXPECT_EQ(preferences.readingZooms().size(), 3);
    EXPECT_EQ(preferences.readingZoom(kept), 2.5);
    EXPECT_EQ(preferences.readingZoom(small), 0.6);
    EXPECT_EQ(preferences.readingZoom(lowerCase), 1.25);
    EXPECT_FALSE(preferences.readingZooms().contains(broken));

    // The next change writes the clean dictionary with upper-case ids.
    preferences.setReadingZoom(2.0, kept);
    QSettings raw(settingsPath(), QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("readingZooms"));
    EXPECT_EQ(raw.childKeys().size(), 3);
    EXPECT_FALSE(raw.contains(QStringLiteral("not-a-card")));
    EXPECT_TRUE(raw.contains(QString::fromLatin1(key(lowerCase))));
}

TEST_F(PreferencesTest, TogglingThePanelsAwayAndBack)
{
    struct Case
    {
        const char* name;
        bool sidebar, insight;              // before
        bool sidebarAway, insightAway;      // after the first toggle
        bool sidebarBack, insightBack;      // after the second
    };
    const std::vector<Case> cases{
        {"both shown", true, true, false, false, true, true},
        {"only the sidebar", true, false, false, false, true, false},
        {"only the insight panel", false, true, false, false, false, true},
        {"both hidden shows both, then sends both away", false, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFresh();
        Preferences preferences(settingsPath());
        preferences.setShowsSidebar(c.sidebar);
        preferences.setShowsInsightPanel(c.insight);

        preferences.togglePanelsAway();
        EXPECT_EQ(preferences.showsSidebar(), c.sidebarAway);
        EXPECT_EQ(preferences.showsInsightPanel(), c.insightAway);
        EXPECT_EQ(storedValue(QStringLiteral("showsSidebar")).toString(),
                  c.sidebarAway ? QStringLiteral("true") : QStringLiteral("false"));

        preferences.togglePanelsAway();
        EXPECT_EQ(preferences.showsSidebar(), c.sidebarBack);
        EXPECT_EQ(preferences.showsInsightPanel(), c.insightBack);
    }
}

TEST_F(PreferencesTest, SendingThePanelsAwayTwiceKeepsTheFirstLayout)
{
    Preferences preferences(settingsPath());
    preferences.setShowsSidebar(true);
    preferences.setShowsInsightPanel(false);

    preferences.setFocusPanels(true);
    preferences.setFocusPanels(true);
    EXPECT_EQ(preferences.panelsBeforeFocus(), (Preferences::PanelsBeforeFocus{true, false}));

    preferences.setFocusPanels(false);
    EXPECT_TRUE(preferences.showsSidebar());
    EXPECT_FALSE(preferences.showsInsightPanel());
    EXPECT_FALSE(preferences.panelsBeforeFocus());

    preferences.setFocusPanels(false);  // nothing away: nothing changes
    EXPECT_TRUE(preferences.showsSidebar());
}

// A run on a data folder of its own (a test build, TIVOREL_STORAGE_DIR) chooses a library:
// the person's own data folder must not take that choice over.
TEST(PreferencesOfADataFolder, ALibraryChosenOnOneDataFolderStaysWithIt)
{
    const QString key = QString::fromLatin1(libraryPreferenceKeys::libraryRootPath);
    test::TempStorage testRun;
    const QString chosen = LibraryPaths::standardized(testRun.filePath(QStringLiteral("Chosen")));
    {
        VelmStore store(testRun.path());
        store.library().useExplicitRoot(testRun.libraryRoot());
        store.finishRestoringPersistence();
        store.library().startLibrary();
        store.library().activateLibraryRoot(chosen);
    }

    VelmStore standard(StorageLocation::defaultDataFolder());
    EXPECT_FALSE(standard.preferences().settings().contains(key));
    EXPECT_FALSE(QFileInfo::exists(Preferences::sharedSettingsFile()));

    VelmStore again(testRun.path());
    EXPECT_EQ(again.preferences().settings().value(key).toString(), chosen);
}

TEST(PreferencesOfADataFolder, TheStandardDataFolderStartsOnceFromTheSharedSettings)
{
    {
        QSettings shared(Preferences::sharedSettingsFile(), QSettings::IniFormat);
        shared.setValue(QStringLiteral("libraryRootPath"), QStringLiteral("/home/me/Notes"));
        shared.setValue(QStringLiteral("showsSidebar"), false);
        shared.sync();
        ASSERT_EQ(shared.status(), QSettings::NoError);
    }
    const QString standard = StorageLocation::defaultDataFolder();
    {
        const auto preferences = Preferences::forDataFolder(standard);
        EXPECT_FALSE(preferences->showsSidebar());
        EXPECT_EQ(preferences->settings().value(QStringLiteral("libraryRootPath")).toString(),
                  QStringLiteral("/home/me/Notes"));
        preferences->setShowsSidebar(true);
    }

    // The shared file stays as it was for older versions, and is not read again.
    QSettings shared(Preferences::sharedSettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(shared.value(QStringLiteral("showsSidebar")).toString(), QStringLiteral("false"));
    shared.setValue(QStringLiteral("libraryRootPath"), QStringLiteral("/elsewhere"));
    shared.sync();
    const auto again = Preferences::forDataFolder(standard);
    EXPECT_TRUE(again->showsSidebar());
    EXPECT_EQ(again->settings().value(QStringLiteral("libraryRootPath")).toString(), QStringLiteral("/home/me/Notes"));

    // Any other data folder starts from the defaults.
    test::TempStorage other;
    const auto others = Preferences::forDataFolder(other.path());
    EXPECT_TRUE(others->showsSidebar());
    EXPECT_FALSE(others->settings().contains(QStringLiteral("libraryRootPath")));
}

}  // namespace
}  // namespace tivorel
