#pragma once

#include "store/core/AppNotice.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QMainWindow;

namespace tivorel {

class VelmStore;

// What the person may answer a notice with, by what the notice carries. An address that may
// open wins over a settings pane; a notice with neither is only acknowledged.
enum class NoticeChoice { download, openSettings, notNow, ok };
QList<NoticeChoice> noticeChoices(const AppNotice& notice, bool addressMayOpen);

// Whether a notice may hand this address to the system: web addresses, and files inside the
// library. Anything else (other schemes, files elsewhere) is not opened, whoever wrote it.
bool noticeAddressMayOpen(const QUrl& address, const std::optional<QString>& libraryRoot);

// The store's notice as an alert over the main window. It stays until the person answers it
// or the store clears or replaces it; any answer, and closing the alert, clears the notice.
// The alert does not block the window: a notice about work in progress must not stop the
// person from going on.
class NoticeAlert final : public QObject
{
    Q_OBJECT
public:
    NoticeAlert(VelmStore& store, QMainWindow& window);

    // Opens the settings window on the pane the store names; without it "Open Settings" is
    // shown disabled.
    std::function<void()> openSettingsWindow;

    // The alert on screen, or none.
    QMessageBox* alert() const { return m_alert; }

private:
    void show();
    void answer(NoticeChoice choice, const AppNotice& notice);

    QPointer<VelmStore> m_store;
    QPointer<QMainWindow> m_window;
    QPointer<QMessageBox> m_alert;
};

// Makes the window's notice alert; the window owns it.
NoticeAlert* installNoticeDisplay(VelmStore& store, QMainWindow& window);

}  // namespace tivorel
