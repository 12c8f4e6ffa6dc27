#pragma once

// The HTTP client behind every request of the program. Each requester (an
// adapter, a worker, a dialog, an updater thread) owns its own client; a client
// is never shared between threads, except for Disconnect(), which another
// thread may call to cancel the running transfer.
//
// Failures never throw: Get, GetWithRetries and Post return a failed
// TWebReply with its reason, DownloadToFile returns false, and Response()
// tells what happened to the last GET. Bodies are decoded by their declared character set (see BodyDecoder).

#include "net/HttpConnection.h"
#include "net/TWebReply.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CookieJar;

// Outcome of the last GET.
struct THttpResponse
{
    qint32 Code = -1;         // status code of the last reply; -1 when no reply came
    QString ExceptionMessage; // message of the last GET that failed; kept by later successes
    QString StatusText;       // status line of the last reply, e.g. "HTTP/1.1 200 OK"
    // Why the last GET gave no page, in a few words for the user ("HTTP 500",
    // "timed out", "could not connect", "reply too large", "empty page", "the
    // connection closed before the whole page arrived (812 bytes missing)";
    // see TransferFailure); empty when it gave one. The library's own text
    // is in ExceptionMessage and the activity log.
    QString Reason;
};

// Transfer start: the expected byte count (0 when the reply does not tell it).
using TWorkBeginEvent = std::function<void(TWorkMode mode, qint64 workCountMax)>;
// Transfer progress: the bytes moved so far in this transfer.
using TWorkEvent = std::function<void(TWorkMode mode, qint64 workCount)>;

class TWebStuff : private HttpConnection::Listener
{
public:
    // The agent sent until SetUserAgent is called.
    static const QString DefaultUserAgent;
    // A body larger than this is a failure, never held in memory.
    static constexpr qint64 MaxBodyBytes = 16 * 1024 * 1024;
    // DownloadToFile refuses files larger than this.
    static constexpr qint64 MaxDownloadBytes = qint64(1024) * 1024 * 1024;

    TWebStuff();
    ~TWebStuff() override;
    TWebStuff(const TWebStuff&) = delete;
    TWebStuff& operator=(const TWebStuff&) = delete;

    // GET with redirects followed by hand (up to 5), then RetryGet when a reply
    // came but gave no usable body. A 2xx reply with a body is a page.
    TWebReply Get(const QString& url);
    // Up to `count` (at least 1) Get calls, each with a random agent and a random
    // pause of up to attempt × 150 ms before it, until one gives a page.
    TWebReply GetWithRetries(const QString& url, int count);
    // POST of FormFields() as application/x-www-form-urlencoded. A failure on
    // no reply, an empty one or a status of 400 and above. Reloads the proxy
    // settings first.
    TWebReply Post(const QString& url);
    // Sets name=value in FormFields(), replacing an earlier value of that name.
    void AddFormField(const QString& name, const QString& value);
    // GET into `fileName` (replaced on success). Redirects are not followed.
    // True on a 2xx reply fully received; on failure or cancel no partial file
    // is left and an existing file is kept as it was.
    bool DownloadToFile(const QString& url, const QString& fileName);
    // Cancels the running transfer (its connection is dropped), or closes the
    // idle kept-alive connection. Safe to call from any thread.
    void Disconnect();

    // Returns the previous agent.
    QString SetUserAgent(const QString& agent);
    // One of UserAgents(), drawn with Clock::instance().
    void RandomUserAgent();
    // Host header for the next requests (empty: the address's host). Returns the previous value.
    QString SetHost(const QString& host);
    void SetReferer(const QString& url);
    // true: the client's own cookie store (kept across RetryGet, new cookies
    // logged); false: no cookies at all. Before the first call cookies are on in
    // a store that lives with the current connection.
    void SetAllowCookies(bool allow);
    // Used from the next request on. An empty address or a port <= 0 means no proxy.
    void SetProxy(const QString& user, const QString& password, bool basicAuth, int port, const QString& address);
    // Reads "ProxyUsername", "ProxyAddr", "ProxyPort" and "ProxyBasicAuthentication"
    // from the settings; when the first three exist, applies them with the
    // password from the proxy password provider. Otherwise changes nothing.
    void LoadProxySettings();

    // The query-text and parameter encodings of the program (UrlEncode and
    // ParamsEncode of util/Encoding.h), reachable through the client as callers expect.
    static QString UrlEncode(const QString& text);
    static QString ParamsEncode(const QString& text);

