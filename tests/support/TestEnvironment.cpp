#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFont>

#include <unistd.h>

namespace tivorel::test {

namespace {
QTemporaryDir*& rootDir()
{
    static QTemporaryDir* dir = nullptr;
    return dir;
}

void setFolderVariable(const char* name, const QString& path)
{
    QDir().mkpath(path);
    qputenv(name, QFile::encodeName(path));
}
}  // namespace

void isolateProcessEnvironment()
{
    if (!rootDir()) {
        rootDir() = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tivorel-test-XXXXXX"));
        rootDir()->setAutoRemove(true);
        std::atexit([] { delete rootDir(); });
    }
    const QString root = rootDir()->path();
    setFolderVariable("HOME", root + QStringLiteral("/home"));
    setFolderVariable("XDG_DATA_HOME", root + QStringLiteral("/home/.local/share"));
    setFolderVariable("XDG_CONFIG_HOME", root + QStringLiteral("/home/.config"));
    setFolderVariable("XDG_CACHE_HOME", root + QStringLiteral("/home/.cache"));
    setFolderVariable("XDG_STATE_HOME", root + QStringLiteral("/home/.local/state"));
    const QString runtime = root + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    setFolderVariable("TIVOREL_STORAGE_DIR", root + QStringLiteral("/storage"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
}

QString isolatedRoot()
{
    return rootDir() ? rootDir()->path() : QString();
}

void pinTestFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
}

TempStorage::TempStorage()
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tivorel-storage-XXXXXX")))
    , m_previous(qgetenv("TIVOREL_STORAGE_DIR"))
{
    qputenv("TIVOREL_STORAGE_DIR", QFile::encodeName(m_dir->path()));
}

TempStorage::~TempStorage()
{
    qputenv("TIVOREL_STORAGE_DIR", m_previous);
}

QString TempStorage::path() const
{
    return m_dir->path();
}

QString TempStorage::libraryRoot() const
{
    return m_dir->filePath(QStringLiteral("Library"));
}

QString TempStorage::filePath(const QString& name) const
{
    return m_dir->filePath(name);
}

}  // namespace tivorel::test
