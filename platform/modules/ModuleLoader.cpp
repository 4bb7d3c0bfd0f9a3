#include "platform/modules/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

namespace tivorel {

Q_LOGGING_CATEGORY(lcModules, "tivorel.modules")

ModuleLoader::ModuleLoader(QString name, QByteArray entry, QStringList folders)
    : m_name(std::move(name)), m_entryName(std::move(entry)), m_folders(std::move(folders))
{
}

QStringList ModuleLoader::defaultFolders()
{
#if defined(TIVOREL_MODULE_BUILD_DIR) && defined(TIVOREL_BUILD_ROOT)
    const QString buildRoot = QStringLiteral(TIVOREL_BUILD_ROOT);
    const QString buildModules = QStringLiteral(TIVOREL_MODULE_BUILD_DIR);
#else
    const QString buildRoot;
    const QString buildModules;
#endif
    const QString here = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return foldersFor(here, buildRoot, buildModules);
}

QStringList ModuleLoader::foldersFor(const QString& programFolder, const QString& buildRoot, const QString& buildModules)
{
    QStringList folders;
    if (!programFolder.isEmpty())
        folders << programFolder << QDir::cleanPath(programFolder + QStringLiteral("/../lib/tivorel"));
    // An installed program never loads code from where it was once built: by then that folder
    // may be gone, or anyone's to write to (a build under /tmp). Only a program that itself
    // lies inside the build looks there.
    const QString program = QFileInfo(programFolder).canonicalFilePath();
    const QString root = QFileInfo(buildRoot).canonicalFilePath();
    const bool runsFromTheBuild =
        !program.isEmpty() && !root.isEmpty() && (program == root || program.startsWith(root + u'/'));
    if (runsFromTheBuild && !buildModules.isEmpty())
        folders << buildModules;
    return folders;
}

void* ModuleLoader::entry(QString* error)
{
    std::call_once(m_once, [this] { open(); });
    void* answer = m_entry.load();
    if (!answer && error)
        *error = m_error;
    return answer;
}

bool ModuleLoader::isLoaded() const
{
    return m_entry.load() != nullptr;
}

void ModuleLoader::open()
{
    const QString fileName = QStringLiteral("lib") + m_name + QStringLiteral(".so");
    QStringList reasons;
    for (const QString& folder : m_folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        // Symbols resolved at once: a module that cannot bind fails here, with a reason, and
        // not later in the middle of a call.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        using Entry = void* (*)();
        auto* function = reinterpret_cast<Entry>(library.resolve(m_entryName.constData()));
        if (!function) {
            reasons << QStringLiteral("%1 has no entry %2").arg(path, QString::fromLatin1(m_entryName));
            continue;
        }
        // The module stays loaded for the life of the process: objects it made outlive any
        // one caller.
        m_entry = function();
        if (m_entry.load())
            return;
        reasons << QStringLiteral("%1: its entry answered nothing").arg(path);
    }
    if (reasons.isEmpty())
        reasons << QStringLiteral("%1 is in none of: %2").arg(fileName, m_folders.join(QStringLiteral(", ")));
    m_error = reasons.join(QStringLiteral("; "));
    qCWarning(lcModules).noquote() << "Could not open the module" << m_name << "-" << m_error;
}

}  // namespace tivorel
