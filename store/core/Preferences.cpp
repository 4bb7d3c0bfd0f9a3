#include "store/core/Preferences.h"

#include "app/StorageLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

namespace tivorel {

namespace {

Q_LOGGING_CATEGORY(preferencesLog, "tivorel.preferences")

// Zooms closer than this count as the same; 1.0 within it is the unzoomed state.
constexpr double kZoomTolerance = 0.0001;

QString preferenceKey(const char* key)
{
    return QString::fromLatin1(key);
}

double clampedZoom(double zoom)
{
    return std::clamp(zoom, Preferences::minimumReadingZoom, Preferences::maximumReadingZoom);
}

std::unique_ptr<QSettings> standardSettings()
{
    // The names the application object gives itself, fixed here so that code running before
    // it (or without it) reaches the same file.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tivorel"),
                                       QStringLiteral("Tivorel"));
}

}  // namespace

std::unique_ptr<Preferences> Preferences::forDataFolder(const QString& dataFolder, HostedAI hostedAI)
{
    const QString path = settingsFileOf(dataFolder);
    const bool standardFolder = QDir::cleanPath(dataFolder) == QDir::cleanPath(StorageLocation::defaultDataFolder());
    if (standardFolder && !QFileInfo::exists(path) && QFileInfo::exists(sharedSettingsFile())) {
        // Carried over key by key rather than copied as a file, so the new file is written the
        // way every later write writes it; the shared file stays for older versions.
        QDir().mkpath(dataFolder);
        const std::unique_ptr<QSettings> shared = standardSettings();
        QSettings own(path, QSettings::IniFormat);
        const QStringList keys = shared->allKeys();
        for (const QString& key : keys)
            own.setValue(key, shared->value(key));
        own.sync();
        if (own.status() != QSettings::NoError)
            qCWarning(preferencesLog) << "could not carry the shared settings over to" << path;
    }
    return std::make_unique<Preferences>(path, hostedAI);
}

QString Preferences::settingsFileOf(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("preferences.ini"));
}

QString Preferences::sharedSettingsFile()
{
    return standardSettings()->fileName();
}

Preferences::Preferences(const QString& settingsFilePath, HostedAI hostedAI, QObject* parent)
    : Preferences(std::make_unique<QSettings>(settingsFilePath, QSettings::IniFormat), hostedAI, parent)
{
}

Preferences::Preferences(std::unique_ptr<QSettings> settings, HostedAI hostedAI, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    readAll(hostedAI);
}

Preferences::~Preferences() = default;

// ---- reading --------------------------------------------------------------------------------

void Preferences::readAll(HostedAI hostedAI)
{
    m_defaultLibraryAdoptedAt = dateValue(stored(preferenceKeys::defaultLibraryAdoptedAt));
    m_checksForUpdates = readBool(preferenceKeys::checksForUpdates, true);
    if (const auto text = stringValue(stored(preferenceKeys::fileImportMode)))
        m_fileImportMode = FileImportModes::fromRawValue(*text).value_or(FileImportMode::copy);
    m_indexFileContents = readBool(preferenceKeys::indexFileContents, true);
    if (const auto text = stringValue(stored(preferenceKeys::dockDropBehavior)))
        m_dockDropBehavior = fromRawValue<DockDropBehavior>(*text).value_or(DockDropBehavior::quiet);
    m_showHiddenFiles = readBool(preferenceKeys::showHiddenFiles, false);
    if (const auto text = stringValue(stored(preferenceKeys::typedDefaultBoardName)))
        m_typedDefaultBoardName = normalizedDefaultBoardName(*text);
    if (const auto data = dataValue(stored(preferenceKeys::defaultBoardIcon))) {
        const QJsonDocument document = QJsonDocument::fromJson(*data);
        if (document.isObject())
            m_defaultBoardIcon = BoardIcon::fromJson(document.object());
    }
    if (const auto count = integerValue(stored(preferenceKeys::webActivityMode));
        count && *count >= std::numeric_limits<int>::min() && *count <= std::numeric_limits<int>::max())
        m_webActivityMode = webActivityModeFromRaw(int(*count)).value_or(WebActivityMode::balanced);
    m_showsCanvasMinimap = readBool(preferenceKeys::showsCanvasMinimap, false);
    m_showsInsightPanel = readBool(preferenceKeys::showsInsightPanel, false);
    m_showsSidebar = readBool(preferenceKeys::showsSidebar, true);
    if (const auto text = stringValue(stored(preferenceKeys::language)))
        m_language = fromRaw<AppLanguage>(*text).value_or(AppLanguage::system);
    m_readingZooms = loadReadingZooms(*m_settings);
    m_recentlyDeletedNoteDismissed = readBool(preferenceKeys::recentlyDeletedNoteDismissed, false);
    if (const auto text = stringValue(stored(preferenceKeys::appearance)))
        m_appearance = fromRawValue<AppearanceChoice>(*text).value_or(AppearanceChoice::system);
    m_aiGroupingLooksAtPictures = readBool(preferenceKeys::aiGroupingLooksAtPictures, true);
    m_aiProviderID = stringValue(stored(preferenceKeys::aiProviderID)).value_or(defaultAIProviderID(hostedAI));
    m_boardsArrangedByHand = readBool(preferenceKeys::boardsArrangedByHand, false);
    m_opensOnLater = readBool(preferenceKeys::opensOnLater, true);
    m_echoesEnabled = readBool(preferenceKeys::echoesEnabled, false);
    m_confirmsArchive = readBool(preferenceKeys::confirmsArchive, true);
}

