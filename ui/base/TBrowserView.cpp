/*
 * Shows one HTML page at a time, from an address, a local file or text handed in. Navigate drops a
 * running fetch, then either starts a new one, whose end brings FetchDone, or reads a file at
 * once; these paths meet in LoadHtml, and PageLoaded reports the outcome. m_pageUrl ties the parts
 * together: pictures, style sheets and clicked links are resolved against it, and isOwnFile
 * decides which local targets may be opened.
 */
#include "base/TBrowserView.h"

#include "base/DesktopOpen.h"
#include "base/TFetchThread.h"
#include "net/TWebStuff.h"
#include "util/UntGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A local file inside the program's data folder.
bool isOwnFile(const QUrl& url)
{
    if (!url.isLocalFile() || DataFolder().isEmpty())
        return false;
    // Canonical paths have links and ".." resolved and are empty when nothing exists there, so a
    // missing file is refused. The added slash keeps a root /x/data from matching /x/data2/a.html.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    const QString root = QFileInfo(DataFolder()).canonicalFilePath();
    return !path.isEmpty() && !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

QString errorPage(const QString& address)
{
    return QStringLiteral("<html><body style=\"font-family: sans-serif; color: #444;\">"
                          "<h3 style=\"color:#508B8E;\">This page could not be loaded</h3>"
                          "<p>%1</p><p>Check your internet connection on the settings page and try again.</p>"
                          "</body></html>")
        .arg(address.toHtmlEscaped());
}

} // namespace

TBrowserView::TBrowserView(QWidget* parent)
    : QTextBrowser(parent)
{
    // With this off a click only emits anchorClicked, which leaves the choice to FollowLink.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, &TBrowserView::FollowLink);
}

// Defined here because unique_ptr needs the complete TFetchThread to delete it.
TBrowserView::~TBrowserView() = default;

void TBrowserView::Stop()
{
    m_fetch.reset();
}

void TBrowserView::Navigate(const QString& address)
{
    Stop();
    m_address = address;
    const QUrl url(address);
    // Blanking the page emits no PageLoaded.
    if (address.isEmpty() || address == QLatin1String("about:blank")) {
        m_pageUrl = QUrl();
        clear();
        return;
    }
    if (DesktopOpen::IsWebAddress(url)) {
        m_pageUrl = url;
        m_fetch = std::make_unique<TFetchThread>(address, 0);
        connect(m_fetch.get(), &TFetchThread::finished, this, &TBrowserView::FetchDone);
        m_fetch->Start();
        return;
    }
    const QUrl file = url.scheme().isEmpty() ? QUrl::fromLocalFile(address) : url;
    if (isOwnFile(file)) {
        QFile f(file.toLocalFile());
        if (f.open(QIODevice::ReadOnly)) {
            LoadHtml(QString::fromUtf8(f.readAll()), file);
            emit PageLoaded(address, true);
            return;
        }
    }
    // Reached for other schemes, files outside the data folder and files that fail to open.
    ShowLoadFailure(address);
}

void TBrowserView::ShowLoadFailure(const QString& address)
{
    LoadHtml(m_offlineText.isEmpty() ? errorPage(address) : m_offlineText);
    emit PageLoaded(address, false);
}

void TBrowserView::FetchDone()
{
    if (!m_fetch)
        return;
    // Reply and address are taken out before the pointer is let go; IsLoading() is already false
    // when PageLoaded goes out.
    const TWebReply reply = m_fetch->Reply();
    const QString address = m_fetch->Url();
    // The fetch has ended; free it after this signal has been delivered.
    m_fetch.release()->deleteLater();
    if (!reply.Ok()) {
        ShowLoadFailure(address);
        return;
    }
    LoadHtml(reply.Body(), m_pageUrl);
    emit PageLoaded(address, true);
}

void TBrowserView::LoadHtml(const QString& html, const QUrl& baseUrl)
{
    // Set before setHtml, because loadResource resolves the page's pictures against it.
    m_pageUrl = baseUrl;
    document()->setBaseUrl(baseUrl);
    setHtml(html);
}

QVariant TBrowserView::loadResource(int type, const QUrl& name)
{
    // Pictures and style sheets of web pages are not fetched on the window
    // thread; the program's own files are.
    const QUrl resolved = m_pageUrl.isValid() ? m_pageUrl.resolved(name) : name;
    if (isOwnFile(resolved))
        return QTextBrowser::loadResource(type, resolved);
    return {};
}

QUrl TBrowserView::ResolveLink(const QUrl& link, const QUrl& pageUrl)
{
    const QUrl absolute = link.isRelative() && pageUrl.isValid() ? pageUrl.resolved(link) : link;
    if (DesktopOpen::IsWebAddress(absolute) || isOwnFile(absolute))
        return absolute;
    return {};
}

bool TBrowserView::IsSectionLink(const QUrl& link, const QUrl& pageUrl)
{
    if (!link.hasFragment() || link.fragment().isEmpty())
        return false;
    // A bare "#top" leaves nothing once its fragment is removed, so it counts even when the page
    // has no address.
    if (link.toString(QUrl::RemoveFragment).isEmpty())
        return true;
    const QUrl absolute = link.isRelative() && pageUrl.isValid() ? pageUrl.resolved(link) : link;
    return pageUrl.isValid() && absolute.adjusted(QUrl::RemoveFragment) == pageUrl.adjusted(QUrl::RemoveFragment);
}

void TBrowserView::FollowLink(const QUrl& link)
{
    // A section of the page shown: scroll there instead of loading the page
    // again, which would lose the place.
    if (IsSectionLink(link, m_pageUrl)) {
        scrollToAnchor(link.fragment(QUrl::FullyDecoded));
        return;
    }
    const QUrl target = ResolveLink(link, m_pageUrl);
    if (target.isEmpty())
        return;
    if (DesktopOpen::IsWebAddress(target))
        DesktopOpen::Open(target.toString(QUrl::FullyEncoded));
    else
        Navigate(target.toLocalFile());
}
