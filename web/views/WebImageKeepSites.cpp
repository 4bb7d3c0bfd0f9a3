#include "web/views/WebImageKeepSites.h"

#include "store/core/Preferences.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tivorel::WebImageKeepSites {

std::optional<QString> site(const QString& host)
{
    QString site = host.toLower();
    if (site.startsWith(QLatin1String("www.")) && site.size() > 4)
        site.remove(0, 4);
    if (site.startsWith(QLatin1String("m.")) && site.size() > 2)
        site.remove(0, 2);
    if (site.isEmpty())
        return std::nullopt;
    return site;
}

bool showsEverywhere(const Preferences& preferences)
{
    return preferences.webImageKeepShows();
}

bool isOff(const QString& site, const Preferences& preferences)
{
    return preferences.webImageKeepOffSites().contains(site);
}

bool mayShow(const std::optional<QString>& site, const Preferences& preferences)
{
    if (!showsEverywhere(preferences))
        return false;
    return !site || !isOff(*site, preferences);
}

void setOff(const QString& site, bool off, Preferences& preferences)
{
    if (site.isEmpty())
        return;
    QStringList sites = preferences.webImageKeepOffSites();
    sites.removeAll(site);
    if (off)
        sites.append(site);
    sites.removeDuplicates();
    std::sort(sites.begin(), sites.end());
    preferences.setWebImageKeepOffSites(sites);
}

double smallestDrawnSide(double magnification)
{
    const double m = std::isfinite(magnification) && magnification > 0 ? magnification : 1.0;
    // In card points the limit is 120 / max(m, 0.05); on screen that is m times as much.
    return smallestSide * m / std::max(m, smallestMagnification);
}

}  // namespace tivorel::WebImageKeepSites
