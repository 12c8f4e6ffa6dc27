#pragma once

#include <QString>

class TBrowserView;

// Opens `url` in the desktop browser when `offerDesktop` is on and the user
// confirms `question`; otherwise in `browser`.
void OpenInBrowser(TBrowserView* browser, const QString& url, bool offerDesktop, const QString& question);
// Shows an HTML text in the embedded browser.
void LoadHtmlIntoBrowser(TBrowserView* browser, const QString& html);
