/*
 * Runs page fetches, form posts and file downloads as single transfers on one HttpConnection and
 * turns each result into page text or a short reason. Get follows redirects through DoGet and
 * falls back to RetryGet, which replaces the connection; GetWithRetries repeats the whole of that.
 * Proxy values are only stored when set and reach the connection just before a request. LogRequest
 * has to come before Perform and LogFailure, because it resets the last failure and stores the
 * request text that LogFailure writes. During a transfer the connection calls back into this
 * object for log lines and progress.
 */
#include "net/TWebStuff.h"

#include "net/BodyDecoder.h"
#include "net/CookieJar.h"
#include "net/FormEncoding.h"
#include "net/LogRedaction.h"
#include "net/ProxyPort.h"
#include "net/TransferFailure.h"
#include "util/Clock.h"
#include "util/Encoding.h"
#include "util/ProgramLog.h"
#include "util/SettingsStore.h"
#include "util/TextHelpers.h"

#include <QSaveFile>

#include <cmath>

const QString TWebStuff::DefaultUserAgent = QStringLiteral("Mozilla/3.0 (compatible; Indy Library)");

namespace {

// With the first request this allows six transfers in Get before RetryGet is considered.
constexpr int kHandFollowedRedirects = 5;
constexpr int kRetryAttempts = 3;
constexpr int kRetryPauseStepMs = 150;

// Read when a connection is created, so a change does not touch one that already exists.
std::atomic_int g_defaultTimeOutMs{TWebStuff::DefaultTimeOutMs};
std::mutex g_providerLock;
TWebStuff::ProxyPasswordProvider g_passwordProvider;

// The few words a user is shown for a request that gave no page; empty
// when it gave one.
QString FailureReason(const HttpConnection::Result& reply, bool gotPage)
{
    if (gotPage)
        return {};
    // Checked before the status code, because a transfer that was cut off may already have brought
    // a 200.
    if (!reply.transferOk) {
        switch (reply.failure) {
        case HttpConnection::Failure::TimedOut:
            return QStringLiteral("timed out");
        case HttpConnection::Failure::TooLarge:
            return QStringLiteral("reply too large");
        case HttpConnection::Failure::Cancelled:
            return QStringLiteral("stopped");
        default:
            // The library's own text stays in the log (LogFailure).
            return reply.curlCode != 0
                       ? TransferFailure::PlainReason(reply.curlCode, reply.error,
                                                      {reply.announcedBytes, reply.receivedBytes, reply.proxyAnswer})
                       : QStringLiteral("the transfer failed");
        }
    }
    if (reply.code < 0)
        return QStringLiteral("no reply");
    if (reply.code < 200 || reply.code >= 300)
        return QStringLiteral("HTTP %1").arg(reply.code);
    // What is left is a complete 2xx reply whose text was empty after trimming.
    return QStringLiteral("empty page");
}

QString formName(const QString& line)
{
    // Only the first "=" separates, so "a=b=c" has the name "a"; a line without one is all name.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

} // namespace

const QStringList& TWebStuff::UserAgents()
{
    // RetryGet takes entry 0 for its first attempt, so the order matters and the list must not
    // become empty.
    static const QStringList agents{
        QStringLiteral("Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1)"),
        QStringLiteral("Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 1.1.4322; .NET CLR "
                       "2.0.50727; .NET CLR 3.0.04506.30)"),
        QStringLiteral("Opera/9.20 (Windows NT 6.0; U; en)"),
        QStringLiteral("Opera/9.64 (Windows NT 6.1; U; en) Presto/2.1.1"),
        QStringLiteral("Mozilla/5.0 (Windows; U; Windows NT 6.1; pl; rv:1.9.2.3) Gecko/20100401 Firefox/3.6.3"),
        QStringLiteral("Mozilla/5.0 (Windows; U; Windows NT 5.2; rv:1.9.2) Gecko/20100101 Firefox/3.6"),
        QStringLiteral("Mozilla/5.0 (Windows; U; MSIE 7.0; Windows NT 6.0; en-US)"),
        QStringLiteral("Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.9.2) Gecko/20100115 Firefox/3.6 FirePHP/0.4)"),
        QStringLiteral("Mozilla/5.0 (Windows; U; Windows NT 6.1; fr; rv:1.9.1.9) Gecko/20100315 Firefox/3.5.9"),
    };
    return agents;
}

void TWebStuff::SetDefaultTimeOut(int ms)
{
    g_defaultTimeOutMs.store(ms);
}

int TWebStuff::DefaultTimeOut()
{
    return g_defaultTimeOutMs.load();
}

// An empty provider is allowed: LoadProxySettings then goes on with an empty password.
void TWebStuff::SetProxyPasswordProvider(ProxyPasswordProvider provider)
{
    std::lock_guard<std::mutex> l(g_providerLock);
    g_passwordProvider = std::move(provider);
}

// The cookie store is made first because CreateHttp ends in ApplyCookieMode, which may hand its
// address to the connection.
TWebStuff::TWebStuff()
    : m_cookies(std::make_unique<CookieJar>())
{
    CreateHttp(true);
    LoadProxySettings();
}

TWebStuff::~TWebStuff()
{
    // The connection reports its closing to this object: end it while the log still exists.
    std::unique_ptr<HttpConnection> http;
    {
        // Only the pointer is moved under the lock. The connection is destroyed after it is
        // released, so the closing callbacks run without m_httpLock held and Disconnect finds null
        // meanwhile.
        std::lock_guard<std::mutex> l(m_httpLock);
        http = std::move(m_http);
    }
    http.reset();
}

// --- connection ------------------------------------------------------------

void TWebStuff::CreateHttp(bool withInflater)
{
    // Replaces the connection with one at default settings. The time-outs, agent, host, redirect
    // choice and progress handlers set by a caller are lost here; the cookie mode and the stored
    // proxy values stay. The old connection is freed before the new one is built, and until the
    // new one is stored Disconnect has nothing to abort.
    std::unique_ptr<HttpConnection> old;
    {
        std::lock_guard<std::mutex> l(m_httpLock);
        old = std::move(m_http);
    }
    old.reset();
    auto http = std::make_unique<HttpConnection>(static_cast<HttpConnection::Listener&>(*this), withInflater);
    m_readTimeoutMs = DefaultTimeOut();
    http->setReadTimeout(m_readTimeoutMs);
    // The default time-out covers reading only; SetTimeOut is what gives connecting a limit as
    // well.
    http->setConnectTimeout(0);
    m_userAgent = DefaultUserAgent;
    http->setUserAgent(m_userAgent);
    m_host.clear();
    m_autoRedirects = false;
    http->setFollowRedirects(false);
    {
        // Stored only after it is set up, so Disconnect cannot reach a half-configured connection.
        // ApplyCookieMode works on m_http and therefore has to follow.
        std::lock_guard<std::mutex> l(m_httpLock);
        m_http = std::move(http);
    }
    InstallOwnWorkHandlers();
    ApplyCookieMode();
}

void TWebStuff::ApplyCookieMode()
{
    // The ClientStore jar belongs to this object and outlives a replaced connection.
    // ConnectionStore takes its jar from the current connection, so the mode must be applied again
    // after each replacement.
    switch (m_cookieMode) {
    case CookieMode::ConnectionStore:
        m_http->setCookieJar(&m_http->ownCookieJar());
        break;
    case CookieMode::ClientStore:
        m_http->setCookieJar(m_cookies.get());
        break;
    case CookieMode::Off:
        m_http->setCookieJar(nullptr);
        break;
    }
}

void TWebStuff::InstallOwnWorkHandlers()
{
    // Shared by both handlers: the total arrives only at the beginning, while later calls bring
    // just the bytes done.
    auto expected = std::make_shared<qint64>(0);
    // The lines are formed only when they will be kept: these run for every
    // block of every reply.
    m_onWorkBegin = [this, expected](TWorkMode, qint64 workCountMax) {
        *expected = workCountMax;
        // The total is stored before this check, so the percentages are right even if logging is
        // switched on during a transfer.
        if (!m_logActivity)
            return;
        AddLog(QStringLiteral("Total Work:: %1 bytes").arg(workCountMax));
    };
    // A zero total gives 0 rather than a division by zero. Otherwise 512 of 2048 bytes gives 25,
    // and 1 of 8 gives 12, as 12.5 rounds to the even neighbour.
    m_onWork = [this, expected](TWorkMode, qint64 workCount) {
        if (!m_logActivity)
            return;
        // Nearest integer, halves to even (the default rounding mode).
        const qint64 percent = (workCount == 0 || *expected == 0)
                                   ? 0
                                   : static_cast<qint64>(std::nearbyint(double(workCount) * 100.0 / double(*expected)));
        AddLog(QStringLiteral("Work Done:: %1 bytes (%2%)").arg(workCount).arg(percent));
    };
}

// Replaces the handler that logs progress, until CreateHttp installs its own again, which RetryGet
// also causes. An empty handler switches the reports off.
void TWebStuff::SetOnWork(TWorkEvent handler)
{
    m_onWork = std::move(handler);
}

void TWebStuff::SetOnWorkBegin(TWorkBeginEvent handler)
{
    m_onWorkBegin = std::move(handler);
}

// Sets the same limit for reading and connecting; it lasts until the connection is replaced.
void TWebStuff::SetTimeOut(int ms)
{
    m_readTimeoutMs = ms;
    m_http->setReadTimeout(ms);
    m_http->setConnectTimeout(ms);
}

// Runs before each request because SetProxy only fills the fields and a replaced connection has
// not been given them. Clearing matters too: it removes a proxy applied earlier once the address
// is empty or the port is not positive.
void TWebStuff::ApplyProxy()
{
    if (!m_proxyAddress.isEmpty() && m_proxyPort > 0)
        m_http->setProxy(m_proxyAddress, m_proxyPort, m_proxyUser, m_proxyPassword, m_proxyBasicAuth);
    else
        m_http->clearProxy();
}

HttpConnection::Result TWebStuff::Perform(HttpConnection::Request request)
{
    request.stop = m_stopFlag;
    // m_httpLock is not held here: Disconnect needs it to abort, and would otherwise wait until
    // the transfer had ended by itself.
    return m_http->perform(request);
}

bool TWebStuff::StopRequested() const
{
    // Without a stop flag the answer is always no.
    return m_stopFlag && m_stopFlag->load();
}

void TWebStuff::Disconnect()
{
    // Held through abort, so that CreateHttp or the destructor cannot take the connection away and
    // free it in between.
    std::lock_guard<std::mutex> l(m_httpLock);
    if (m_http)
        m_http->abort();
}

// --- GET -------------------------------------------------------------------

void TWebStuff::LogRequest(const char* method, const QString& url)
{
    // From here on m_lastFailure speaks of this request only. The request text is kept even with
    // the activity log off, since LogFailure also writes it to the program log; masking it here
    // covers both.
    m_lastFailure.clear();
    m_lastRequest = QStringLiteral("%1 %2").arg(QLatin1String(method), LogRedaction::address(url));
    if (m_logActivity)
        AddLog(QStringLiteral("Request:: ") + m_lastRequest);
}

void TWebStuff::LogFailure(const QString& reason, const HttpConnection::Result& reply)
{
    // Stored even when empty, so a successful request leaves no reason behind.
    m_lastFailure = reason;
    if (reason.isEmpty())
        return;
    // The short reason and what the transfer or the server said beside it.
    const QString detail = !reply.transferOk ? reply.error : reply.statusLine;
    // The detail is added only when it says something more, as in "HTTP 404 (HTTP/1.1 404 Not
    // Found)".
    const QString line = detail.isEmpty() || detail == reason ? reason : QStringLiteral("%1 (%2)").arg(reason, detail);
    if (m_logActivity)
        AddLog(QStringLiteral("Failed:: ") + line);
    // A transfer the library broke off is shown in plain words; what the
    // library said is kept where support can read it, activity log or not.
    if (reply.curlCode != 0 && reply.failure != HttpConnection::Failure::Cancelled)
        ProgramLog::LogFailure(QStringLiteral("TWebStuff"), m_lastRequest + QStringLiteral(": ") + line);
}

// Makes exactly one call to Perform. Callers judge the outcome by m_response and m_lastLocation as
// well as by the returned reply, so both are set before the body is looked at.
TWebReply TWebStuff::DoGet(const QString& url)
{
    ApplyProxy();
    HttpConnection::Request request;
    request.url = url;
    request.maxBodyBytes = MaxBodyBytes;
    LogRequest("GET", url);
    const HttpConnection::Result reply = Perform(request);

    m_response.Code = reply.code;
    m_response.StatusText = reply.statusLine;
    m_lastLocation = reply.location;
    if (!reply.transferOk)
        m_response.ExceptionMessage = reply.error;
    else if (reply.code >= 400)
        m_response.ExceptionMessage = reply.statusLine;

    // Only a complete 2xx reply has a body worth reading: a cut-off page
    // would pass for a page with fewer results.
    QString result;
    if (reply.transferOk && reply.code >= 200 && reply.code < 300)
        result = TrimControls(BodyDecoder::decode(reply.body, reply.contentType));
    // A redirect that Get follows by hand is no failure of its own.
    const bool handFollowed = !m_autoRedirects && reply.transferOk && !reply.location.isEmpty()
                              && (reply.code == 301 || reply.code == 302 || reply.code == 307);
    // A redirect to be followed is passed as if it gave a page. Its reason is then empty and no
    // "Failed::" line is logged, although the returned reply is still not Ok.
    m_response.Reason = FailureReason(reply, !result.isEmpty() || handFollowed);
    LogFailure(m_response.Reason, reply);
    // Empty text becomes Failed, which keeps the promise that the body is never empty when Ok.
    return result.isEmpty() ? TWebReply::Failed(m_response.Reason) : TWebReply::Page(result);
}

bool TWebStuff::IsRedirect() const
{
    // These codes must match those in DoGet, or a redirect that is followed would be logged as a
    // failure. Others, such as 303, are not followed by hand and lead Get to RetryGet.
    const int code = m_response.Code;
    return code == 301 || code == 302 || code == 307;
}

TWebReply TWebStuff::Get(const QString& url)
{
    // Switched off so that each hop comes back to DoGet and is logged as a request of its own.
    m_autoRedirects = false;
    m_http->setFollowRedirects(false);
    TWebReply result = DoGet(url);
    for (int hop = 0; hop < kHandFollowedRedirects && IsRedirect(); ++hop)
        result = DoGet(m_lastLocation);
    // A reply came but gave nothing usable (error status, a sixth redirect, an
    // empty page): ask once more on a fresh connection. No reply at all: give up.
    if (!result.Ok() && m_response.Code != -1 && !StopRequested())
        result = RetryGet(url);
    return result;
}

// Starts again from the original address, not from the last hop. The earlier reason is the initial
// result, so it survives if a stop request prevents the first attempt.
TWebReply TWebStuff::RetryGet(const QString& url)
{
    TWebReply result = TWebReply::Failed(m_response.Reason);
    const bool cookiesWereOn = m_cookieMode != CookieMode::Off;
    // Must be read before CreateHttp, which sets the member to false.
    const bool redirectsWereOn = m_autoRedirects;

    CreateHttp(false);
    if (!cookiesWereOn)
        SetAllowCookies(true);
    // During the retries the connection follows redirects itself, so DoGet sees the last reply and
    // needs no loop around it.
    if (!redirectsWereOn) {
        m_autoRedirects = true;
        m_http->setFollowRedirects(true);
    }

    // The first attempt uses a fixed agent and the later ones a random one; a page or a stop
    // request ends the loop.
    for (int attempt = 0; attempt < kRetryAttempts && !result.Ok() && !StopRequested(); ++attempt) {
        if (attempt == 0)
            SetUserAgent(UserAgents().at(0));
        else
            RandomUserAgent();
        result = DoGet(url);
    }

    // The new connection stays in use for later requests, so inflating, which CreateHttp was told
    // to leave off, is turned on and the redirect and cookie choices are put back.
    m_http->setInflate(true);
    m_autoRedirects = redirectsWereOn;
    m_http->setFollowRedirects(redirectsWereOn);
    SetAllowCookies(cookiesWereOn);
    return result;
}

TWebReply TWebStuff::GetWithRetries(const QString& url, int count)
{
    // The count includes the first attempt, and zero or less still makes one. Each Get can itself
    // run up to nine transfers, six by hand and three in RetryGet.
    count = std::max(1, count);
    TWebReply result = TWebReply::Failed();
    for (int attempt = 0; attempt < count; ++attempt) {
        if (attempt > 0) {
            // The range widens with each attempt: 0 to 149 ms before the second, 0 to 299 ms
            // before the third. There is no pause before the first, where the upper bound would be
            // -1.
            const int pause = Clock::instance().randomInt(0, attempt * kRetryPauseStepMs - 1);
            // When the sleep reports false the loop ends and the previous attempt's reply is
            // returned.
            if (!Clock::instance().sleepMs(pause, m_stopFlag))
                break;
        }
        RandomUserAgent();
        result = Get(url);
        if (result.Ok() || StopRequested())
            break;
    }
    return result;
}

// --- POST and download -----------------------------------------------------

void TWebStuff::AddFormField(const QString& name, const QString& value)
{
    const QString line = name + QLatin1Char('=') + value;
    for (QString& existing : m_formFields) {
        // Names are compared without case and the line is replaced in place, so adding "Q" with
        // "b" after "q=a" leaves one field, "Q=b", at the old position.
        if (formName(existing).compare(name, Qt::CaseInsensitive) == 0) {
            existing = line;
            return;
        }
    }
    m_formFields.append(line);
}

TWebReply TWebStuff::Post(const QString& url)
{
    // Read again for each post, so changed settings take effect at once; when all three proxy keys
    // are stored they replace values given to SetProxy.
    LoadProxySettings();
    ApplyProxy();

    // Encoded into a copy: the fields keep their plain values for the next post.
    QByteArray body;
    for (const QString& line : std::as_const(m_formFields)) {
        if (!body.isEmpty())
            body += '&';
        // Split before encoding, so the separator itself is not encoded; "q=a=b" is sent as name
        // "q" with the encoded value "a=b".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            body += FormEncode(line);
        } else {
            body += FormEncode(line.left(eq));
            body += '=';
            body += FormEncode(line.mid(eq + 1));
        }
    }

