#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace tivorel {

// Opens one of the app's own plugin modules and hands out what its entry returns. The web
// engine and the PDF library are large (tens of milliseconds and tens of megabytes before
// main), and most starts use neither, so the code that needs them lives in modules opened on
// first use. Opening happens once, from whichever thread asks first; every later call answers
// the same entry, or the same failure. A failure is logged once, with the reason.
class ModuleLoader
{
public:
    // `name` is the module's base name ("tivorel_pdf" opens libtivorel_pdf.so); `entry` the
    // extern "C" function it exports, taking no arguments and returning a pointer.
    ModuleLoader(QString name, QByteArray entry, QStringList folders);

    // Where the app looks: beside the executable, then the installed library folder, then,
    // for a program that runs from inside the build, the build's module folder (so test
    // programs in other folders find the modules too).
    static QStringList defaultFolders();
    // The same for a program in `programFolder`, built in `buildRoot` with its modules put in
    // `buildModules` (either empty when not known).
    static QStringList foldersFor(const QString& programFolder, const QString& buildRoot, const QString& buildModules);

    // What the entry returned, or null when the module could not be opened; then `error`
    // (when given) receives the reason.
    void* entry(QString* error = nullptr);

    // Whether the module is open and answered its entry.
    bool isLoaded() const;

private:
    void open();

    QString m_name;
    QByteArray m_entryName;
    QStringList m_folders;
    std::once_flag m_once;
    std::atomic<void*> m_entry = nullptr;
    QString m_error;
};

}  // namespace tivorel