QVariant Preferences::stored(const char* key) const
{
    return m_settings->value(preferenceKey(key));
}

bool Preferences::readBool(const char* key, bool fallback) const
{
    return boolValue(stored(key)).value_or(fallback);
}

QHash<QUuid, double> Preferences::loadReadingZooms(QSettings& settings)
{
    // One entry per card under the group; an entry whose key is not a card id or whose value
    // is not a number is skipped on its own, so one bad line never loses the others.
    QHash<QUuid, double> zooms;
    settings.beginGroup(preferenceKey(preferenceKeys::readingZooms));
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys) {
        const QUuid cardID = QUuid::fromString(key);
        if (cardID.isNull() || zooms.contains(cardID))
            continue;  // not an id, or the same id in other letter case: the first one wins
        if (const auto zoom = numberValue(settings.value(key)))
            zooms.insert(cardID, clampedZoom(*zoom));
    }
    settings.endGroup();
    return zooms;
}

// ---- writing --------------------------------------------------------------------------------

void Preferences::write(const char* key, const QVariant& value)
{
    m_settings->setValue(preferenceKey(key), value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        qCWarning(preferencesLog) << "could not write the setting" << key << "to" << m_settings->fileName();
}

void Preferences::remove(const char* key)
{
    m_settings->remove(preferenceKey(key));
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        qCWarning(preferencesLog) << "could not remove the setting" << key << "from" << m_settings->fileName();
}

void Preferences::setAppearance(AppearanceChoice value)
{
    m_appearance = value;
    write(preferenceKeys::appearance, rawValue(value));
    emit appearanceChanged(value);
}

void Preferences::setLanguage(AppLanguage value)
{
    if (value == m_language)
        return;
    m_language = value;
    write(preferenceKeys::language, rawValue(value));
    emit languageChanged(value);
}

void Preferences::setChecksForUpdates(bool value)
{
    if (value == m_checksForUpdates)
        return;
    m_checksForUpdates = value;
    write(preferenceKeys::checksForUpdates, value);
    emit checksForUpdatesChanged(value);
}

void Preferences::setOpensOnLater(bool value)
{
    if (value == m_opensOnLater)
        return;
    m_opensOnLater = value;
    write(preferenceKeys::opensOnLater, value);
    emit opensOnLaterChanged(value);
}

void Preferences::setEchoesEnabled(bool value)
{
    if (value == m_echoesEnabled)
        return;
    m_echoesEnabled = value;
    write(preferenceKeys::echoesEnabled, value);
    emit echoesEnabledChanged(value);
}

void Preferences::setConfirmsArchive(bool value)
{
    if (value == m_confirmsArchive)
        return;
    m_confirmsArchive = value;
    write(preferenceKeys::confirmsArchive, value);
    emit confirmsArchiveChanged(value);
}

void Preferences::setAiGroupingLooksAtPictures(bool value)
{
    m_aiGroupingLooksAtPictures = value;
    write(preferenceKeys::aiGroupingLooksAtPictures, value);
    emit aiGroupingLooksAtPicturesChanged(value);
}

void Preferences::setDockDropBehavior(DockDropBehavior value)
{
    m_dockDropBehavior = value;
    write(preferenceKeys::dockDropBehavior, rawValue(value));
    emit dockDropBehaviorChanged(value);
}

void Preferences::setShowHiddenFiles(bool value)
{
    m_showHiddenFiles = value;
    write(preferenceKeys::showHiddenFiles, value);
    emit showHiddenFilesChanged(value);
}

void Preferences::setWebActivityMode(WebActivityMode value)
{
    m_webActivityMode = value;
    write(preferenceKeys::webActivityMode, rawValue(value));
    emit webActivityModeChanged(value);
}

void Preferences::setFileImportMode(FileImportMode value)
{
    m_fileImportMode = value;
    write(preferenceKeys::fileImportMode, FileImportModes::rawValue(value));
    emit fileImportModeChanged(value);
}

void Preferences::setIndexFileContents(bool value)
{
    m_indexFileContents = value;
    write(preferenceKeys::indexFileContents, value);
    emit indexFileContentsChanged(value);
}

void Preferences::setShowsCanvasMinimap(bool value)
{
    m_showsCanvasMinimap = value;
    write(preferenceKeys::showsCanvasMinimap, value);
    emit showsCanvasMinimapChanged(value);
}

void Preferences::setShowsInsightPanel(bool value)
{
    m_showsInsightPanel = value;
    write(preferenceKeys::showsInsightPanel, value);
    emit showsInsightPanelChanged(value);
}

void Preferences::setShowsSidebar(bool value)
{
    m_showsSidebar = value;
    write(preferenceKeys::showsSidebar, value);
    emit showsSidebarChanged(value);
}

void Preferences::setAiProviderID(const QString& value)
{
    m_aiProviderID = value;
    write(preferenceKeys::aiProviderID, value);
    emit aiProviderIDChanged(value);
}

void Preferences::setBoardsArrangedByHand(bool value)
{
    m_boardsArrangedByHand = value;
    write(preferenceKeys::boardsArrangedByHand, value);
    emit boardsArrangedByHandChanged(value);
}

void Preferences::setRecentlyDeletedNoteDismissed(bool value)
{
    if (value == m_recentlyDeletedNoteDismissed)
        return;
    m_recentlyDeletedNoteDismissed = value;
    write(preferenceKeys::recentlyDeletedNoteDismissed, value);
    emit recentlyDeletedNoteDismissedChanged(value);
}

void Preferences::setTypedDefaultBoardName(const QString& value)
{
    const bool changed = value != m_typedDefaultBoardName;
    m_typedDefaultBoardName = value;
    write(preferenceKeys::typedDefaultBoardName, value);
    if (changed)
        emit typedDefaultBoardNameChanged(value);
}

void Preferences::setDefaultBoardIcon(const std::optional<BoardIcon>& value)
{
    const bool changed = value != m_defaultBoardIcon;
    m_defaultBoardIcon = value;
    if (value)
        write(preferenceKeys::defaultBoardIcon, QJsonDocument(value->toJson()).toJson(QJsonDocument::Compact));
    else
        remove(preferenceKeys::defaultBoardIcon);
    if (changed)
        emit defaultBoardIconChanged();
}

void Preferences::setDefaultLibraryAdoptedAt(std::optional<Timestamp> value)
{
    if (value == m_defaultLibraryAdoptedAt)
        return;
    m_defaultLibraryAdoptedAt = value;
    if (value)
        write(preferenceKeys::defaultLibraryAdoptedAt, dateText(*value));
    else
        remove(preferenceKeys::defaultLibraryAdoptedAt);
    emit defaultLibraryAdoptedAtChanged();
}

// ---- reading zooms --------------------------------------------------------------------------

double Preferences::readingZoom(const QUuid& cardID) const
{
    return m_readingZooms.value(cardID, 1.0);
}

void Preferences::setReadingZoom(double zoom, const QUuid& cardID)
{
    if (!std::isfinite(zoom) || cardID.isNull())
        return;
    const double next = clampedZoom(zoom);
    if (std::abs(next - readingZoom(cardID)) <= kZoomTolerance)
        return;
    if (std::abs(next - 1.0) <= kZoomTolerance)
        m_readingZooms.remove(cardID);
    else
        m_readingZooms.insert(cardID, next);
    writeReadingZooms();
}

void Preferences::writeReadingZooms()
{
    const QString group = preferenceKey(preferenceKeys::readingZooms);
    m_settings->remove(group);
    m_settings->beginGroup(group);
    for (auto it = m_readingZooms.cbegin(); it != m_readingZooms.cend(); ++it)
        m_settings->setValue(it.key().toString(QUuid::WithoutBraces).toUpper(), it.value());
    m_settings->endGroup();
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        qCWarning(preferencesLog) << "could not write the reading zooms to" << m_settings->fileName();
}

// ---- side panels ----------------------------------------------------------------------------

void Preferences::setFocusPanels(bool away)
{
    if (away) {
        if (m_panelsBeforeFocus)
            return;  // already away: keep the layout from before the first call
        m_panelsBeforeFocus = PanelsBeforeFocus{m_showsSidebar, m_showsInsightPanel};
        setShowsSidebar(false);
        setShowsInsightPanel(false);
        return;
    }
    if (!m_panelsBeforeFocus)
        return;
    const PanelsBeforeFocus before = *m_panelsBeforeFocus;
    m_panelsBeforeFocus.reset();
    setShowsSidebar(before.sidebar);
    setShowsInsightPanel(before.insight);
}

void Preferences::togglePanelsAway()
{
    if (m_panelsBeforeFocus) {
        setFocusPanels(false);
    } else if (m_showsSidebar || m_showsInsightPanel) {
        setFocusPanels(true);
    } else {
        setShowsSidebar(true);
        setShowsInsightPanel(true);
    }
}

// ---- keys read and written directly ---------------------------------------------------------

std::optional<Timestamp> Preferences::lastUpdateCheck() const
{
    return dateValue(stored(preferenceKeys::lastUpdateCheck));
}

void Preferences::setLastUpdateCheck(Timestamp when)
{
    write(preferenceKeys::lastUpdateCheck, dateText(when));
}

bool Preferences::hostedAIConsent() const
{
    return readBool(preferenceKeys::hostedAIConsent, false);
}

void Preferences::setHostedAIConsent(bool consent)
{
    write(preferenceKeys::hostedAIConsent, consent);
}

bool Preferences::windowClosedOnce() const
{
    return readBool(preferenceKeys::windowClosedOnce, false);
}

void Preferences::setWindowClosedOnce(bool closed)
{
    write(preferenceKeys::windowClosedOnce, closed);
}

double Preferences::sidebarWidth() const
{
    return numberValue(stored(preferenceKeys::sidebarWidth)).value_or(170.0);
}

void Preferences::setSidebarWidth(double width)
{
    write(preferenceKeys::sidebarWidth, width);
}

double Preferences::insightPanelWidth() const
{
    return numberValue(stored(preferenceKeys::insightPanelWidth)).value_or(0.0);
}

void Preferences::setInsightPanelWidth(double width)
{
    write(preferenceKeys::insightPanelWidth, width);
}

QByteArray Preferences::mainWindowFrame() const
{
    return dataValue(stored(preferenceKeys::mainWindowFrame)).value_or(QByteArray());
}

void Preferences::setMainWindowFrame(const QByteArray& frame)
{
    write(preferenceKeys::mainWindowFrame, frame);
}

QString Preferences::lastCanvas() const
{
    return stringValue(stored(preferenceKeys::lastCanvas)).value_or(QString());
}

void Preferences::setLastCanvas(const QString& boardKey)
{
    write(preferenceKeys::lastCanvas, boardKey);
}

bool Preferences::webImageKeepShows() const
{
    return readBool(preferenceKeys::webImageKeepShows, true);
}

QStringList Preferences::webImageKeepOffSites() const
{
    // The settings file gives back a list of one as a plain string.
    const QVariant value = stored(preferenceKeys::webImageKeepOffSites);
    QStringList sites;
    if (value.typeId() == QMetaType::QStringList)
        sites = value.toStringList();
    else if (const std::optional<QString> one = stringValue(value); one && !one->isEmpty())
        sites = {*one};
    sites.removeAll(QString());
    return sites;
}

void Preferences::setWebImageKeepOffSites(const QStringList& sites)
{
    if (sites.isEmpty())
        remove(preferenceKeys::webImageKeepOffSites);
    else
        write(preferenceKeys::webImageKeepOffSites, sites);
}

// ---- coercions ------------------------------------------------------------------------------

std::optional<bool> Preferences::boolValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        // How the settings file writes a Boolean.
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> Preferences::integerValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> Preferences::numberValue(const QVariant& value)
{
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = value.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<QString> Preferences::stringValue(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<Timestamp> Preferences::dateValue(const QVariant& value)
{
    QDateTime date;
    if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime();
    else if (value.typeId() == QMetaType::QString)
        date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return fromDateTime(date);
}

std::optional<QByteArray> Preferences::dataValue(const QVariant& value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

QString Preferences::dateText(Timestamp when)
{
    return toDateTime(when).toString(Qt::ISODateWithMs);
}

QString Preferences::defaultAIProviderID(HostedAI hostedAI)
{
    return hostedAI == HostedAI::configured ? QStringLiteral("hosted") : QStringLiteral("deepseek");
}

QString Preferences::normalizedDefaultBoardName(const QString& stored)
{
    const QString name = stored.trimmed();
    if (name == QStringLiteral("随手放") || name == QLatin1String("Inbox"))
        return {};
    return name;
}

}  // namespace tivorel