    HttpConnection::Request request;
    request.url = url;
    request.post = true;
    request.postBody = body;
    request.postContentType = "application/x-www-form-urlencoded";
    request.maxBodyBytes = MaxBodyBytes;
    LogRequest("POST", url);
    const HttpConnection::Result reply = Perform(request);
    // Unlike in DoGet, a 3xx reply counts here, and its body is returned as the page if it has
    // text.
    const bool replied = reply.transferOk && reply.code >= 0 && reply.code < 400;
    const QString text = replied ? TrimControls(BodyDecoder::decode(reply.body, reply.contentType)) : QString();
    if (text.isEmpty()) {
        // The empty page is named here because FailureReason would call an empty 302 reply "HTTP
        // 302".
        LogFailure(replied ? QStringLiteral("empty page") : FailureReason(reply, false), reply);
        // LogFailure has just stored the reason in m_lastFailure, so it must run first.
        return TWebReply::Failed(m_lastFailure);
    }
    return TWebReply::Page(text);
}

bool TWebStuff::DownloadToFile(const QString& url, const QString& fileName)
{
    ApplyProxy();
    // Written beside the target and moved over it only when complete, so a
    // failed or cancelled download leaves no partial file behind.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        // Set directly, as no request has been made and there is no reply to log.
        m_lastFailure = QStringLiteral("the file could not be created");
        return false;
    }
    HttpConnection::Request request;
    request.url = url;
    request.maxBodyBytes = MaxDownloadBytes;
    // A short write, such as on a full disk, returns false and so ends the transfer as failed.
    request.sink = [&file](const char* data, qint64 size) { return file.write(data, size) == size; };
    LogRequest("GET", url);
    const HttpConnection::Result reply = Perform(request);
    // The status is checked separately because the body of an error reply also goes through the
    // sink; without this a 404 page would be saved as the file.
    const bool complete = reply.transferOk && reply.code >= 200 && reply.code < 300;
    if (!complete) {
        LogFailure(FailureReason(reply, false), reply);
        file.cancelWriting();
        return false;
    }
    // Moving the file into place can fail even after a complete transfer, so success is reported
    // only after this.
    if (!file.commit()) {
        LogFailure(QStringLiteral("could not be saved"), reply);
        return false;
    }
    return true;
}

