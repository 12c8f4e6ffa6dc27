#pragma once

#include <QString>

class TBrowserView;

// Opens `url` in the desktop browser when the setting `choiceValueName` is on
// and the user confirms `question`; otherwise in `browser`.
void OpenInBrowser(TBrowserView* browser, const QString& url, const QString& choiceValueName,
                   const QString& question);
// Pages and reports ("DefaultBrowserPages").
void OpenPage(TBrowserView* browser, const QString& url);
// Help videos ("DefaultBrowserVideos").
void OpenVideo(TBrowserView* browser, const QString& url);
// Shows an HTML text in the embedded browser.
void LoadHtmlIntoBrowser(TBrowserView* browser, const QString& html);
