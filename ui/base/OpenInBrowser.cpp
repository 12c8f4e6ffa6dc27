/*
 * Shows an address or HTML in the given browser view, or first offers to pass the address to
 * DesktopOpen.
 */
#include "base/OpenInBrowser.h"

#include "base/DesktopOpen.h"
#include "base/DialogSeam.h"
#include "base/TBrowserView.h"

#include <QMessageBox>

void OpenInBrowser(TBrowserView* browser, const QString& url, bool offerDesktop, const QString& question)
{
    if (offerDesktop) {
        // The platform's own confirmation box, as a desktop user expects here.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvane"), question,
                        QMessageBox::Yes | QMessageBox::No, browser);
        // Any other answer falls through to the browser view, so declining still opens the address
        // there.
        if (DialogSeam::Exec(box) == QMessageBox::Yes) {
            DesktopOpen::Open(url);
            return;
        }
    }
    if (browser)
        browser->Navigate(url);
}

void LoadHtmlIntoBrowser(TBrowserView* browser, const QString& html)
{
    if (browser)
        browser->LoadHtml(html);
}
