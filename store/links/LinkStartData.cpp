#include "store/links/LinkStartData.h"

#include "app/Localization.h"

namespace tivorel {

QList<LinkStartData::Site> LinkStartData::starters()
{
    return {
        {QStringLiteral("github.com"), QStringLiteral("GitHub")},
        {QStringLiteral("youtube.com"), QStringLiteral("YouTube")},
        {QStringLiteral("figma.com"), QStringLiteral("Figma")},
        {QStringLiteral("reddit.com"), QStringLiteral("Reddit")},
        {QStringLiteral("linkedin.com"), QStringLiteral("LinkedIn")},
        {QStringLiteral("wikipedia.org"), L("维基百科")},
        {QStringLiteral("docs.google.com"), QStringLiteral("Docs")},
    };
}

}  // namespace tivorel
