#include "web/views/HTMLCardPage.h"

#include "app/Localization.h"
#include "store/files/HTMLText.h"
#include "web/htmlcard/HTMLCardPermission.h"
#include "web/htmlcard/HTMLCardSession.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace tivorel {

HTMLCardPage::HTMLCardPage(const QUuid& cardID, const QString& filePath,
                           std::shared_ptr<HTMLCardPermissionStore> permissions,
                           std::function<void(const QUrl&)> openOutside, QWidget* parent)
    : QWidget(parent)
    , m_cardID(cardID)
    , m_filePath(filePath)
    , m_permissions(std::move(permissions))
    , m_openOutside(std::move(openOutside))
{
    setObjectName(QStringLiteral("htmlCardPage"));
    // Opaque, so the card's face beneath never shows through the bar.
    setAutoFillBackground(true);
    if (QFile file(filePath); file.open(QIODevice::ReadOnly)) {
        // Text that is not wholly UTF-8 is still looked at: a page that might hold scripts is asked about.
        m_holdsScripts = HTMLText::holdsScripts(QString::fromUtf8(file.readAll()));
    }
    m_contentHash = HTMLCardPermission::contentHashOf(filePath);
    if (m_holdsScripts && m_permissions && m_contentHash) {
        const std::optional<HTMLCardPermission> answers = m_permissions->permission(cardID, *m_contentHash);
        m_scriptsOn = answers && answers->scripts == HTMLCardPermission::Answer::allow;
    }

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("htmlScriptsBar"));
    m_message = new QLabel(m_bar);
    m_message->setObjectName(QStringLiteral("htmlScriptsMessage"));
    m_toggle = new QPushButton(m_bar);
    m_toggle->setObjectName(QStringLiteral("htmlScriptsToggle"));
    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(12, 6, 12, 6);
    barLayout->addWidget(m_message, 1);
    barLayout->addWidget(m_toggle);
    connect(m_toggle, &QPushButton::clicked, this, [this] { setScriptsOn(!m_scriptsOn); });

    m_view = new QWebEngineView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_view, 1);

    updateBar();
    loadSession();
}

void HTMLCardPage::setScriptsOn(bool on)
{
    if (!m_holdsScripts || on == m_scriptsOn)
        return;
    m_scriptsOn = on;
    // Kept for the page as it is; without a place to keep it, the answer lasts while the page is open.
    if (m_permissions && m_contentHash) {
        m_permissions->setScripts(m_cardID, *m_contentHash,
                                  on ? HTMLCardPermission::Answer::allow : HTMLCardPermission::Answer::deny);
    }
    updateBar();
    loadSession();
}

void HTMLCardPage::loadSession()
{
    // Whether scripts run is fixed when the page's profile is made, so a change makes a new one.
    HTMLCardSession* old = m_session;
    m_session = new HTMLCardSession(m_cardID, m_filePath, m_scriptsOn, {}, {}, this);
    m_session->page()->openOutside = m_openOutside;
    m_view->setPage(m_session->page());
    delete old;
    m_session->load();
}

void HTMLCardPage::updateBar()
{
    m_bar->setVisible(m_holdsScripts);
    m_message->setText(m_scriptsOn ? L(QStringLiteral("这张卡片的脚本正在运行。"))
                                   : L(QStringLiteral("这张卡片带有脚本，现在没有运行。")));
    m_toggle->setText(m_scriptsOn ? L(QStringLiteral("停止脚本")) : L(QStringLiteral("允许运行脚本")));
}

}  // namespace tivorel
