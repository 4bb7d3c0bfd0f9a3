// The web engine module: everything that needs the web engine, opened by the app when the
// first page is shown.
#include "platform/modules/WebEngineServices.h"
#include "web/htmlcard/HTMLCardPermission.h"
#include "web/htmlcard/HTMLCardSandbox.h"
#include "web/views/BrowserSessionManager.h"
#include "web/views/HTMLCardPage.h"
#include "web/views/HTMLCardSnapshot.h"

#include <QHash>

#include <memory>

namespace tivorel {

namespace {

class WebEngineModuleServices final : public WebEngineServices
{
public:
    QObject* makeBrowserSessions(const QString& storagePath, QObject* parent) override
    {
        return new BrowserSessionManager(storagePath, parent);
    }

    QWidget* makeHTMLCardPage(const QUuid& cardID, const QString& filePath, const QString& dataFolder,
                              std::function<void(const QUrl&)> openOutside) override
    {
        // One permission store per data folder, shared by every page, as the answers are.
        std::shared_ptr<HTMLCardPermissionStore>& permissions = m_permissions[dataFolder];
        if (!permissions)
            permissions = std::make_shared<HTMLCardPermissionStore>(dataFolder);
        return new HTMLCardPage(cardID, filePath, permissions, std::move(openOutside));
    }

    void pictureHTMLPage(const QString& filePath, const QUuid& cardID, double timeoutSeconds, QObject* context,
                         std::function<void(const QImage&)> done) override
    {
        HTMLCardSnapshot::picture(filePath, cardID, timeoutSeconds, context, std::move(done));
    }

private:
    QHash<QString, std::shared_ptr<HTMLCardPermissionStore>> m_permissions;
};

}  // namespace

}  // namespace tivorel

extern "C" void* tivorel_webengine_services()
{
    // The cards' private scheme goes to the engine before any of its objects exists: this is
    // the first thing the module does.
    tivorel::HTMLCardSandbox::registerScheme();
    static tivorel::WebEngineModuleServices services;
    return static_cast<tivorel::WebEngineServices*>(&services);
}
