#include "help/HelpVideos.h"

#include "base/MakerSite.h"

#include <QUrl>

namespace HelpVideos {

QString Address(const QString& videoUrl)
{
    const QString v = videoUrl.trimmed();
    if (v.startsWith(QLatin1Char('/')))
        return MakerSite::Url(v);
    const QUrl url(v);
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return v;
    return {};
}

} // namespace HelpVideos
