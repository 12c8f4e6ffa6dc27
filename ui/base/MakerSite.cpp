/*
 * Looks up the maker's addresses and trims the site addresses for joining with paths.
 */
#include "base/MakerSite.h"

namespace {
QString withoutTrailingSlash(QString s)
{
    // Removes repeated slashes too; Url relies on this, as its path brings its own.
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}
} // namespace

namespace MakerSite {

QString ProductSite()
{
    return withoutTrailingSlash(ServiceAddresses::get(kProductSite));
}

QString Url(const QString& path)
{
    return ProductSite() + path;
}

QString SupportHost()
{
    return withoutTrailingSlash(ServiceAddresses::get(kSupportHost));
}

QString SupportEmail()
{
    return ServiceAddresses::get(kSupportEmail);
}

} // namespace MakerSite
