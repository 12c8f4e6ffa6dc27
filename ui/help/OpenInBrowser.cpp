/*
 * Chooses where a page is shown: the desktop browser if the settings offer it and the user agrees,
 * otherwise the embedded one. OpenPage and OpenVideo differ only in the setting they read and the
 * question they ask.
 */
#include "help/OpenInBrowser.h"

#include "base/DesktopOpen.h"
#include "base/DialogSeam.h"
#include "help/TBrowserView.h"
#include "settings/TAppSettings.h"

#include <QMessageBox>

void OpenInBrowser(TBrowserView* browser, const QString& url, bool offerDesktop, const QString& question)
{
    if (offerDesktop) {
        // The platform's own confirmation box, as a desktop user expects here.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvane"), question,
                        QMessageBox::Yes | QMessageBox::No, browser);
        // Any answer but Yes, closing the box included, goes on to the embedded browser, so
        // declining still shows the page there.
        if (DialogSeam::Exec(box) == QMessageBox::Yes) {
            DesktopOpen::Open(url);
            return;
        }
    }
    // With no embedded browser, a page that was declined or not offered opens nowhere.
    if (browser)
        browser->Navigate(url);
}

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

void LoadHtmlIntoBrowser(TBrowserView* browser, const QString& html)
{
    if (browser)
        browser->LoadHtml(html);
}
