#include "app/HandedLinks.h"

#include <QFileInfo>
#include <QUrlQuery>

namespace tivorel::HandedLinks {

Handed classify(const QUrl& url)
{
    Handed handed{Kind::refused, url, std::nullopt};
    if (url.scheme().compare(QLatin1String("tivorel"), Qt::CaseInsensitive) == 0) {
        handed.kind = Kind::otherAppLink;
        const bool importing = url.host().compare(QLatin1String("import"), Qt::CaseInsensitive) == 0
            || url.path().contains(QLatin1String("import"));
        if (!importing)
            return handed;
        const QUrl address(QUrlQuery(url).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded), QUrl::StrictMode);
        if (address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty()) {
            handed.kind = Kind::importLink;
            handed.importAddress = address;
        }
        return handed;
    }
    if (!url.isLocalFile())
        return handed;
    const QFileInfo info(url.toLocalFile());
    handed.kind = info.suffix().compare(QLatin1String("tivorel"), Qt::CaseInsensitive) == 0 ? Kind::shareBundle
                                                                                             : Kind::file;
    return handed;
}

}  // namespace tivorel::HandedLinks
