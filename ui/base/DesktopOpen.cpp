/*
 * Filters a target through ShellOpenTarget, then passes the result to the installed handler or,
 * without one, to QDesktopServices.
 */
#include "base/DesktopOpen.h"

#include "util/SystemHelpers.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<void(const QString&)> g_handler;
}

namespace DesktopOpen {

bool Open(const QString& target)
{
    const QString what = ShellOpenTarget(target);
    if (what.isEmpty())
        return false;
    if (g_handler) {
        g_handler(what);
        return true;
    }
    // A leading slash marks a local path, which needs fromLocalFile: parsed as a plain URL it
    // would have no scheme, and a # or ? in a file name would be cut off as fragment or query.
    const QUrl url = what.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(what) : QUrl(what);
    return QDesktopServices::openUrl(url);
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void SetHandler(std::function<void(const QString& target)> handler)
{
    g_handler = std::move(handler);
}

} // namespace DesktopOpen
