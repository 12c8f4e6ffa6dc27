#pragma once

// The local web server every network test talks to. It runs in-process on
// 127.0.0.1 with a port chosen by the system, serves saved pages (from files or
// from text the test registers), plays scripted replies (status codes, redirect
// chains and loops, slow or hanging answers, compressed bodies, cookies, large
// downloads) and records every request it receives so a test can count them and
// look at what the client sent.
//
//   FixtureServer server;
//   server.serveText("/page", "<html>hello</html>");
//   server.route("/search", [](const RecordedRequest& r) {
//       return Reply::html("results for " + r.param("q"));
//   });
//   client.Get(server.url("/search?q=kw"));
//   EXPECT_EQ(server.requestCount("/search"), 1);
//
// It can also stand in for an HTTP proxy: a request whose target is an
// absolute address ("GET http://example.test/page HTTP/1.1") is routed by its
// path ("/page") and recorded with its full target, so a test sees exactly the
// request line and the Proxy-Authorization header the proxy would have seen.
//
// Hanging and slow replies end at once when the server stops (destructor or
// stop()), so no test waits on them.

#include "HangGuard.h"
#include "QtPrinters.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One request as the server received it.
struct RecordedRequest
{
    std::string method;
    std::string target; // as on the request line: "/path?query", or "http://host/path?query" via a proxy
    std::string path;   // target without scheme, host and query; not percent-decoded
    std::string query;  // text after the first '?', not decoded; empty when none
    std::vector<std::pair<std::string, std::string>> headers; // in arrival order
    std::string body;
    int sequence = 0; // 1 for the first request the server saw, then 2, 3...

    // First value of a header (name compared without regard to case); empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // The target was an absolute address, i.e. the request came as to a proxy.
    bool isAbsoluteForm() const;
    // Query parameter, decoded as a form value ('+' is a space, %XX bytes); empty when absent.
    std::string param(const std::string& name) const;
    // The body decoded as application/x-www-form-urlencoded, in order
    // (a repeated name keeps its first value in formField()).
    std::vector<std::pair<std::string, std::string>> formFields() const;
    std::string formField(const std::string& name) const;
};

// A scripted answer. Build one with the factories and adjust it with the
// chainable setters: Reply::html("<p>x</p>").withHeader("Set-Cookie", "a=1").
struct Reply
{
    enum class Encoding { None, Gzip, Deflate };

    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    Encoding encoding = Encoding::None; // body sent compressed, with Content-Encoding
    int delayMs = 0;                    // wait before answering (cut short when the server stops)
    bool hang = false;                  // answer only when the server stops or releaseHanging()
    // Streamed body of streamBytes bytes (FixtureServer::patternBytes content) with
    // Content-Length, sent in chunks of chunkBytes with chunkDelayMs between them.
    long long streamBytes = -1;
    int chunkBytes = 16 * 1024;
    int chunkDelayMs = 0;
    bool chunked = false; // stream without Content-Length (chunked transfer coding)
    // With a body: a Content-Length of this many bytes, more than the body;
    // the connection closes once the body is sent (a page cut off).
    long long announcedBytes = -1;

    static Reply html(std::string body, int status = 200);
    static Reply text(std::string body, std::string contentType = "text/plain; charset=utf-8",
                      int status = 200);
    static Reply bytes(std::string body, std::string contentType); // body taken as is
    static Reply statusOnly(int status);                           // short body "<status> text"
    static Reply redirect(std::string location, int status = 302);
    static Reply gzip(std::string body, std::string contentType = "text/html; charset=utf-8");
    static Reply deflate(std::string body, std::string contentType = "text/html; charset=utf-8");
    static Reply delayed(std::string body, int delayMs);
    static Reply hanging();
    // A body of a few bytes at a time, without Content-Length, that goes on
    // far beyond the hang guard: no read time-out and no size cap ends it
    // meanwhile, only the client or a stop of the server.
    static Reply endless();
    // `body` sent under a Content-Length of `announcedBytes`, then the
    // connection closes: the client misses announcedBytes - body.size() bytes.
    static Reply cutOff(std::string body, long long announcedBytes);
    static Reply download(long long totalBytes, int chunkBytes = 16 * 1024, int chunkDelayMs = 0,
                          std::string contentType = "application/octet-stream");
    // Like download(), but chunked: the client learns the size only at the end.
    static Reply chunkedDownload(long long totalBytes, int chunkBytes = 16 * 1024, int chunkDelayMs = 0,
                                 std::string contentType = "application/octet-stream");

