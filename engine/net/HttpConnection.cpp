/*
 * Runs one HTTP request at a time on a libcurl easy handle, driven by a multi handle that keeps
 * connections alive between requests. The setters change options that stay in force for later
 * requests; perform() resets the per-transfer state, then polls until libcurl finishes, an error
 * occurs or stopReason() asks for an end. Meanwhile the callbacks fill the result, tell the
 * listener what happens and note why they ended a transfer. perform() finally settles which of
 * these reasons is reported. abort() may be called from another thread and shares a lock with the
 * start and end of perform().
 */
#include "net/HttpConnection.h"

#include "net/CookieJar.h"
#include "net/CurlGlobal.h"

#include <QUrl>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <set>

namespace {

using SteadyClock = std::chrono::steady_clock;

// How often a running transfer looks at its stop flag and read time-out.
constexpr int kPollMs = 25;

// These texts are both the message for the caller and the mark by which failureOfStop() tells a
// time-out from a cancel, so stopReason() must return the constants themselves.
const QString kCancelled = QStringLiteral("Operation cancelled");
const QString kReadTimeout = QStringLiteral("Read timed out");

HttpConnection::Failure failureOfStop(const QString& reason)
{
    return reason == kReadTimeout ? HttpConnection::Failure::TimedOut : HttpConnection::Failure::Cancelled;
}

// Consulted when neither a stop nor a callback has given a reason of its own. A time-out here is
// one that libcurl measured, such as the connect time-out; the read time-out is kept by
// stopReason().
HttpConnection::Failure failureOfCurl(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpConnection::Failure::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpConnection::Failure::NoConnection;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpConnection::Failure::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpConnection::Failure::Cancelled;
    default:
        return HttpConnection::Failure::Other;
    }
}

QString describe(const curl_sockaddr* address)
{
    char ip[INET6_ADDRSTRLEN] = {};
    int port = 0;
    if (address->family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
        inet_ntop(AF_INET, &in->sin_addr, ip, sizeof ip);
        // Ports are stored in network byte order: port 443 is held as the bytes 01 BB, which a
        // little-endian machine would read as 47873 without ntohs().
        port = ntohs(in->sin_port);
    } else if (address->family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
        inet_ntop(AF_INET6, &in6->sin6_addr, ip, sizeof ip);
        port = ntohs(in6->sin6_port);
    }
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(ip)).arg(port);
}

// Returns -1 when the port cannot be read, which matches no port that onRequestReady() is given.
int localPortOf(curl_socket_t fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return -1;
}

} // namespace

struct HttpConnection::Impl
{
    explicit Impl(Listener& l)
        : listener(l)
    {
    }

    // Held by reference, so the listener must outlive the connection, including its destructor,
    // which still sends close events.
    Listener& listener;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;

    // abort() may come from another thread. Under `lock`: whether a transfer
    // runs, the multi handle while idle, and the abort request of the running transfer.
    std::mutex lock;
    bool running = false;
    std::atomic_bool abortRequested{false};

    // Destroyed with Impl, after ~HttpConnection() has cleaned up the easy handle; libcurl does
    // not free a share that a handle still uses.
    CookieJar ownJar;
    QByteArray host;
    // Zero or less switches the read time-out off.
    int readTimeoutMs = 15000;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // libcurl keeps a pointer to this list rather than a copy, so it stays allocated until the
    // next perform() replaces it or the destructor frees it.
    curl_slist* headers = nullptr;

    // Several sockets can be pending at once, because libcurl may try IPv6 and IPv4 addresses in
    // parallel and keep the one that connects first.
    std::set<curl_socket_t> pendingSockets;   // opened, request not yet sent
    std::set<curl_socket_t> connectedSockets; // reported as connected

    // One transfer.
    const Request* request = nullptr;
    Result result;
    // Renewed at the start, by sent requests, upload progress, header lines and body data, so the
    // read time-out limits silence and not the whole duration.
    SteadyClock::time_point lastActivity;
    qint64 expected = 0;
    qint64 received = 0;
    curl_off_t uploaded = 0;
    QByteArray location;
    QString failure; // why our own callbacks ended the transfer
    Failure failureKind = Failure::Other;
    // Not reset by perform(), so that the closing of an idle connection can still report the code
    // of the last reply.
    int lastReplyCode = -1;

    void touch() { lastActivity = SteadyClock::now(); }

