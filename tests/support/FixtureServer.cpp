/*
 * Runs an HTTP or HTTPS server on a loopback port, records the requests it gets and answers them
 * from routes that tests register. Impl::serve records a request, looks up a handler by path,
 * waits if the Reply asks for it, then gives httplib either a complete body or a provider that
 * streams it. One mutex guards the routes, the record and the counters. Its condition variable
 * wakes both tests waiting for requests and handlers that hang or pause. stop() ends those waits
 * first, so that the server thread can be joined.
 */
#include "FixtureServer.h"

#include <httplib.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

bool equalsIgnoreCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                  // tolower is only defined for unsigned char values and EOF, so a negative char
                  // must be cast first.
                  return std::tolower(static_cast<unsigned char>(x))
                         == std::tolower(static_cast<unsigned char>(y));
              });
}

std::string formDecode(const std::string& text)
{
    std::string plus = text;
    // Plus signs are replaced before the percent decoding, so that an encoded plus survives:
    // "a+b%2Bc" becomes "a b+c".
    std::replace(plus.begin(), plus.end(), '+', ' ');
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(plus)).toStdString();
}

// Splits "name=value" pairs, keeping their order and repeated names. Empty pieces are dropped and
// only the first "=" separates, so "a=1&&b&c=x=y" gives a with "1", b with an empty value and c
// with "x=y".
std::vector<std::pair<std::string, std::string>> parseForm(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = 0;
    // After the last piece start is one past the size, which ends the loop. With "a=1&" start
    // becomes 4, equal to the size, and one more pass finds an empty piece and skips it.
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        if (!part.empty()) {
            const size_t eq = part.find('=');
            if (eq == std::string::npos)
                fields.emplace_back(formDecode(part), std::string());
            else
                fields.emplace_back(formDecode(part.substr(0, eq)), formDecode(part.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

// Compresses in a single call: deflateBound gives a buffer large enough for the whole result, so
// any return code other than Z_STREAM_END is an error.
std::string compress(const std::string& body, Reply::Encoding encoding)
{
    z_stream zs{};
    // 15 + 16: gzip wrapper; 15: zlib wrapper (what HTTP calls "deflate").
    const int windowBits = encoding == Reply::Encoding::Gzip ? 15 + 16 : 15;
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&zs, static_cast<uLong>(body.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    zs.avail_in = static_cast<uInt>(body.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really written; otherwise zero bytes would
    // follow the compressed data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    // Tested only after deflateEnd, so the zlib state is released on the failure path too.
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

// Chooses by the file suffix in any case of letters; "PAGE.HTM" is text/html and an unknown or
// missing suffix gives application/octet-stream.
std::string contentTypeFor(const QString& file)
{
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return "text/html";
    if (ext == QLatin1String("xml"))
        return "text/xml";
    if (ext == QLatin1String("json"))
        return "application/json";
    if (ext == QLatin1String("txt") || ext == QLatin1String("csv"))
        return "text/plain";
    return "application/octet-stream";
}

// Gives access to the listening socket so the accept backlog can be raised:
// the library's own backlog of 5 drops connections when many workers start at once.
template <class Base>
struct ListeningServer : Base
{
    using Base::Base;
    // Needs "this->" because the member comes from a base that is a template parameter. The value
    // is of use only once the server has been bound.
    int listeningSocket() const { return static_cast<int>(this->svr_sock_); }
};

// Creates a key and a matching certificate in memory and owns both. The PEM text holds the
// certificate only, not the key.
struct SelfSignedCertificate
{
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string pem;

    SelfSignedCertificate()
    {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (!key || !cert)
            throw std::runtime_error("cannot create a test certificate");
        // The version field counts from zero, so 2 means X.509 version 3, the one that allows
        // extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from one hour ago to one day ahead, so a certificate made just now is not rejected
        // as "not yet valid" over a small clock difference.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, and the key signs its own certificate below.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // Clients match the address they connect to against this list, so it names both the IP
        // address and localhost. X509_add_ext stores a copy, which is why the extension is freed
        // here.
        if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name,
                                                      "IP:127.0.0.1,DNS:localhost")) {
            X509_add_ext(cert, san, -1);
            X509_EXTENSION_free(san);
        }
        // Signing follows all changes to the certificate, because the signature covers the fields
        // and the extension set above.
        if (X509_sign(cert, key, EVP_sha256()) == 0)
            throw std::runtime_error("cannot sign the test certificate");
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        // The pointer refers to memory owned by the BIO, so the text is copied into pem before the
        // BIO is freed.
        const long size = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<size_t>(size));
        BIO_free(bio);
    }
    ~SelfSignedCertificate()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// RecordedRequest

std::string RecordedRequest::header(const std::string& name) const
{
    // Names match in any case and the first match wins. An empty result can mean a missing header
    // or an empty one; hasHeader tells the two apart.
    for (const auto& [key, value] : headers)
        if (equalsIgnoreCase(key, name))
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return equalsIgnoreCase(h.first, name); });
}

bool RecordedRequest::isAbsoluteForm() const
{
    // rfind with position 0 can only match at the start, which makes it a prefix test. Clients
    // send this form of target when they talk to a proxy.
    return target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0;
}

std::string RecordedRequest::param(const std::string& name) const
{
    // Names and values are compared and returned decoded. Case matters here, unlike for headers,
    // and the first of several equal names wins.
    for (const auto& [key, value] : parseForm(query))
        if (key == name)
            return value;
    return {};
}

std::vector<std::pair<std::string, std::string>> RecordedRequest::formFields() const
{
    // Parses the body whatever its Content-Type says.
    return parseForm(body);
}

std::string RecordedRequest::formField(const std::string& name) const
{
    for (const auto& [key, value] : formFields())
        if (key == name)
            return value;
    return {};
}

// ---------------------------------------------------------------------------
// Reply

Reply Reply::html(std::string body, int status)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Reply Reply::text(std::string body, std::string contentType, int status)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

Reply Reply::bytes(std::string body, std::string contentType)
{
    return text(std::move(body), std::move(contentType));
}

Reply Reply::statusOnly(int status)
{
    // Goes through html() so that error replies have a small body too.
    return html("<html><body>status " + std::to_string(status) + "</body></html>", status);
}

Reply Reply::redirect(std::string location, int status)
{
    // The body is built before location is moved into the header; in the other order the link
    // could be empty.
    Reply r = html("<html><body><a href=\"" + location + "\">moved</a></body></html>", status);
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

Reply Reply::gzip(std::string body, std::string contentType)
{
    // The body stays uncompressed in the Reply; serve() compresses it and adds the
    // Content-Encoding header.
    Reply r = text(std::move(body), std::move(contentType));
    r.encoding = Encoding::Gzip;
    return r;
}

Reply Reply::deflate(std::string body, std::string contentType)
{
    Reply r = text(std::move(body), std::move(contentType));
    r.encoding = Encoding::Deflate;
    return r;
}

Reply Reply::delayed(std::string body, int delayMs)
{
    Reply r = html(std::move(body));
    r.delayMs = delayMs;
    return r;
}

// The request waits until releaseHanging() or stop() is called, and then gets an empty page.
Reply Reply::hanging()
{
    Reply r = html(std::string());
    r.hang = true;
    return r;
}

Reply Reply::endless()
{
    // 64 bytes every 200 ms: days before a size cap, never idle for long.
    return chunkedDownload(1LL << 40, 64, 200, "text/html");
}

// Announces another length than the body has. With the body "abc" and 10 announced bytes the
// client receives three bytes and then sees the connection close.
Reply Reply::cutOff(std::string body, long long announcedBytes)
{
    Reply r = html(std::move(body));
    r.announcedBytes = announcedBytes;
    return r;
}

Reply Reply::download(long long totalBytes, int chunkBytes, int chunkDelayMs, std::string contentType)
{
    Reply r = text(std::string(), std::move(contentType));
    r.streamBytes = totalBytes;
    // At least one byte per chunk, since a zero chunk would never move the offset forward.
    r.chunkBytes = std::max(1, chunkBytes);
    r.chunkDelayMs = chunkDelayMs;
    return r;
}

Reply Reply::chunkedDownload(long long totalBytes, int chunkBytes, int chunkDelayMs, std::string contentType)
{
    // The same stream as download(), but sent with chunked encoding, so the client is not told the
    // length beforehand.
    Reply r = download(totalBytes, chunkBytes, chunkDelayMs, std::move(contentType));
    r.chunked = true;
    return r;
}

// Returns the same object so that calls can be chained. A repeated name adds another header and
// does not replace the first.
Reply& Reply::withHeader(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

Reply& Reply::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

// ---------------------------------------------------------------------------
// FixtureServer

struct FixtureServer::Impl
{
    // For a prefix route the path is stored without its final star.
    struct Route
    {
        std::string path;
        bool prefix = false;
        Handler handler;
    };

    Options options;
    // Declared before the server and therefore destroyed after it, since members go in reverse
    // order.
    std::unique_ptr<SelfSignedCertificate> certificate;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    mutable std::mutex lock;
    // Shared by waits with different conditions, so signals use notify_all and each waiter checks
    // its own condition again.
    mutable std::condition_variable changed;
    // Set together with stopped in stop(): this one ends the waits, the other makes a second call
    // return at once.
    bool stopping = false;
    bool stopped = false;
    // A counter, not a flag, so that one release frees the requests that have already arrived and
    // leaves later ones hanging.
    int releaseGeneration = 0;
    std::vector<Route> routes;
    Handler fallback;
    std::vector<RecordedRequest> record;
    int sequence = 0;
    int inFlight = 0;
    int peak = 0;

    // Waits up to ms; false when the server started stopping meanwhile.
    bool pause(int ms)
    {
        std::unique_lock<std::mutex> l(lock);
        // Waits on the condition instead of sleeping, so that stop() can cut the pause short.
        changed.wait_for(l, std::chrono::milliseconds(ms), [&] { return stopping; });
        return !stopping;
    }

    // `generation`: releaseGeneration when the request arrived, so a release
    // that comes before the handler gets here is not missed.
    void hang(int generation)
    {
        std::unique_lock<std::mutex> l(lock);
        // A request that arrived at generation 0 goes on as soon as the counter is 1, even if that
        // happened before this wait began.
        changed.wait(l, [&] { return stopping || releaseGeneration != generation; });
    }

    // Counterpart of the ++inFlight in serve(). Plain replies are counted down when the body is
    // handed to httplib, streamed ones when httplib has finished with the provider.
    void finished()
    {
        std::lock_guard<std::mutex> l(lock);
        --inFlight;
        changed.notify_all();
    }

    // Searches from the newest route to the oldest, so a test can override an earlier route by
    // adding another. The last one added wins, not the longest prefix. The handler is returned as
    // a copy, so it runs without the lock and may call the server's own methods.
    Handler find(const std::string& path)
    {
        std::lock_guard<std::mutex> l(lock);
        for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
            if (it->prefix ? path.rfind(it->path, 0) == 0 : path == it->path)
                return it->handler;
        }
        return fallback;
    }

    // Runs on httplib's worker threads, several at a time, so shared state is touched only under
    // the lock.
    void serve(const httplib::Request& req, httplib::Response& res)
    {
        RecordedRequest rec;
        rec.method = req.method;
        rec.target = req.target;
        std::string rest = req.target;
        if (rec.isAbsoluteForm()) {
            const size_t hostStart = rest.find("://") + 3;
            const size_t slash = rest.find_first_of("/?", hostStart);
            rest = slash == std::string::npos ? "/" : rest.substr(slash);
            if (rest.front() == '?')
                rest.insert(0, "/");
        }
        const size_t q = rest.find('?');
        // Without a "?" q is npos, and substr then takes the whole text as the path.
        rec.path = rest.substr(0, q);
        rec.query = q == std::string::npos ? std::string() : rest.substr(q + 1);
        for (const auto& [key, value] : req.headers)
            rec.headers.emplace_back(key, value);
        rec.body = req.body;

        // The library would compress text replies on its own when the client
        // accepts it; compression is the test's decision (Reply::gzip), so the
        // header is recorded above and then hidden from the library.
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");

        int generation = 0;
        {
            // The request is recorded before its handler runs, so waitForRequests() also sees
            // requests that hang. The release counter is read under the same lock, so a release
            // either comes before the recording or frees this request.
            std::lock_guard<std::mutex> l(lock);
            generation = releaseGeneration;
            rec.sequence = ++sequence;
            record.push_back(rec);
            ++inFlight;
            peak = std::max(peak, inFlight);
            changed.notify_all();
        }

        Reply reply;
        const Handler handler = find(rec.path);
        // An exception from a handler becomes a 500 reply. If it left this method, finished()
        // would be skipped and inFlight would stay too high.
        try {
            reply = handler ? handler(rec) : Reply::statusOnly(404);
        } catch (...) {
            reply = Reply::statusOnly(500);
        }
        if (reply.hang)
            hang(generation);
        // The result is not needed: when the server is stopping, the pause just ends early and the
        // reply is still prepared.
        if (reply.delayMs > 0)
            pause(reply.delayMs);

        res.status = reply.status;
        // emplace adds to a multimap, so several headers of the same name, such as Set-Cookie, all
        // go out.
        for (const auto& [key, value] : reply.headers)
            res.headers.emplace(key, value);

        // Tested before the plain stream below, because a chunked reply has streamBytes set too
        // and would otherwise be sent with a fixed length.
        if (reply.streamBytes >= 0 && reply.chunked) {
            const size_t total = static_cast<size_t>(reply.streamBytes);
            const size_t chunk = static_cast<size_t>(reply.chunkBytes);
            const int delay = reply.chunkDelayMs;
            res.set_chunked_content_provider(
                reply.contentType,
                [this, total, chunk, delay](size_t offset, httplib::DataSink& sink) {
                    // The first chunk goes out without delay. When the server stops during a
                    // pause, returning false breaks off the transfer.
                    if (offset > 0 && delay > 0 && !pause(delay))
                        return false;
                    // The length is not announced, so the end has to be signalled with done(). A
                    // total of 100 with chunks of 64 is sent as 64 and 36 bytes, and the next call
                    // ends it.
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    const std::string data = patternBytes(static_cast<long long>(std::min(total - offset, chunk)),
                                                          static_cast<long long>(offset));
                    return sink.write(data.data(), data.size());
                },
                [this](bool) { finished(); });
            // Returns without calling finished(), which the completion callback does; a second
            // call would count the request down twice.
            return;
        }
        if (reply.announcedBytes >= 0) {
            // Copied for the lambda, because the reply is gone when httplib calls the provider
            // after this method has returned.
            const std::string body = reply.body;
            res.set_content_provider(
                static_cast<size_t>(reply.announcedBytes), reply.contentType,
                [body](size_t offset, size_t length, httplib::DataSink& sink) {
                    // Past the body the provider gives up, which closes the connection.
                    if (offset >= body.size())
                        return false;
                    return sink.write(body.data() + offset, std::min(length, body.size() - offset));
                },
                [this](bool) { finished(); });
            return;
        }
        if (reply.streamBytes >= 0) {
            const size_t chunk = static_cast<size_t>(reply.chunkBytes);
            const int delay = reply.chunkDelayMs;
            res.set_content_provider(
                static_cast<size_t>(reply.streamBytes), reply.contentType,
                [this, chunk, delay](size_t offset, size_t length, httplib::DataSink& sink) {
                    // The same pacing as for chunked replies. No done() is needed here, as httplib
                    // knows the length and stops asking once it is reached.
                    if (offset > 0 && delay > 0 && !pause(delay))
                        return false;
                    // length is what remains to be sent, so the last piece may be shorter than a
                    // chunk.
                    const std::string data = patternBytes(static_cast<long long>(std::min(length, chunk)),
                                                          static_cast<long long>(offset));
                    return sink.write(data.data(), data.size());
                },
                [this](bool) { finished(); });
            return;
        }

        std::string body = reply.body;
        // Only complete bodies are compressed; the streaming branches above have returned by now
        // and ignore the encoding.
        if (reply.encoding != Reply::Encoding::None) {
            body = compress(body, reply.encoding);
            res.set_header("Content-Encoding",
                           reply.encoding == Reply::Encoding::Gzip ? "gzip" : "deflate");
        }
        res.set_content(body, reply.contentType);
        finished();
    }
};

FixtureServer::FixtureServer()
    : FixtureServer(Options{})
{
}

// Handlers are set before the port is bound, and the port is known before the thread starts, so
// port() and url() can be used as soon as the constructor returns.
FixtureServer::FixtureServer(Options options)
    : d(std::make_unique<Impl>())
{
    d->options = options;
    int listening = -1;
    if (options.tls) {
        d->certificate = std::make_unique<SelfSignedCertificate>();
        auto tls = std::make_unique<ListeningServer<httplib::SSLServer>>(d->certificate->cert,
                                                                         d->certificate->key);
        if (!tls->is_valid())
            throw std::runtime_error("the TLS fixture server could not start");
        d->server = std::move(tls);
    } else {
        d->server = std::make_unique<ListeningServer<httplib::Server>>();
    }
    const size_t threads = static_cast<size_t>(std::max(1, options.threads));
    // httplib takes ownership of the pool. A hanging or paused request keeps its worker busy, so a
    // test needs more threads than the requests it holds at once.
    d->server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Idle keep-alive connections hold a worker until this runs out, and stop() waits for them.
    d->server->set_keep_alive_timeout(1);
    // Headers and body go out in separate writes; without this, Nagle's
    // algorithm and delayed ACKs add ~40 ms to every reply.
    d->server->set_tcp_nodelay(true);

    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { d->serve(req, res); };
    // One pattern catches all paths and serve() does the routing itself. This allows routes to be
    // added while the server runs, and unmatched requests are recorded too.
    const std::string any = "(.*)";
    d->server->Get(any, handler);
    d->server->Post(any, handler);
    d->server->Put(any, handler);
    d->server->Patch(any, handler);
    d->server->Delete(any, handler);
    d->server->Options(any, handler);

    d->port = d->server->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        throw std::runtime_error("the fixture server could not bind 127.0.0.1");
    // The pointer has the base type, so it is cast back to the class created above for the same
    // tls setting. Calling listen() again on the bound socket then sets the larger backlog.
    if (options.tls)
        listening = static_cast<ListeningServer<httplib::SSLServer>*>(d->server.get())->listeningSocket();
    else
        listening = static_cast<ListeningServer<httplib::Server>*>(d->server.get())->listeningSocket();
    ::listen(listening, 512);

    // listen_after_bind blocks until the server is stopped, so it gets a thread of its own.
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
}

FixtureServer::~FixtureServer()
{
    stop();
}

// Can be called more than once: the first call does the work and later ones return at once, so a
// test may stop the server before the destructor does.
void FixtureServer::stop()
{
    {
        // The lock is held for this block only. Requests still being served need it in pause(),
        // hang() and finished(), so holding it during the join would deadlock.
        std::lock_guard<std::mutex> l(d->lock);
        if (d->stopped)
            return;
        d->stopped = true;
        d->stopping = true;
        d->changed.notify_all();
    }
    // listen_after_bind may not have reached its loop yet; stop() before that
    // would be lost, so wait until it runs.
    for (int i = 0; i < 500 && !d->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The wait above is limited to 500 rounds of 2 ms, about one second. The join then lasts until
    // the requests in progress are done.
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
}

int FixtureServer::port() const
{
    return d->port;
}

QString FixtureServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(d->port);
}

QString FixtureServer::baseUrl() const
{
    return (d->options.tls ? QStringLiteral("https://") : QStringLiteral("http://")) + hostAndPort();
}

QString FixtureServer::url(const QString& pathAndQuery) const
{
    return baseUrl() + pathAndQuery;
}

std::string FixtureServer::urlStd(const std::string& pathAndQuery) const
{
    return baseUrl().toStdString() + pathAndQuery;
}

void FixtureServer::route(const std::string& path, Handler handler)
{
    Impl::Route r;
    r.prefix = !path.empty() && path.back() == '*';
    r.path = r.prefix ? path.substr(0, path.size() - 1) : path;
    r.handler = std::move(handler);
    std::lock_guard<std::mutex> l(d->lock);
    d->routes.push_back(std::move(r));
}

void FixtureServer::route(const std::string& path, Reply reply)
{
    // The lambda keeps its own copy of the reply and returns a fresh copy for each request.
    route(path, [reply](const RecordedRequest&) { return reply; });
}

// Gives the replies in order and then repeats the last one: with A and B, three requests get A, B
// and B.
void FixtureServer::routeSequence(const std::string& path, std::vector<Reply> replies)
{
    // An empty list would make size() - 1 wrap around below, so it becomes a single 404.
    if (replies.empty())
        replies.push_back(Reply::statusOnly(404));
    // Held by shared pointer because find() copies the handler; all copies must advance the same
    // counter. The mutex could not be copied either.
    auto state = std::make_shared<std::pair<std::mutex, size_t>>();
    route(path, [replies = std::move(replies), state](const RecordedRequest&) {
        std::lock_guard<std::mutex> l(state->first);
        const size_t i = std::min(state->second++, replies.size() - 1);
        return replies[i];
    });
}

void FixtureServer::serveText(const std::string& path, std::string body, std::string contentType)
{
    route(path, Reply::text(std::move(body), std::move(contentType)));
}

void FixtureServer::serveFile(const std::string& path, const QString& file, std::string contentType)
{
    const std::string type = contentType.empty() ? contentTypeFor(file) : std::move(contentType);
    // The file is opened for each request, so a test can change it between requests; a file that
    // cannot be opened gives 404.
    route(path, [file, type](const RecordedRequest&) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return Reply::statusOnly(404);
        return Reply::bytes(f.readAll().toStdString(), type);
    });
}

// Serves the files below a folder: with the mount "/files", the path "/files/sub/a%20b.txt" is
// read from "sub/a b.txt" in that folder.
void FixtureServer::serveFolder(const std::string& mount, const QString& folder)
{
    std::string prefix = mount;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    // Made absolute at registration, so a later change of the working directory has no effect.
    const QString root = QDir(folder).absolutePath();
    route(prefix + "*", [prefix, root](const RecordedRequest& r) {
        const QString rel = QString::fromUtf8(
            QByteArray::fromPercentEncoding(QByteArray::fromStdString(r.path.substr(prefix.size()))));
        // Tested after decoding, so an encoded ".." is found as well. Whole path segments are
        // compared, so a name like "a..b" is allowed.
        if (rel.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            return Reply::statusOnly(403);
        const QString file = root + QLatin1Char('/') + rel;
        QFile f(file);
        // A folder is not a file, so asking for the mount itself gives 404 and no listing.
        if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
            return Reply::statusOnly(404);
        return Reply::bytes(f.readAll().toStdString(), contentTypeFor(file));
    });
}

void FixtureServer::routeEcho(const std::string& path)
{
    route(path, [](const RecordedRequest& r) {
        // The reply carries the request's own Content-Type, or text/plain if that was missing or
        // empty.
        const std::string type = r.header("Content-Type");
        return Reply::bytes(r.body, type.empty() ? "text/plain" : type);
    });
}

// With the first path "/r", three hops and the target "/end", it registers "/r" to "/r/1", "/r/1"
// to "/r/2" and "/r/2" to "/end". With zero hops no route is added.
void FixtureServer::redirectChain(const std::string& first, int hops, const std::string& target, int status)
{
    for (int i = 0; i < hops; ++i) {
        const std::string here = i == 0 ? first : first + "/" + std::to_string(i);
        const std::string next = i + 1 == hops ? target : first + "/" + std::to_string(i + 1);
        route(here, Reply::redirect(next, status));
    }
}

// Used when no route matches; while it is empty, such requests get a 404.
void FixtureServer::setFallback(Handler handler)
{
    std::lock_guard<std::mutex> l(d->lock);
    d->fallback = std::move(handler);
}

// Returns a copy made under the lock, so the result does not change while further requests arrive.
std::vector<RecordedRequest> FixtureServer::requests() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return d->record;
}

std::vector<RecordedRequest> FixtureServer::requestsTo(const std::string& path) const
{
    std::vector<RecordedRequest> out;
    std::lock_guard<std::mutex> l(d->lock);
    // Compares the path without its query, so "/p?x=1" is found under "/p".
    for (const RecordedRequest& r : d->record)
        if (r.path == path)
            out.push_back(r);
    return out;
}

int FixtureServer::requestCount() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return static_cast<int>(d->record.size());
}

int FixtureServer::requestCount(const std::string& path) const
{
    std::lock_guard<std::mutex> l(d->lock);
    return static_cast<int>(std::count_if(d->record.begin(), d->record.end(),
                                           [&](const RecordedRequest& r) { return r.path == path; }));
}

int FixtureServer::inFlight() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return d->inFlight;
}

int FixtureServer::peakInFlight() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return d->peak;
}

