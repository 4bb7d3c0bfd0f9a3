#include "web/views/BrowserIdentity.h"

#include <QRegularExpression>

namespace tivorel::BrowserIdentity {

QString desktopUserAgent(const QString& engineUserAgent)
{
    static const QRegularExpression toolkitToken(QStringLiteral("\\s*QtWebEngine/\\S+"));
    QString agent = engineUserAgent;
    agent.remove(toolkitToken);
    return agent.simplified();
}

}  // namespace tivorel::BrowserIdentity
