#include "app/FeatureModules.h"

#include "app/Localization.h"
#include "platform/modules/PDFServices.h"
#include "platform/modules/WebEngineServices.h"
#include "store/core/AppNotice.h"
#include "store/core/VelmStore.h"

#include <QString>

namespace tivorel {

void tellModuleMissing(VelmStore* store, const QString& feature, const QString& reason)
{
    if (store)
        store->setNotice(AppNotice::make(L("无法打开%@", feature), L("需要的组件没能载入：%@", reason)));
}

WebEngineServices* webEngineForPerson(VelmStore* store)
{
    QString error;
    WebEngineServices* services = webEngineServices(&error);
    // Told once: every later page would only repeat it.
    static bool told = false;
    if (!services && !told) {
        told = true;
        tellModuleMissing(store, L("网页"), error);
    }
    return services;
}

PDFServices* pdfForPerson(VelmStore* store)
{
    QString error;
    PDFServices* services = pdfServices(&error);
    static bool told = false;
    if (!services && !told) {
        told = true;
        tellModuleMissing(store, L("PDF"), error);
    }
    return services;
}

}  // namespace tivorel