// --- request settings --------------------------------------------------------

QString TWebStuff::SetUserAgent(const QString& agent)
{
    // The previous agent is returned so that a caller can restore it.
    const QString previous = m_userAgent;
    m_userAgent = agent;
    m_http->setUserAgent(agent);
    AddLog(QStringLiteral("AgentSet:: ") + agent);
    return previous;
}

void TWebStuff::RandomUserAgent()
{
    const QStringList& agents = UserAgents();
    // Both bounds are included, hence size minus one: 0 to 8 for nine agents.
    SetUserAgent(agents.at(Clock::instance().randomInt(0, int(agents.size()) - 1)));
}

QString TWebStuff::SetHost(const QString& host)
{
    // An override stays for later requests until it is set again or CreateHttp clears it; empty
    // means the address's own host.
    const QString previous = m_host;
    m_host = host;
    m_http->setHost(host);
    AddLog(QStringLiteral("HostSet:: ") + host);
    return previous;
}

void TWebStuff::SetReferer(const QString& url)
{
    m_http->setReferer(url);
}

void TWebStuff::SetAllowCookies(bool allow)
{
    // Switching cookies off only detaches the store; its contents are there again when they are
    // allowed once more.
    m_cookieMode = allow ? CookieMode::ClientStore : CookieMode::Off;
    ApplyCookieMode();
}

