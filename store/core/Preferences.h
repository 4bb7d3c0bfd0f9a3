#pragma once

#include "app/Localization.h"
#include "platform/Timestamp.h"
#include "store/core/AppearanceChoice.h"
#include "store/core/DockDropBehavior.h"
#include "store/core/WebActivityMode.h"
#include "store/files/FileImportMode.h"
#include "store/records/BoardIcon.h"

#include <QHash>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <memory>
#include <optional>

namespace tivorel {

// The keys of the person's choices in the settings file. Some differ from the property names.
namespace preferenceKeys {
inline constexpr const char* appearance = "appearance";
inline constexpr const char* language = "appLanguage";
inline constexpr const char* checksForUpdates = "checksForUpdates";
inline constexpr const char* opensOnLater = "opensOnLater";
inline constexpr const char* echoesEnabled = "echoesEnabled";
inline constexpr const char* confirmsArchive = "confirmsArchiveCluster";
inline constexpr const char* aiGroupingLooksAtPictures = "aiGroupingLooksAtPictures";
inline constexpr const char* dockDropBehavior = "dockDropBehavior";
inline constexpr const char* showHiddenFiles = "showHiddenFiles";
inline constexpr const char* webActivityMode = "webActivityLimit";
inline constexpr const char* fileImportMode = "fileImportMode";
inline constexpr const char* indexFileContents = "indexFileContents";
inline constexpr const char* showsCanvasMinimap = "showsCanvasMinimap";
inline constexpr const char* showsInsightPanel = "showsInsightPanel";
inline constexpr const char* showsSidebar = "showsSidebar";
inline constexpr const char* aiProviderID = "aiProviderID";
inline constexpr const char* boardsArrangedByHand = "boardsArrangedByHand";
inline constexpr const char* recentlyDeletedNoteDismissed = "recentlyDeletedNoteDismissed";
inline constexpr const char* typedDefaultBoardName = "defaultBoardName";
inline constexpr const char* defaultBoardIcon = "defaultBoardIcon";
inline constexpr const char* defaultLibraryAdoptedAt = "defaultLibraryAdoptedAt";
inline constexpr const char* readingZooms = "readingZooms";
inline constexpr const char* lastUpdateCheck = "lastUpdateCheck";
inline constexpr const char* hostedAIConsent = "hostedAIConsent";
inline constexpr const char* windowClosedOnce = "windowClosedOnce";
inline constexpr const char* sidebarWidth = "Kestrune.sidebarWidth";
inline constexpr const char* insightPanelWidth = "Kestrune.insightPanelWidth";
inline constexpr const char* mainWindowFrame = "mainWindowFrame";
inline constexpr const char* lastCanvas = "lastCanvas";
inline constexpr const char* webImageKeepShows = "webImageKeepShows";
inline constexpr const char* webImageKeepOffSites = "webImageKeepOffSites";
}  // namespace preferenceKeys

// The person's choices, kept in a settings file (QSettings) of the data folder. Every value is read once at creation and written back when it is assigned; a value
// changed from outside the program takes effect at the next start.
//
// Reading never fails: a missing key, a value of the wrong type or an unknown raw value gives
// the default. The settings file is text, so a Boolean is the text "true" or "false", a count
// is the text of an integer and a date is ISO 8601 text; anything else is of the wrong type.
//
// Setters follow one of two rules, as each notes: "every assignment" writes the key and emits
// the change signal even when the value is the same (its effect, such as applying the window
// appearance, runs again); "on change" does nothing when the value is the same. The effects
// of a change (applying the appearance, switching the text language, the live web-page limit,
// rescanning the library...) belong to whoever listens to the signals.
class Preferences final : public QObject
{
    Q_OBJECT

public:
    static constexpr double minimumReadingZoom = 0.6;
    static constexpr double maximumReadingZoom = 3.0;

    struct PanelsBeforeFocus
    {
        bool sidebar = false;
        bool insight = false;
        bool operator==(const PanelsBeforeFocus&) const = default;
    };

    // Whether a hosted AI service address is configured; it decides the default AI provider.
    enum class HostedAI { notConfigured, configured };

