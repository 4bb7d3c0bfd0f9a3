// The app's two plugin modules, each opened once for the whole process.
#include "platform/modules/ModuleLoader.h"
#include "platform/modules/PDFServices.h"
#include "platform/modules/WebEngineServices.h"

#include <QCoreApplication>

namespace tivorel {

void prepareForWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

PDFServices* pdfServices(QString* error)
{
    static ModuleLoader loader(QStringLiteral("tivorel_pdf"), QByteArrayLiteral("tivorel_pdf_services"),
                               ModuleLoader::defaultFolders());
    return static_cast<PDFServices*>(loader.entry(error));
}

WebEngineServices* webEngineServices(QString* error)
{
    static ModuleLoader loader(QStringLiteral("tivorel_webengine"),
                               QByteArrayLiteral("tivorel_webengine_services"), ModuleLoader::defaultFolders());
    return static_cast<WebEngineServices*>(loader.entry(error));
}

}  // namespace tivorel