void TWebStuff::SetProxy(const QString& user, const QString& password, bool basicAuth, int port, const QString& address)
{
    m_proxyUser = user;
    m_proxyPassword = password;
    m_proxyBasicAuth = basicAuth;
    m_proxyPort = port;
    m_proxyAddress = address;
    // The password is left out of this line on purpose: only user, address and port are logged.
    AddLog(QStringLiteral("ProxySet:: %1:%2:%3").arg(user, address).arg(port));
}

void TWebStuff::LoadProxySettings()
{
    const QString user = QStringLiteral("ProxyUsername");
    const QString address = QStringLiteral("ProxyAddr");
    const QString port = QStringLiteral("ProxyPort");
    bool present = false;
    QString userValue, addressValue;
    int portValue = 0;
    bool basicAuth = false;
    // The values are copied out, so the password provider is called only after the settings have
    // been read.
    SettingsStore::Read([&](const QSettings& settings) {
        present = settings.contains(user) && settings.contains(address) && settings.contains(port);
        userValue = settings.value(user).toString();
        addressValue = settings.value(address).toString();
        // A port the settings page could not have stored gives the default, as
        // the page shows it.
        portValue = ProxyPort::Read(settings);
        basicAuth = settings.value(QStringLiteral("ProxyBasicAuthentication"), false).toBool();
    });
    // If one of the three keys is missing the current proxy stays as it is. An empty stored
    // address counts as present and makes ApplyProxy clear the proxy.
    if (!present)
        return;
    QString password;
    {
        // Held while the provider runs, so the provider must not call SetProxyPasswordProvider
        // itself.
        std::lock_guard<std::mutex> l(g_providerLock);
        if (g_passwordProvider)
            password = g_passwordProvider();
    }
    SetProxy(userValue, password, basicAuth, portValue, addressValue);
}

