#pragma once

#include <QString>

class TAppSettings;
class TBrowserView;

// Opens `url` in the desktop browser when `offerDesktop` is on and the user
// confirms `question`; otherwise in `browser`.
void OpenInBrowser(TBrowserView* browser, const QString& url, bool offerDesktop, const QString& question);
// Pages and reports (the settings' "DefaultBrowserPages").
void OpenPage(TBrowserView* browser, const QString& url, const TAppSettings& settings);
// Help videos (the settings' "DefaultBrowserVideos").
void OpenVideo(TBrowserView* browser, const QString& url, const TAppSettings& settings);
// Shows an HTML text in the embedded browser.
void LoadHtmlIntoBrowser(TBrowserView* browser, const QString& html);
