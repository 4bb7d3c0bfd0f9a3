#include "store/services/OutsideAIAccess.h"

#include "store/services/ExternalAIGuide.h"

namespace tivorel {

namespace {

bool readBool(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toString() == QLatin1String("true");
}

}  // namespace

OutsideAIAccess::OutsideAIAccess(QSettings& settings, Hooks hooks)
    : m_settings(settings)
    , m_hooks(std::move(hooks))
{
}

void OutsideAIAccess::announce()
{
    if (m_hooks.announceChange)
        m_hooks.announceChange();
}

ResolvedLanguage OutsideAIAccess::language() const
{
    return m_hooks.language ? m_hooks.language() : Localized::language();
}

bool OutsideAIAccess::isConnected() const
{
    return readBool(m_settings, libraryConnectedKey);
}

QStringList OutsideAIAccess::connectExternalAI()
{
    m_settings.setValue(libraryConnectedKey, true);
    announce();
    const auto root = m_hooks.libraryRoot ? m_hooks.libraryRoot() : std::nullopt;
    if (!root)
        return {};
    const QStringList written = ExternalAIGuide::ensure(*root, outsideAIPermission());
    if (m_hooks.writeConnectionMirror)
        m_hooks.writeConnectionMirror();
    return written;
}

OutsideAIPermission OutsideAIAccess::outsideAIPermission() const
{
    return OutsideAIPermissions::stored(m_settings);
}

void OutsideAIAccess::setOutsideAIPermission(OutsideAIPermission level)
{
    if (outsideAIPermission() == level)
        return;
    m_settings.setValue(QLatin1String(OutsideAIPermissions::settingsKey), OutsideAIPermissions::rawValue(level));
    announce();
    if (!isConnected())
        return;
    if (const auto root = m_hooks.libraryRoot ? m_hooks.libraryRoot() : std::nullopt)
        ExternalAIGuide::ensure(*root, level);
}

std::optional<ExternalAIOpener> OutsideAIAccess::connectedOutsideAI() const
{
    return ExternalAIOpeners::fromStoredName(m_settings.value(lastSeenAppKey).toString());
}

void OutsideAIAccess::setConnectedOutsideAI(std::optional<ExternalAIOpener> app)
{
    if (!app) {
        if (!m_settings.contains(lastSeenAppKey))
            return;
        m_settings.remove(lastSeenAppKey);
        announce();
        return;
    }
    const QString name = ExternalAIOpeners::storedName(*app);
    if (m_settings.value(lastSeenAppKey).toString() == name)
        return;
    m_settings.setValue(lastSeenAppKey, name);
    announce();
}

bool OutsideAIAccess::aiOpenWasExplained() const
{
    return readBool(m_settings, openExplainedKey);
}

void OutsideAIAccess::setAiOpenWasExplained(bool explained)
{
    m_settings.setValue(openExplainedKey, explained);
    announce();
}

std::optional<QUrl> OutsideAIAccess::openLibrary(ExternalAIOpener app, std::optional<bool> installed,
                                                 const std::optional<QString>& prompt)
{
    const auto root = m_hooks.libraryRoot ? m_hooks.libraryRoot() : std::nullopt;
    if (!root)
        return std::nullopt;
    const bool isInstalled = installed.value_or(m_hooks.isInstalled && m_hooks.isInstalled(app));
    connectExternalAI();
    if (!isInstalled) {
        const QUrl folder = QUrl::fromLocalFile(*root);
        if (m_hooks.copyToClipboard)
            m_hooks.copyToClipboard(prompt.value_or(ExternalAIOpeners::defaultPrompt(language())));
        if (m_hooks.openExternally)
            m_hooks.openExternally(folder);
        return folder;
    }
    const auto url = ExternalAIOpeners::url(app, *root, language(), prompt);
    if (!url)
        return std::nullopt;
    if (m_hooks.openExternally)
        m_hooks.openExternally(*url);
    return url;
}

QString OutsideAIAccess::canvasTaskPrompt(const QString& canvasName) const
{
    return ExternalAIOpeners::canvasTask(canvasName, language());
}

void OutsideAIAccess::revealLibraryInFileManager()
{
    const auto root = m_hooks.libraryRoot ? m_hooks.libraryRoot() : std::nullopt;
    if (root && m_hooks.openExternally)
        m_hooks.openExternally(QUrl::fromLocalFile(*root));
}

QList<ExternalAIOpener> OutsideAIAccess::offeredApps() const
{
    QList<ExternalAIOpener> offered;
    const bool anyTried = readBool(m_settings, QStringLiteral("oneClickOpenTried"))
                          || readBool(m_settings, QStringLiteral("oneClickOpenOnTrial"));
    for (const ExternalAIOpener app : ExternalAIOpeners::all()) {
        if (ExternalAIOpeners::triedOnARealMac().contains(app) || anyTried
            || readBool(m_settings, QStringLiteral("oneClickOpenTried.") + ExternalAIOpeners::storedName(app)))
            offered << app;
    }
    return offered;
}

}  // namespace tivorel