// --- encodings -------------------------------------------------------------

QString TWebStuff::UrlEncode(const QString& text)
{
    // The leading "::" selects the free function; without it this method would call itself without
    // end.
    return ::UrlEncode(text);
}

QString TWebStuff::ParamsEncode(const QString& text)
{
    return ::ParamsEncode(text);
}

// --- properties and connection events -------------------------------------

THttpResponse TWebStuff::Response() const
{
    return m_response;
}

QStringList TWebStuff::Log() const
{
    // The copy is made under the lock, so the caller's list does not change while a transfer adds
    // lines.
    std::lock_guard<std::mutex> l(m_logLock);
    return m_log;
}

void TWebStuff::AddLog(const QString& line)
{
    if (!m_logActivity)
        return;
    std::lock_guard<std::mutex> l(m_logLock);
    m_log.append(line);
}

void TWebStuff::connectionConnected()
{
    m_connected = true;
    AddLog(QStringLiteral("Connected"));
}

void TWebStuff::connectionDisconnected(int lastReplyCode)
{
    m_connected = false;
    AddLog(QStringLiteral("Disconnected :%1").arg(lastReplyCode));
}

void TWebStuff::connectionStatus(const QString& text)
{
    AddLog(QStringLiteral("Status:: ") + text);
}

void TWebStuff::connectionRedirect(const QString& location)
{
    // Redirect targets can carry tokens in their query, so they are masked like request addresses.
    AddLog(QStringLiteral("Redirect:: ") + LogRedaction::address(location));
}

void TWebStuff::connectionCookie(const QString& host, const QByteArray& setCookie)
{
    // Only the client's own store reports its new cookies.
    if (m_cookieMode != CookieMode::ClientStore || !m_logActivity)
        return;
    // For "sid=abc; Domain=.example.org" this logs "example.org | sid | sid=***;
    // Domain=.example.org".
    AddLog(QStringLiteral("Cookie:: %1 | %2 | %3")
               .arg(LogRedaction::cookieDomain(setCookie, host), LogRedaction::cookieName(setCookie),
                    LogRedaction::setCookie(setCookie)));
}

void TWebStuff::connectionWorkBegin(TWorkMode mode, qint64 expected)
{
    // Tested because SetOnWorkBegin accepts an empty handler, and calling an empty std::function
    // throws.
    if (m_onWorkBegin)
        m_onWorkBegin(mode, expected);
}

void TWebStuff::connectionWork(TWorkMode mode, qint64 done)
{
    if (m_onWork)
        m_onWork(mode, done);
}