    // The settings of one data folder, in a file inside it: a run on another data folder (a
    // test build's own storage, a TIVOREL_STORAGE_DIR run) never changes the person's choices,
    // such as which folder is their library. When the standard data folder has no such file
    // yet, it starts from the settings file all data folders used to share, which is read once
    // and left as it is.
    static std::unique_ptr<Preferences> forDataFolder(const QString& dataFolder,
                                                      HostedAI hostedAI = HostedAI::notConfigured);
    static QString settingsFileOf(const QString& dataFolder);
    // The file every data folder used to share, under the XDG config folder.
    static QString sharedSettingsFile();
    // A settings file of one's own, for tests and tools.
    explicit Preferences(const QString& settingsFilePath, HostedAI hostedAI = HostedAI::notConfigured,
                         QObject* parent = nullptr);
    Preferences(std::unique_ptr<QSettings> settings, HostedAI hostedAI, QObject* parent = nullptr);
    ~Preferences() override;

    // The same settings, for the keys that other features keep (read them with the coercions
    // below so every key behaves the same way).
    QSettings& settings() { return *m_settings; }

    AppearanceChoice appearance() const { return m_appearance; }
    void setAppearance(AppearanceChoice value);  // every assignment
    AppLanguage language() const { return m_language; }
    void setLanguage(AppLanguage value);  // on change
    bool checksForUpdates() const { return m_checksForUpdates; }
    void setChecksForUpdates(bool value);  // on change
    bool opensOnLater() const { return m_opensOnLater; }
    void setOpensOnLater(bool value);  // on change
    bool echoesEnabled() const { return m_echoesEnabled; }
    void setEchoesEnabled(bool value);  // on change
    bool confirmsArchive() const { return m_confirmsArchive; }
    void setConfirmsArchive(bool value);  // on change
    bool aiGroupingLooksAtPictures() const { return m_aiGroupingLooksAtPictures; }
    void setAiGroupingLooksAtPictures(bool value);  // every assignment
    DockDropBehavior dockDropBehavior() const { return m_dockDropBehavior; }
    void setDockDropBehavior(DockDropBehavior value);  // every assignment
    bool showHiddenFiles() const { return m_showHiddenFiles; }
    void setShowHiddenFiles(bool value);  // every assignment
    WebActivityMode webActivityMode() const { return m_webActivityMode; }
    void setWebActivityMode(WebActivityMode value);  // every assignment
    FileImportMode fileImportMode() const { return m_fileImportMode; }
    void setFileImportMode(FileImportMode value);  // every assignment
    bool indexFileContents() const { return m_indexFileContents; }
    void setIndexFileContents(bool value);  // every assignment
    bool showsCanvasMinimap() const { return m_showsCanvasMinimap; }
    void setShowsCanvasMinimap(bool value);  // every assignment
    bool showsInsightPanel() const { return m_showsInsightPanel; }
    void setShowsInsightPanel(bool value);  // every assignment
    bool showsSidebar() const { return m_showsSidebar; }
    void setShowsSidebar(bool value);  // every assignment
    QString aiProviderID() const { return m_aiProviderID; }
    void setAiProviderID(const QString& value);  // every assignment
    bool boardsArrangedByHand() const { return m_boardsArrangedByHand; }
    void setBoardsArrangedByHand(bool value);  // every assignment
    bool recentlyDeletedNoteDismissed() const { return m_recentlyDeletedNoteDismissed; }
    void setRecentlyDeletedNoteDismissed(bool value);  // on change

    // The name typed for the default canvas; empty when none. Read trimmed, and the built-in
    // names read as none. Written as given, on every assignment.
    QString typedDefaultBoardName() const { return m_typedDefaultBoardName; }
    void setTypedDefaultBoardName(const QString& value);
    // The default canvas's icon, kept as its JSON; none when the stored data does not decode.
    // Clearing removes the key. Written on every assignment.
    std::optional<BoardIcon> defaultBoardIcon() const { return m_defaultBoardIcon; }
    void setDefaultBoardIcon(const std::optional<BoardIcon>& value);
    // When the default library folder was adopted. Clearing removes the key. On change.
    std::optional<Timestamp> defaultLibraryAdoptedAt() const { return m_defaultLibraryAdoptedAt; }
    void setDefaultLibraryAdoptedAt(std::optional<Timestamp> value);

    // Per-card reading zoom of a text card opened as a page, 0.6 to 3.0; 1.0 is not stored.
    const QHash<QUuid, double>& readingZooms() const { return m_readingZooms; }
    double readingZoom(const QUuid& cardID) const;
    void setReadingZoom(double zoom, const QUuid& cardID);
    static QHash<QUuid, double> loadReadingZooms(QSettings& settings);

    // Hiding both side panels and bringing them back as they were. Kept in memory only.
    std::optional<PanelsBeforeFocus> panelsBeforeFocus() const { return m_panelsBeforeFocus; }
    void setFocusPanels(bool away);
    void togglePanelsAway();