    // --- properties ----------------------------------------------------------
    THttpResponse Response() const;
    // Why the last request (GET, POST or download) gave nothing, in the
    // plain words of THttpResponse::Reason; empty when it succeeded. Post and
    // DownloadToFile leave Response() alone, so this is how their callers
    // learn the reason.
    QString LastFailure() const { return m_lastFailure; }
    QStringList Log() const; // oldest first; never cleared by the client
    bool LogActivity() const { return m_logActivity.load(); }
    void SetLogActivity(bool on) { m_logActivity = on; }
    int TimeOut() const { return m_readTimeoutMs; }
    // Sets the read and the connect time-out (ms; <= 0: none).
    void SetTimeOut(int ms);
    // The progress events. Setting one replaces the client's own logging
    // handler until RetryGet rebuilds the connection.
    TWorkEvent OnWork() const { return m_onWork; }
    void SetOnWork(TWorkEvent handler);
    TWorkBeginEvent OnWorkBegin() const { return m_onWorkBegin; }
    void SetOnWorkBegin(TWorkBeginEvent handler);
    // The nine built-in browser identities, in their fixed order.
    static const QStringList& UserAgents();
    // "name=value" lines sent by Post, kept (unencoded) after posting.
    QStringList& FormFields() { return m_formFields; }
    const QStringList& FormFields() const { return m_formFields; }
    bool Connected() const { return m_connected.load(); }

    // --- seams ---------------------------------------------------------------
    // A task's stop flag: when it is set, a running transfer ends within a few
    // tens of milliseconds, no new request starts and retry waits end.
    void SetStopFlag(const std::atomic_bool* stop) { m_stopFlag = stop; }
    // Where LoadProxySettings gets the proxy password (the program's secret
    // store). Process-wide; the provider must be callable from any thread.
    using ProxyPasswordProvider = std::function<QString()>;
    static void SetProxyPasswordProvider(ProxyPasswordProvider provider);
    // The read time-out a client starts with (and takes again when its
    // connection is rebuilt): 15 s unless a test shortens it for the clients
    // of a task it cannot reach, such as an update started by a window's button.
    // Process-wide.
    static constexpr int DefaultTimeOutMs = 15000;
    static void SetDefaultTimeOut(int ms);
    static int DefaultTimeOut();

private:
    // HttpConnection::Listener: the activity log and the connected flag.
    void connectionConnected() override;
    void connectionDisconnected(int lastReplyCode) override;
    void connectionStatus(const QString& text) override;
    void connectionRedirect(const QString& location) override;
    void connectionCookie(const QString& host, const QByteArray& setCookie) override;
    void connectionWorkBegin(TWorkMode mode, qint64 expected) override;
    void connectionWork(TWorkMode mode, qint64 done) override;

    void CreateHttp(bool withInflater);
    void ApplyProxy();
    TWebReply DoGet(const QString& url);
    // The activity log's lines of one request: its address (redacted of
    // secrets) before it goes, and why it failed when it did.
    void LogRequest(const char* method, const QString& url);
    void LogFailure(const QString& reason, const HttpConnection::Result& reply);
    TWebReply RetryGet(const QString& url);
    // The last GET answered a redirect that Get follows by hand.
    bool IsRedirect() const;
    bool StopRequested() const;
    void AddLog(const QString& line);
    void InstallOwnWorkHandlers();
    void ApplyCookieMode();
    HttpConnection::Result Perform(HttpConnection::Request request);

    std::unique_ptr<CookieJar> m_cookies; // the client's store; outlives every connection
    std::unique_ptr<HttpConnection> m_http;
    std::mutex m_httpLock; // Disconnect() from another thread vs. rebuilding the connection

    THttpResponse m_response;
    QString m_lastFailure;
    QString m_lastRequest;  // method and address (redacted) of the last request, for the program log
    QString m_lastLocation; // resolved Location of the last GET reply

    mutable std::mutex m_logLock;
    QStringList m_log;
    std::atomic_bool m_logActivity{false};
    std::atomic_bool m_connected{false};

    int m_readTimeoutMs = DefaultTimeOutMs;
    QString m_userAgent;
    QString m_host;
    bool m_autoRedirects = false;

    enum class CookieMode { ConnectionStore, ClientStore, Off };
    CookieMode m_cookieMode = CookieMode::ConnectionStore;

    QString m_proxyUser;
    QString m_proxyPassword;
    QString m_proxyAddress;
    int m_proxyPort = 0;
    bool m_proxyBasicAuth = false;

    QStringList m_formFields;
    TWorkEvent m_onWork;
    TWorkBeginEvent m_onWorkBegin;
    const std::atomic_bool* m_stopFlag = nullptr;
};