    Reply& withHeader(std::string name, std::string value);
    Reply& withCookie(std::string setCookie) { return withHeader("Set-Cookie", std::move(setCookie)); }
    Reply& withDelay(int ms);
};

class FixtureServer
{
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    struct Options
    {
        bool tls = false;    // HTTPS with a self-signed certificate made for this run
        int threads = 32;    // requests served at the same time (keep above any worker cap under test)
    };

    FixtureServer();
    explicit FixtureServer(Options options);
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const;
    QString hostAndPort() const;                     // "127.0.0.1:<port>"
    QString baseUrl() const;                         // "http://127.0.0.1:<port>" (https with tls)
    QString url(const QString& pathAndQuery) const;  // baseUrl() + pathAndQuery
    std::string urlStd(const std::string& pathAndQuery) const;

    // --- content -------------------------------------------------------------
    // Paths are matched exactly against the request path (query ignored); a
    // path ending in '*' matches every path that starts with what precedes it.
    // A later registration of the same path replaces the earlier one. Any
    // method is accepted. Unmatched paths get 404.
    void route(const std::string& path, Handler handler);
    void route(const std::string& path, Reply reply);
    // Replies in order, one per request; the last one repeats.
    void routeSequence(const std::string& path, std::vector<Reply> replies);
    void serveText(const std::string& path, std::string body,
                   std::string contentType = "text/html; charset=utf-8");
    // A file from disk, read at request time; content type from the extension
    // unless given (".html" is served as "text/html" without a charset).
    void serveFile(const std::string& path, const QString& file, std::string contentType = {});
    // Every file below `folder` under the URL prefix `mount` ("/" or "/pages/").
    void serveFolder(const std::string& mount, const QString& folder);
    // Replies with the request body and its content type (a POST echo).
    void routeEcho(const std::string& path);
    // `first` redirects to `first`/1, .../1 to .../2 ... and .../`hops`-1 to `target`:
    // `hops` redirect replies in all before `target` is asked for.
    void redirectChain(const std::string& first, int hops, const std::string& target,
                       int status = 302);
    // The handler for paths nothing else matches (default: 404).
    void setFallback(Handler handler);

    // --- record --------------------------------------------------------------
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    int requestCount() const;
    int requestCount(const std::string& path) const;
    int inFlight() const;     // requests being answered right now
    int peakInFlight() const; // most requests ever answered at the same time
    void clearRecord();       // forget requests and reset the peak
    // Waits (real time, up to timeoutMs: the hang guard unless given) until
    // at least n requests have arrived.
    bool waitForRequests(int n, int timeoutMs = HangGuard::LimitMs()) const;
    // Waits until at least n requests are being answered at once.
    bool waitForInFlight(int n, int timeoutMs = HangGuard::LimitMs()) const;

    // --- lifetime ------------------------------------------------------------
    void releaseHanging(); // let every hanging reply answer now (empty 200)
    void stop();           // idempotent; also ends slow and hanging replies

    // Deterministic download content: byte i is i % 251.
    static std::string patternBytes(long long count, long long offset = 0);
    // An address on 127.0.0.1 where nothing listens (the port was just released).
    static QString closedPortUrl(const QString& pathAndQuery = QStringLiteral("/"));
    // The PEM text of the self-signed certificate (tls only).
    std::string certificatePem() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