void FixtureServer::clearRecord()
{
    std::lock_guard<std::mutex> l(d->lock);
    d->record.clear();
    d->sequence = 0;
    // Starts again from the requests still running, not from zero, because the peak must not be
    // lower than the present number.
    d->peak = d->inFlight;
}

// Returns at once if enough requests have been recorded since the last clearRecord(), and false if
// the time runs out first. Requests count on arrival, answered or not.
bool FixtureServer::waitForRequests(int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> l(d->lock);
    return d->changed.wait_for(l, std::chrono::milliseconds(timeoutMs),
                               [&] { return static_cast<int>(d->record.size()) >= n; });
}

bool FixtureServer::waitForInFlight(int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> l(d->lock);
    // Looks at the present number only: requests that came and finished between two checks are not
    // seen.
    return d->changed.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return d->inFlight >= n; });
}

void FixtureServer::releaseHanging()
{
    std::lock_guard<std::mutex> l(d->lock);
    ++d->releaseGeneration;
    d->changed.notify_all();
}

// The byte at position p of the endless pattern is p % 251, so five bytes from offset 249 are 249,
// 250, 0, 1, 2. The content depends on the position alone, so a test can work out any range of a
// download whatever the chunk size.
std::string FixtureServer::patternBytes(long long count, long long offset)
{
    static const std::string cycle = [] {
        std::string c(251, '\0');
        for (size_t i = 0; i < c.size(); ++i)
            c[i] = static_cast<char>(i);
        return c;
    }();
    std::string out;
    out.reserve(static_cast<size_t>(std::max(0LL, count)));
    // Only the first piece starts inside the cycle; the later ones begin at its start.
    size_t at = static_cast<size_t>(offset % 251);
    while (static_cast<long long>(out.size()) < count) {
        const size_t take = std::min(cycle.size() - at, static_cast<size_t>(count) - out.size());
        out.append(cycle, at, take);
        at = 0;
    }
    return out;
}

// Binds a port picked by the system to learn its number, never listens on it, and closes it again,
// so that connecting to the URL should be refused.
QString FixtureServer::closedPortUrl(const QString& pathAndQuery)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Used if no port could be bound.
    int port = 1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        ::close(fd);
    return QStringLiteral("http://127.0.0.1:%1").arg(port) + pathAndQuery;
}

std::string FixtureServer::certificatePem() const
{
    // Empty when the server runs without TLS, as no certificate is made then.
    return d->certificate ? d->certificate->pem : std::string();
}