    // Empty means go on. A cancel is tested first and wins over a time-out that has passed as
    // well. With the default of 15000 ms, a transfer ends once nothing has happened for more than
    // 15 seconds.
    QString stopReason() const
    {
        if (abortRequested.load() || (request && request->stop && request->stop->load()))
            return kCancelled;
        // Counted from the start too, so a peer that accepts but never
        // answers (not even the TLS handshake) cannot hold a worker for minutes.
        if (readTimeoutMs > 0 && SteadyClock::now() - lastActivity > std::chrono::milliseconds(readTimeoutMs))
            return kReadTimeout;
        return {};
    }

    // The effective URL moves on with each redirect that libcurl follows, which makes it the right
    // base for a relative Location and the right host for a cookie.
    QString currentUrl() const
    {
        char* url = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
        return url ? QString::fromUtf8(url) : QString();
    }

    void newMulti()
    {
        multi = curl_multi_init();
    }

    // Closes the kept-alive connections; with `lock` held and no transfer running.
    void closeIdleConnections()
    {
        // The handle is replaced at once because perform() relies on a valid one. Closing the
        // connections runs onCloseSocket() on the calling thread with `lock` held, so the
        // listener's close handlers must not call abort().
        curl_multi_cleanup(multi);
        newMulti();
    }

    // --- libcurl callbacks ---------------------------------------------------

    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const size_t length = size * count;
        // An exception must not travel through libcurl's C code. Returning 0 for a header line
        // makes libcurl end the transfer with a write error.
        try {
            self->header(QByteArray(data, static_cast<qsizetype>(length)).trimmed());
        } catch (...) {
            return 0;
        }
        return length;
    }

    // Takes one trimmed header line at a time: a status line starts a reply afresh, named fields
    // are collected, and the empty line that closes the block reports them. Since a new status
    // line drops everything stored so far, the result describes the last reply in a chain.
    void header(const QByteArray& line)
    {
        touch();
        if (line.startsWith("HTTP/")) {
            // A new reply (after a 1xx, or the next hop of a redirect followed by the library).
            const QList<QByteArray> parts = line.split(' ');
            bool ok = false;
            const int code = parts.size() > 1 ? parts.at(1).toInt(&ok) : 0;
            // "HTTP/1.1 301 Moved" gives 301; a status line without a readable number gives -1.
            result.code = ok ? code : -1;
            lastReplyCode = result.code;
            result.statusLine = QString::fromLatin1(line);
            result.contentType.clear();
            result.location.clear();
            result.body.clear();
            location.clear();
            expected = 0;
            received = 0;
            return;
        }
        if (line.isEmpty()) {
            // An interim 1xx block has no body, so reading is announced only for a final reply.
            // `expected` is 0 when no length was sent.
            if (result.code >= 200)
                listener.connectionWorkBegin(TWorkMode::wmRead, expected);
            // Location may be relative: "next" sent for a page at /a/b/page becomes /a/b/next on
            // the same host. This waits for the end of the block and also happens when redirects
            // are not followed, so the caller can follow the target itself.
            if (result.code >= 300 && result.code < 400 && !location.isEmpty()) {
                const QUrl target = QUrl(currentUrl()).resolved(QUrl(QString::fromUtf8(location)));
                result.location = QString::fromUtf8(target.toEncoded());
                listener.connectionRedirect(result.location);
            }
            return;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type") {
            result.contentType = value;
        } else if (name == "location") {
            location = value;
        } else if (name == "content-length") {
            expected = value.toLongLong();
        } else if (name == "set-cookie") {
            listener.connectionCookie(QUrl(currentUrl()).host(), value);
        }
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const size_t length = size * count;
        try {
            // Any count other than the one received makes libcurl end the transfer; body() notes
            // the reason first, so that perform() can report it in place of a general write error.
            return self->body(data, static_cast<qint64>(length)) ? length : 0;
        } catch (...) {
            self->failure = QStringLiteral("Reply could not be stored");
            self->failureKind = Failure::Other;
            return 0;
        }
    }

    bool body(const char* data, qint64 length)
    {
        touch();
        // Tested before the data is stored, so the limit is not exceeded even briefly. With a
        // limit of 1000 and 900 received, a block of 100 is accepted and one of 101 refused; zero
        // or less means no limit.
        if (request->maxBodyBytes > 0 && received + length > request->maxBodyBytes) {
            failure = QStringLiteral("Reply larger than %1 bytes").arg(request->maxBodyBytes);
            failureKind = Failure::TooLarge;
            return false;
        }
        // With a sink the data goes straight to it and result.body stays empty.
        if (request->sink) {
            if (!request->sink(data, length)) {
                failure = QStringLiteral("Reply could not be written");
                failureKind = Failure::Other;
                return false;
            }
        } else {
            result.body.append(data, length);
        }
        received += length;
        listener.connectionWork(TWorkMode::wmRead, received);
        return true;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
    {
        auto* self = static_cast<Impl*>(user);
        // The total also arrives when nothing has moved; counting only growth as activity keeps a
        // stalled upload subject to the read time-out.
        if (ulnow > self->uploaded) {
            self->uploaded = ulnow;
            self->touch();
            try {
                self->listener.connectionWork(TWorkMode::wmWrite, static_cast<qint64>(ulnow));
            } catch (...) {
            }
        }
        const QString reason = self->stopReason();
        if (reason.isEmpty())
            return 0;
        // The reason has to be kept here, because the nonzero return reaches perform() merely as
        // CURLE_ABORTED_BY_CALLBACK, which does not tell a time-out from a cancel.
        self->failure = reason;
        self->failureKind = failureOfStop(reason);
        return 1;
    }

    static curl_socket_t onOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address)
    {
        auto* self = static_cast<Impl*>(user);
        if (purpose != CURLSOCKTYPE_IPCXN)
            return CURL_SOCKET_BAD;
        // Creates the socket without connecting it; libcurl does that afterwards. The new socket
        // stays pending until a request goes out on it.
        const curl_socket_t fd = ::socket(address->family, address->socktype, address->protocol);
        if (fd == CURL_SOCKET_BAD)
            return fd;
        self->pendingSockets.insert(fd);
        try {
            self->listener.connectionStatus(QStringLiteral("Connecting to %1.").arg(describe(address)));
        } catch (...) {
        }
        return fd;
    }

    static int onCloseSocket(void* user, curl_socket_t fd)
    {
        auto* self = static_cast<Impl*>(user);
        self->pendingSockets.erase(fd);
        // A socket that lost the race to connect, or failed, was not reported as connected, so its
        // closing is silent and the listener's connect and disconnect events stay paired.
        const bool wasConnected = self->connectedSockets.erase(fd) > 0;
        ::close(fd);
        if (wasConnected) {
            try {
                self->listener.connectionStatus(QStringLiteral("Disconnected."));
                self->listener.connectionDisconnected(self->lastReplyCode);
            } catch (...) {
            }
        }
        return 0;
    }

    static int onRequestReady(void* user, char*, char*, int, int localPort)
    {
        // libcurl calls this when the connection is ready and the request is about to be sent. On
        // a reused connection no pending socket matches, so no second "Connected." is reported.
        auto* self = static_cast<Impl*>(user);
        self->touch();
        // A socket opened since the last request and now carrying this one is
        // a new connection; it is told apart from others by its local port.
        curl_socket_t fd = CURL_SOCKET_BAD;
        for (const curl_socket_t candidate : self->pendingSockets) {
            if (localPortOf(candidate) == localPort) {
                fd = candidate;
                break;
            }
        }
        if (fd != CURL_SOCKET_BAD) {
            self->pendingSockets.erase(fd);
            self->connectedSockets.insert(fd);
            try {
                self->listener.connectionStatus(QStringLiteral("Connected."));
                self->listener.connectionConnected();
            } catch (...) {
            }
        }
        return CURL_PREREQFUNC_OK;
    }
};

