#pragma once

#include <QString>

class TAppSettings;
class TBrowserView;

// Opening a page or a video where the user chose in the settings: in the
// desktop browser (after asking) or in the program's own.
// Pages and reports (the settings' "DefaultBrowserPages").
void OpenPage(TBrowserView* browser, const QString& url, const TAppSettings& settings);
// Help videos (the settings' "DefaultBrowserVideos").
void OpenVideo(TBrowserView* browser, const QString& url, const TAppSettings& settings);