    // Read and written directly, each time.
    std::optional<Timestamp> lastUpdateCheck() const;
    void setLastUpdateCheck(Timestamp when);
    bool hostedAIConsent() const;
    void setHostedAIConsent(bool consent);
    // Set each time the main window closes; the tips read it.
    bool windowClosedOnce() const;
    void setWindowClosedOnce(bool closed);
    // The sidebar's width in points, 170 until the person set one; used as stored.
    double sidebarWidth() const;
    void setSidebarWidth(double width);
    // The side panel's width as the person dragged it; 0 (also when none is stored) means it
    // follows the window.
    double insightPanelWidth() const;
    void setInsightPanelWidth(double width);
    // The main window's size and place as the window system saved them; empty before the
    // first close.
    QByteArray mainWindowFrame() const;
    void setMainWindowFrame(const QByteArray& frame);
    // The canvas on screen when the app last left it; "default" for the default canvas.
    QString lastCanvas() const;
    void setLastCanvas(const QString& boardKey);
    // Whether the keep button over a page's picture is offered at all; true until set.
    bool webImageKeepShows() const;
    // The sites on which the person switched the keep button off, sorted; an empty list
    // removes the key.
    QStringList webImageKeepOffSites() const;
    void setWebImageKeepOffSites(const QStringList& sites);

    // The one set of coercions every preference read goes through; none means "wrong type".
    static std::optional<bool> boolValue(const QVariant& value);
    static std::optional<qint64> integerValue(const QVariant& value);
    static std::optional<double> numberValue(const QVariant& value);  // finite numbers only
    static std::optional<QString> stringValue(const QVariant& value);
    static std::optional<Timestamp> dateValue(const QVariant& value);
    static std::optional<QByteArray> dataValue(const QVariant& value);
    static QString dateText(Timestamp when);

    static QString defaultAIProviderID(HostedAI hostedAI);
    // The stored default-canvas name as it reads: trimmed, and empty for the built-in names.
    static QString normalizedDefaultBoardName(const QString& stored);

signals:
    void appearanceChanged(AppearanceChoice value);
    void languageChanged(AppLanguage value);
    void checksForUpdatesChanged(bool value);
    void opensOnLaterChanged(bool value);
    void echoesEnabledChanged(bool value);
    void confirmsArchiveChanged(bool value);
    void aiGroupingLooksAtPicturesChanged(bool value);
    void dockDropBehaviorChanged(DockDropBehavior value);
    void showHiddenFilesChanged(bool value);
    void webActivityModeChanged(WebActivityMode value);
    void fileImportModeChanged(FileImportMode value);
    void indexFileContentsChanged(bool value);
    void showsCanvasMinimapChanged(bool value);
    void showsInsightPanelChanged(bool value);
    void showsSidebarChanged(bool value);
    void aiProviderIDChanged(const QString& value);
    void boardsArrangedByHandChanged(bool value);
    void recentlyDeletedNoteDismissedChanged(bool value);
    void typedDefaultBoardNameChanged(const QString& value);
    void defaultBoardIconChanged();
    void defaultLibraryAdoptedAtChanged();

private:
    void readAll(HostedAI hostedAI);
    QVariant stored(const char* key) const;
    void write(const char* key, const QVariant& value);
    void remove(const char* key);
    bool readBool(const char* key, bool fallback) const;
    void writeReadingZooms();

    std::unique_ptr<QSettings> m_settings;

    AppearanceChoice m_appearance = AppearanceChoice::system;
    AppLanguage m_language = AppLanguage::system;
    bool m_checksForUpdates = true;
    bool m_opensOnLater = true;
    bool m_echoesEnabled = false;
    bool m_confirmsArchive = true;
    bool m_aiGroupingLooksAtPictures = true;
    DockDropBehavior m_dockDropBehavior = DockDropBehavior::quiet;
    bool m_showHiddenFiles = false;
    WebActivityMode m_webActivityMode = WebActivityMode::balanced;
    FileImportMode m_fileImportMode = FileImportMode::copy;
    bool m_indexFileContents = true;
    bool m_showsCanvasMinimap = false;
    bool m_showsInsightPanel = false;
    bool m_showsSidebar = true;
    QString m_aiProviderID;
    bool m_boardsArrangedByHand = false;
    bool m_recentlyDeletedNoteDismissed = false;
    QString m_typedDefaultBoardName;
    std::optional<BoardIcon> m_defaultBoardIcon;
    std::optional<Timestamp> m_defaultLibraryAdoptedAt;
    QHash<QUuid, double> m_readingZooms;
    std::optional<PanelsBeforeFocus> m_panelsBeforeFocus;
};

}  // namespace tivorel
