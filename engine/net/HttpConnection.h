#pragma once

// One libcurl connection of a TWebStuff: an easy handle driven by a private
// multi handle so that a transfer can be cut short within a few tens of
// milliseconds (stop flag, Disconnect from another thread, read time-out).
// It knows nothing of redirects by hand, retries or logging; it reports what
// happens on the wire to its Listener and returns the outcome of one request.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class CookieJar;

// Direction of a transfer reported by the progress events.
enum class TWorkMode { wmRead, wmWrite };

class HttpConnection
{
public:
    // Told, on the thread that runs the transfer, what happens on the wire.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void connectionConnected() = 0;
        // `lastReplyCode`: status of the last reply on this connection, -1 when none.
        virtual void connectionDisconnected(int lastReplyCode) = 0;
        virtual void connectionStatus(const QString& text) = 0;
        // A reply with a redirect status and a Location, already made absolute.
        virtual void connectionRedirect(const QString& location) = 0;
        // A Set-Cookie header of a reply from `host`.
        virtual void connectionCookie(const QString& host, const QByteArray& setCookie) = 0;
        virtual void connectionWorkBegin(TWorkMode mode, qint64 expected) = 0;
        virtual void connectionWork(TWorkMode mode, qint64 done) = 0;
    };

    struct Request
    {
        QString url;
        bool post = false;
        QByteArray postBody;
        QByteArray postContentType;
        qint64 maxBodyBytes = 0;
        // Receives the body of the final reply. Empty: the body is collected in
        // Result::body. Returning false ends the transfer as failed.
        std::function<bool(const char* data, qint64 size)> sink;
        const std::atomic_bool* stop = nullptr;
    };

    // Why a transfer did not complete, for the user's short reason and the log.
    enum class Failure : quint8 { None, Cancelled, TimedOut, NoConnection, TooLarge, Other };

    struct Result
    {
        int code = -1;       // status of the last reply; -1 when none came
        QString statusLine;  // e.g. "HTTP/1.1 404 Not Found"
        QByteArray contentType;
        QString location;    // Location of the last reply, made absolute
        QByteArray body;
        bool transferOk = false; // the whole reply arrived
        QString error;           // why not, when !transferOk (the library's text, for the log)
        int curlCode = 0;        // the library's code for it (CURLcode); 0 when it did not end the transfer
        // The last reply's body as the library counted it on the wire: the
        // length its header announced (-1 when it named none) and the bytes
        // that came, still compressed when the reply was.
        qint64 announcedBytes = -1;
        qint64 receivedBytes = 0;
        int proxyAnswer = 0; // the proxy's status for a tunnel asked of it; 0 when none
        Failure failure = Failure::None;
    };

    HttpConnection(Listener& listener, bool inflate);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void setUserAgent(const QString& agent);
    void setHost(const QString& host);       // empty: the address's own host
    void setReferer(const QString& referer); // empty: none
    void setReadTimeout(int ms);             // <= 0: none
    void setConnectTimeout(int ms);          // <= 0: the library's default
    void setFollowRedirects(bool on);        // up to 15, http and https only
    void setInflate(bool on);                // ask for gzip/deflate and inflate replies
    // nullptr: no cookies are sent or stored.
    void setCookieJar(CookieJar* jar);
    CookieJar& ownCookieJar();
    void setProxy(const QString& address, int port, const QString& user, const QString& password,
                  bool preemptiveBasic);
    void clearProxy();

    Result perform(const Request& request);

    // Cancels the running transfer, or closes the kept-alive connection when
    // idle. Any thread.
    void abort();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
