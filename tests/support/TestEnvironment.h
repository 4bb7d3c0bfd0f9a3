#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tivorel::test {

// Points HOME, the XDG folders and TIVOREL_STORAGE_DIR at a temporary folder for the whole
// process, selects the off-screen platform and switches the web engine's sandbox off when
// running as root. Called before the Qt application exists.
void isolateProcessEnvironment();

// The temporary root made by isolateProcessEnvironment().
QString isolatedRoot();

// Text metrics change layout; every test draws with the same font.
void pinTestFont();

// A fresh storage folder for one test: TIVOREL_STORAGE_DIR points at it while it lives.
class TempStorage final
{
public:
    TempStorage();
    ~TempStorage();

    QString path() const;
    QString libraryRoot() const;  // path()/Library, as the app uses with an override
    QString filePath(const QString& name) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_previous;
};

}  // namespace tivorel::test