HttpConnection::HttpConnection(Listener& listener, bool inflate)
    : d(std::make_unique<Impl>(listener))
{
    // Must come before the first easy handle is made.
    ensureCurlInitialized();
    d->easy = curl_easy_init();
    d->newMulti();
    CURL* e = d->easy;
    // Keeps libcurl from using signals for time-outs, which do not mix with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Nothing but web pages: no file://, ftp://, ... neither asked for nor redirected to.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps a proxy's answer to CONNECT out of onHeader(), where its status line would be taken
    // for a reply of the site.
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, d->errorBuffer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, d.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, d.get());
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, d.get());
    // libcurl calls the progress function only when this is 0.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Impl::onOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, d.get());
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &Impl::onCloseSocket);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, d.get());
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Impl::onRequestReady);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, d.get());
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 15L);
    setFollowRedirects(false);
    setInflate(inflate);
    clearProxy();
    setCookieJar(&d->ownJar);
}

HttpConnection::~HttpConnection()
{
    curl_easy_cleanup(d->easy);
    // Closes the kept-alive connections (their close events still reach the listener).
    curl_multi_cleanup(d->multi);
    curl_slist_free_all(d->headers);
}

void HttpConnection::setUserAgent(const QString& agent)
{
    // libcurl copies string options, so the temporary bytes may go after the call.
    // CURLOPT_POSTFIELDS, used in perform(), is an exception.
    curl_easy_setopt(d->easy, CURLOPT_USERAGENT, agent.toUtf8().constData());
}

