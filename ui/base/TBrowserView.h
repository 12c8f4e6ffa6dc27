#pragma once

#include <QTextBrowser>
#include <QUrl>

#include <memory>

class TFetchThread;

// The program's small embedded browser: shows the program's own HTML (help,
// reports, texts handed to it) and web pages fetched with the engine's HTTP
// client, without running anything from them. A link to a web address opens
// in the desktop browser; links to the program's own files open here, links
// to a section of the page shown scroll to it; any other kind of link is
// ignored.
class TBrowserView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TBrowserView(QWidget* parent = nullptr);
    ~TBrowserView() override;

    // "about:blank", an http/https address (fetched in the background), or a
    // file of the program's data folder.
    void Navigate(const QString& address);
    // Shows `html`; relative links resolve against `baseUrl` when given.
    void LoadHtml(const QString& html, const QUrl& baseUrl = QUrl());
    // Stops a page that is still being fetched.
    void Stop();
    // What a page that cannot be loaded shows instead (HTML); empty: a
    // general "could not be loaded" page.
    void SetOfflineText(const QString& html) { m_offlineText = html; }

    // The address last navigated to.
    QString Address() const { return m_address; }
    bool IsLoading() const { return m_fetch != nullptr; }

    // Where a clicked link leads: the absolute address (relative ones resolved
    // against the page), or an empty URL when it is neither a web address nor
    // one of the program's files.
    static QUrl ResolveLink(const QUrl& link, const QUrl& pageUrl);
    // A link to a section ("#name") of the page at `pageUrl` itself.
    static bool IsSectionLink(const QUrl& link, const QUrl& pageUrl);

    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void PageLoaded(const QString& address, bool ok);

private:
    void FollowLink(const QUrl& link);
    void FetchDone();
    void ShowLoadFailure(const QString& address);

    QString m_address;
    QUrl m_pageUrl;
    QString m_offlineText;
    std::unique_ptr<TFetchThread> m_fetch;
};
