#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QWebEngineView;

namespace tivorel {

class HTMLCardPermissionStore;
class HTMLCardSession;

// An HTML card's live page with, for a page that holds scripts, a bar that says whether they run
// and lets the person switch them on or off for this card. Scripts stay off until the person
// allows them; the answer is kept for the page's content, so an edited page asks again.
class HTMLCardPage final : public QWidget
{
    Q_OBJECT
public:
    // `permissions` may be null: then answers last as long as the page.
    HTMLCardPage(const QUuid& cardID, const QString& filePath, std::shared_ptr<HTMLCardPermissionStore> permissions,
                 std::function<void(const QUrl&)> openOutside, QWidget* parent = nullptr);

    QWebEngineView* view() const { return m_view; }
    bool holdsScripts() const { return m_holdsScripts; }
    bool scriptsOn() const { return m_scriptsOn; }
    // Allows or stops the page's scripts and loads it again.
    void setScriptsOn(bool on);

private:
    void loadSession();
    void updateBar();

    QUuid m_cardID;
    QString m_filePath;
    std::shared_ptr<HTMLCardPermissionStore> m_permissions;
    std::function<void(const QUrl&)> m_openOutside;
    std::optional<QString> m_contentHash;
    bool m_holdsScripts = false;
    bool m_scriptsOn = false;
    QWidget* m_bar = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_toggle = nullptr;
    QWebEngineView* m_view = nullptr;
    HTMLCardSession* m_session = nullptr;
};

}  // namespace tivorel