void HttpConnection::setHost(const QString& host)
{
    d->host = host.toUtf8();
}

void HttpConnection::setReferer(const QString& referer)
{
    // A null pointer removes the header set by an earlier call.
    curl_easy_setopt(d->easy, CURLOPT_REFERER, referer.isEmpty() ? nullptr : referer.toUtf8().constData());
}

void HttpConnection::setReadTimeout(int ms)
{
    d->readTimeoutMs = ms;
}

void HttpConnection::setConnectTimeout(int ms)
{
    // Zero brings back libcurl's built-in connect time-out; it does not mean waiting without
    // limit.
    curl_easy_setopt(d->easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ms > 0 ? ms : 0));
}

void HttpConnection::setFollowRedirects(bool on)
{
    curl_easy_setopt(d->easy, CURLOPT_FOLLOWLOCATION, on ? 1L : 0L);
}

void HttpConnection::setInflate(bool on)
{
    // Null stops both the Accept-Encoding header and the decoding, so a compressed body would then
    // arrive as sent.
    curl_easy_setopt(d->easy, CURLOPT_ACCEPT_ENCODING, on ? "gzip, deflate" : nullptr);
}

void HttpConnection::setCookieJar(CookieJar* jar)
{
    // A share handle holding cookies switches the cookie engine on with that
    // store; detaching it and clearing the cookie file list switches it off.
    curl_easy_setopt(d->easy, CURLOPT_SHARE, nullptr);
    if (jar) {
        // The jar must outlive this connection or be detached by another setCookieJar() call
        // first. The empty file name below starts the cookie engine without reading a file.
        curl_easy_setopt(d->easy, CURLOPT_SHARE, jar->handle());
        curl_easy_setopt(d->easy, CURLOPT_COOKIEFILE, "");
    } else {
        curl_easy_setopt(d->easy, CURLOPT_COOKIEFILE, nullptr);
    }
}

CookieJar& HttpConnection::ownCookieJar()
{
    return d->ownJar;
}

void HttpConnection::setProxy(const QString& address, int port, const QString& user,
                              const QString& password, bool preemptiveBasic)
{
    CURL* e = d->easy;
    curl_easy_setopt(e, CURLOPT_PROXY, address.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_PROXYPORT, static_cast<long>(port));
    // The environment's no_proxy list must not route around the user's proxy.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "");
    // A password without a user name is ignored, and null clears credentials left from an earlier
    // proxy.
    const bool credentials = !user.isEmpty();
    curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, credentials ? user.toUtf8().constData() : nullptr);
    curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, credentials ? password.toUtf8().constData() : nullptr);
    // Preemptive basic: credentials go with the first request; otherwise they
    // answer the proxy's challenge with whatever scheme it asks for.
    curl_easy_setopt(e, CURLOPT_PROXYAUTH, preemptiveBasic ? CURLAUTH_BASIC : CURLAUTH_ANY);
}

void HttpConnection::clearProxy()
{
    CURL* e = d->easy;
    // An empty proxy also keeps http_proxy and friends from the environment out.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_PROXYPORT, 0L);
    curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, nullptr);
    curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, nullptr);
}

void HttpConnection::abort()
{
    std::lock_guard<std::mutex> l(d->lock);
    if (d->running) {
        // The transfer sees the flag within one poll.
        d->abortRequested = true;
        // Cuts the wait in curl_multi_poll() short; this is the one multi call libcurl allows from
        // another thread during a transfer.
        curl_multi_wakeup(d->multi);
    } else {
        // Idle: a transfer that wants to start waits for the lock.
        d->closeIdleConnections();
    }
}

