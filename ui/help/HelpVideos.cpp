#include "help/HelpVideos.h"

#include "base/DesktopOpen.h"
#include "base/MakerSite.h"

#include <QUrl>

namespace HelpVideos {

QString Address(const QString& videoUrl)
{
    const QString v = videoUrl.trimmed();
    if (v.startsWith(QLatin1Char('/')))
        return MakerSite::Url(v);
    if (DesktopOpen::IsWebAddress(QUrl(v)))
        return v;
    return {};
}

} // namespace HelpVideos
