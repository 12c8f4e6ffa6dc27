/*
 * Hands a page or video address to OpenInBrowser with the user's setting for that kind and the
 * question to ask; the two paths differ only in switch and wording.
 */
#include "settings/BrowserChoice.h"

#include "base/OpenInBrowser.h"
#include "settings/TAppSettings.h"

void OpenPage(TBrowserView* browser, const QString& url, const TAppSettings& settings)
{
    OpenInBrowser(browser, url, settings.DefaultBrowserPages(),
                  QStringLiteral("This page will open in your default browser, click yes to continue"));
}

void OpenVideo(TBrowserView* browser, const QString& url, const TAppSettings& settings)
{
    OpenInBrowser(browser, url, settings.DefaultBrowserVideos(),
                  QStringLiteral("This video will open in your default browser, click yes to continue"));
}