HttpConnection::Result HttpConnection::perform(const Request& request)
{
    Impl& s = *d;
    {
        // Once `running` is set under the lock, abort() no longer replaces the multi handle.
        // Clearing the flag keeps a request meant for an earlier transfer from ending this one.
        std::lock_guard<std::mutex> l(s.lock);
        s.running = true;
        s.abortRequested = false;
    }

    s.request = &request;
    s.result = Result();
    s.touch();
    s.expected = 0;
    s.received = 0;
    s.uploaded = 0;
    s.location.clear();
    s.failure.clear();
    s.failureKind = Failure::Other;
    s.errorBuffer[0] = '\0';

    CURL* e = s.easy;
    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    // The old list may go now because the easy handle is given the new one before the transfer
    // starts.
    curl_slist_free_all(s.headers);
    s.headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    if (!s.host.isEmpty())
        s.headers = curl_slist_append(s.headers, ("Host: " + s.host).constData());
    if (request.post) {
        s.headers = curl_slist_append(s.headers, ("Content-Type: " + request.postContentType).constData());
        // An empty value removes the "Expect: 100-continue" header that libcurl may add to a
        // larger POST, and with it the wait for the server's go-ahead.
        s.headers = curl_slist_append(s.headers, "Expect:");
        // The size is given explicitly, so a body may contain zero bytes. libcurl reads the body
        // from the caller's buffer, which must stay unchanged until perform() returns.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.postBody.constData());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.headers);
    // Refuses a reply whose announced length is over the limit. body() still has to count, because
    // a length may be absent and inflated data can be larger than announced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));

    CURLcode code = CURLE_OK;
    // A stop flag raised beforehand, or an abort() since the start, ends the call here before a
    // connection is opened.
    QString stopped = s.stopReason();
    if (stopped.isEmpty()) {
        if (request.post)
            s.listener.connectionWorkBegin(TWorkMode::wmWrite, request.postBody.size());
        curl_multi_add_handle(s.multi, e);
        bool done = false;
        while (!done) {
            int running = 0;
            const CURLMcode mc = curl_multi_perform(s.multi, &running);
            int left = 0;
            // The outcome of a transfer arrives as a message, so the queue is emptied after each
            // step; without this the loop would not learn that the transfer is done.
            while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) {
                    code = msg->data.result;
                    done = true;
                }
            }
            if (done)
                break;
            if (mc != CURLM_OK) {
                s.failure = QString::fromUtf8(curl_multi_strerror(mc));
                s.failureKind = Failure::Other;
                break;
            }
            stopped = s.stopReason();
            if (!stopped.isEmpty())
                break;
            // Waits up to 25 ms but returns sooner on socket activity or a wake-up, so the stop
            // flag is looked at often without a busy loop.
            curl_multi_poll(s.multi, nullptr, 0, kPollMs, nullptr);
        }
        // Removing an unfinished transfer closes its connection.
        curl_multi_remove_handle(s.multi, e);
    }
    if (request.post) {
        // The body belongs to the caller, so the handle, which lives on, must not keep a pointer
        // to it.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    {
        // Comes after the easy handle has left the multi handle, so an abort() that now sees an
        // idle connection can clean up the multi handle.
        std::lock_guard<std::mutex> l(s.lock);
        s.running = false;
        s.abortRequested = false;
    }
    s.request = nullptr;

    Result result = std::move(s.result);
    result.curlCode = stopped.isEmpty() ? static_cast<int>(code) : 0;
    // Stays -1 when the server announced no length.
    curl_off_t announced = -1;
    curl_off_t received = 0;
    if (curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK)
        result.announcedBytes = announced;
    if (curl_easy_getinfo(e, CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK)
        result.receivedBytes = received;
    long proxyAnswer = 0;
    if (curl_easy_getinfo(e, CURLINFO_HTTP_CONNECTCODE, &proxyAnswer) == CURLE_OK)
        result.proxyAnswer = static_cast<int>(proxyAnswer);
    // The most specific reason wins: a stop seen by the loop, then one noted by a callback, then
    // libcurl's code. If body() refuses a block for its size, the caller gets TooLarge and not
    // libcurl's write error.
    if (!stopped.isEmpty()) {
        result.error = stopped;
        result.failure = failureOfStop(stopped);
    } else if (!s.failure.isEmpty()) {
        result.error = s.failure;
        result.failure = s.failureKind;
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
        result.error = QStringLiteral("Reply larger than %1 bytes").arg(request.maxBodyBytes);
        result.failure = Failure::TooLarge;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.error = kCancelled;
        result.failure = Failure::Cancelled;
    } else if (code != CURLE_OK) {
        result.error = s.errorBuffer[0] ? QString::fromUtf8(s.errorBuffer)
                                        : QString::fromUtf8(curl_easy_strerror(code));
        result.failure = failureOfCurl(code);
    }
    // Tells about the transfer, not the HTTP status: a complete 404 reply counts as ok, and the
    // caller has to look at result.code.
    result.transferOk = result.error.isEmpty();
    return result;
}
