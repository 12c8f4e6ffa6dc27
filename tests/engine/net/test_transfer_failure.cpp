// Transfer failures in plain words: libcurl's codes and texts against what a
// user is shown, and a page cut off by the server end to end, its plain
// reason shown and the library's text kept in the program log.
#include "WebStuffTestSupport.h"

#include "net/TransferFailure.h"
#include "util/ProgramLog.h"
#include "util/UntGlobal.h"

#include <QFile>

#include <curl/curl.h>

#include <gtest/gtest.h>

TEST(TransferFailure, LibraryFailuresReadInPlainWords)
{
    struct Case
    {
        CURLcode code;
        const char* curlText;
        const char* plain;
    };
    const Case cases[] = {
        {CURLE_PARTIAL_FILE, "transfer closed with 812 bytes remaining to read",
         "the connection closed before the whole page arrived (812 bytes missing)"},
        {CURLE_PARTIAL_FILE, "transfer closed with 1 byte remaining to read",
         "the connection closed before the whole page arrived (1 bytes missing)"},
        {CURLE_PARTIAL_FILE, "transfer closed with outstanding read data remaining",
         "the connection closed before the whole page arrived"},
        {CURLE_GOT_NOTHING, "Empty reply from server", "the server closed the connection without answering"},
        {CURLE_RECV_ERROR, "Recv failure: Connection reset by peer", "the connection broke while the page arrived"},
        {CURLE_RECV_ERROR, "CONNECT tunnel failed, response 403", "the proxy refused the connection (it answered 403)"},
        {CURLE_RECV_ERROR, "Received HTTP code 407 from proxy after CONNECT",
         "the proxy refused the connection (it answered 407)"},
        {CURLE_PROXY, "proxy handshake failed", "the proxy refused the connection"},
        {CURLE_SEND_ERROR, "Send failure: Broken pipe", "the connection broke while the request was sent"},
        {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: shop.invalid", "the server's name could not be found"},
        {CURLE_COULDNT_RESOLVE_PROXY, "Could not resolve proxy: proxy.invalid", "the proxy's name could not be found"},
        {CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 9: Connection refused", "could not connect"},
        {CURLE_OPERATION_TIMEDOUT, "Connection timed out after 2001 milliseconds", "timed out"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate",
         "the site's certificate could not be verified"},
        {CURLE_SSL_CONNECT_ERROR, "OpenSSL SSL_connect: SSL_ERROR_SYSCALL",
         "the secure connection could not be set up"},
        {CURLE_UNSUPPORTED_PROTOCOL, "Protocol \"ftp\" not supported",
         "the address is not a web address (http or https)"},
        {CURLE_URL_MALFORMAT, "URL using bad/illegal format or missing URL", "the address is not valid"},
        {CURLE_TOO_MANY_REDIRECTS, "Maximum (15) redirects followed", "the site sent too many redirects"},
        {CURLE_BAD_CONTENT_ENCODING, "Error while processing content unencoding: invalid code lengths set",
         "the page's compression could not be undone"},
        {CURLE_WEIRD_SERVER_REPLY, "Unsupported HTTP version in response", "the server's reply could not be read"},
        {CURLE_WRITE_ERROR, "Failure writing output to destination", "the page could not be saved"},
        {CURLE_FTP_WEIRD_PASV_REPLY, "anything", "the transfer failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curlText);
        const QString plain = TransferFailure::PlainReason(c.code, QString::fromLatin1(c.curlText));
        EXPECT_EQ(plain, QString::fromLatin1(c.plain));
    }
}

TEST(TransferFailure, ACutOffPageIsShownPlainlyAndTheLibrarysTextIsLogged)
{
    InitDataFolders();
    QFile::remove(ProgramLog::LogFilePath());
    RecordingClock clock;
    FixtureServer server;
    server.route("/cut", Reply::cutOff(std::string(100, 'x'), 400));
    TWebStuff web;
    EXPECT_FALSE(web.Get(server.url(QStringLiteral("/cut?key=s3cret"))).Ok());
    const QString plain = QStringLiteral("the connection closed before the whole page arrived (300 bytes missing)");
    EXPECT_EQ(web.Response().Reason, plain);
    EXPECT_EQ(web.Response().Code, 200);
    EXPECT_TRUE(web.Response().ExceptionMessage.contains(QStringLiteral("300 bytes remaining")))
        << web.Response().ExceptionMessage.toStdString();
    EXPECT_GE(server.requestCount("/cut"), 2) << "a cut-off page is asked for again";

    QFile file(ProgramLog::LogFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(logged.contains(plain + QStringLiteral(" (transfer closed with 300 bytes remaining to read)")))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("GET ") + server.url(QStringLiteral("/cut?key=***"))))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("s3cret")));
}
