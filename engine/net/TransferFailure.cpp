/*
 * Maps the code that ended a libcurl transfer to one short phrase without a closing full stop. For
 * most codes the code alone decides the phrase. A cut-off body also draws on the byte counts, and
 * receive or HTTP/2 errors are first checked for signs that the proxy was at fault. The helpers
 * keep no state, so the result depends on the arguments alone.
 */
#include "net/TransferFailure.h"

#include <curl/curl.h>

namespace TransferFailure {

namespace {

// With 1000 bytes announced and 188 received, the text ends in "(812 bytes missing)". The default
// of -1 announced is never above the received count, so no figure is added.
QString CutOff(Counts counts)
{
    const QString base = QStringLiteral("the connection closed before the whole page arrived");
    // Without an announced length (a chunked reply) nobody knows how much is missing.
    return counts.announced > counts.received
               ? base + QStringLiteral(" (%1 bytes missing)").arg(counts.announced - counts.received)
               : base;
}

// The proxy answered the request for a tunnel with something else than a yes.
bool ProxyRefused(Counts counts)
{
    // The first test keeps 0, meaning no answer, from counting as a refusal. A 407 counts as one,
    // a 200 does not.
    return counts.proxyAnswer > 0 && (counts.proxyAnswer < 200 || counts.proxyAnswer >= 300);
}

QString ProxyRefusal(Counts counts)
{
    const QString base = QStringLiteral("the proxy refused the connection");
    // The status is named only when it is itself a refusal; after a 200 the figure would
    // contradict the sentence.
    return ProxyRefused(counts) ? base + QStringLiteral(" (it answered %1)").arg(counts.proxyAnswer) : base;
}

// "CONNECT" is matched case-sensitively, so that ordinary words such as "connect" or "connection"
// do not point to the proxy.
bool NamesProxy(const QString& curlText)
{
    return curlText.contains(QLatin1String("proxy"), Qt::CaseInsensitive)
           || curlText.contains(QLatin1String("CONNECT"));
}

} // namespace

QString PlainReason(int curlCode, const QString& curlText, Counts counts)
{
    // CURLE_OK has no case of its own and would come out as "the transfer failed", so call this
    // only for a transfer that failed.
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_PARTIAL_FILE:
        return CutOff(counts);
    case CURLE_GOT_NOTHING:
        return QStringLiteral("the server closed the connection without answering");
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        // These codes can also end a failed proxy tunnel, so either sign of the proxy is enough.
        // If only the text names it, the phrase carries no status.
        return ProxyRefused(counts) || NamesProxy(curlText)
                   ? ProxyRefusal(counts)
                   : QStringLiteral("the connection broke while the page arrived");
    case CURLE_PROXY:
        return ProxyRefusal(counts);
    case CURLE_SEND_ERROR:
        return QStringLiteral("the connection broke while the request was sent");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("timed out");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("the server's name could not be found");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("the proxy's name could not be found");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("could not connect");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("the site's certificate could not be verified");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("the secure connection could not be set up");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("the address is not a web address (http or https)");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("the address is not valid");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("the site sent too many redirects");
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("the page's compression could not be undone");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("the server's reply could not be read");
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return QStringLiteral("the login was refused");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("reply too large");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("the page could not be saved");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("not enough memory");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("stopped");
    default:
        return QStringLiteral("the transfer failed");
    }
}

} // namespace TransferFailure
