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

// Each row gives a libcurl code, its message and the transfer counters, and expects one fixed
// sentence. The message is free text and supplies no figure; at most it helps to tell a refused
// proxy tunnel from a connection that broke, since both arrive as the same receive error.
TEST(TransferFailure, LibraryFailuresReadInPlainWords)
{
    struct Case
    {
        CURLcode code;
        const char* curlText;
        const char* plain;
        // The first two figures are the announced and the received size, and the third is the
        // proxy's answer. With {1000, 188} the sentence says 812 bytes are missing, and with
        // {4096, 4095} it says 1, even though that row's message says 7. An unknown size of -1, or
        // equal sizes, leaves the figure out.
        TransferFailure::Counts counts = {};
    };
    // The figures come from the counters: libcurl words the same failure
    // differently from one version to the next, with or without a figure.
    const Case cases[] = {
        {CURLE_PARTIAL_FILE, "transfer closed with 812 bytes remaining to read",
         "the connection closed before the whole page arrived (812 bytes missing)", {1000, 188}},
        {CURLE_PARTIAL_FILE, "end of response with 7 bytes missing",
         "the connection closed before the whole page arrived (1 bytes missing)", {4096, 4095}},
        {CURLE_PARTIAL_FILE, "transfer closed with 300 bytes remaining to read",
         "the connection closed before the whole page arrived", {-1, 300}},
        {CURLE_PARTIAL_FILE, "transfer closed with outstanding read data remaining",
         "the connection closed before the whole page arrived", {100, 100}},
        {CURLE_GOT_NOTHING, "Empty reply from server", "the server closed the connection without answering"},
        {CURLE_RECV_ERROR, "Recv failure: Connection reset by peer", "the connection broke while the page arrived"},
        {CURLE_RECV_ERROR, "CONNECT tunnel failed, response 403", "the proxy refused the connection (it answered 403)",
         {-1, 0, 403}},
        {CURLE_RECV_ERROR, "Received HTTP code 407 from proxy after CONNECT",
         "the proxy refused the connection (it answered 407)", {-1, 0, 407}},
        // The status comes from the counter, whatever figure the text holds.
        {CURLE_RECV_ERROR, "tunnel failed, response 200", "the proxy refused the connection (it answered 502)",
         {-1, 0, 502}},
        {CURLE_RECV_ERROR, "CONNECT tunnel failed, response 403", "the proxy refused the connection"},
        {CURLE_RECV_ERROR, "Recv failure: Connection reset by peer", "the connection broke while the page arrived",
         {-1, 0, 200}},
        {CURLE_PROXY, "proxy handshake failed", "the proxy refused the connection"},
        {CURLE_PROXY, "proxy handshake failed", "the proxy refused the connection (it answered 407)", {-1, 0, 407}},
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
        // Several rows share a code, so a failure is traced by the message text instead.
        SCOPED_TRACE(c.curlText);
        const QString plain = TransferFailure::PlainReason(c.code, QString::fromLatin1(c.curlText), c.counts);
        EXPECT_EQ(plain, QString::fromLatin1(c.plain));
    }
}

// The figure is checked against what the server announced and sent, so it
// holds whatever words libcurl uses for the cut.
TEST(TransferFailure, ACutOffPageIsShownPlainlyAndTheLibrarysTextIsLogged)
{
    // Runs before the log file's path is first asked for.
    InitDataFolders();
    struct Case
    {
        const char* name;
        Reply reply;
        QString plain;
    };
    // Shared by the expected sentences and by the later check that the library's text is something
    // else, so the two cannot drift apart.
    const QString cut = QStringLiteral("the connection closed before the whole page arrived");
    // The second argument is the announced length and the first is what is really sent: 400 - 100
    // = 300, 4096 - 4095 = 1, and 812 - 0 = 812 bytes missing. The last row shows that a reply
    // without any body still counts as cut off.
    const Case cases[] = {
        {"a short body", Reply::cutOff(std::string(100, 'x'), 400), cut + QStringLiteral(" (300 bytes missing)")},
        {"one byte short", Reply::cutOff(std::string(4095, 'x'), 4096), cut + QStringLiteral(" (1 bytes missing)")},
        {"no body at all", Reply::cutOff(std::string(), 812), cut + QStringLiteral(" (812 bytes missing)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each case without a log means that a matching line can come only from this
        // case.
        QFile::remove(ProgramLog::LogFilePath());
        RecordingClock clock;
        FixtureServer server;
        server.route("/cut", c.reply);
        TWebStuff web;
        // The address carries a secret parameter, so that its masking in the log can be checked
        // further down.
        EXPECT_FALSE(web.Get(server.url(QStringLiteral("/cut?key=s3cret"))).Ok());
        EXPECT_EQ(web.Response().Reason, c.plain);
        // The status line arrived before the cut, so the code is 200 although the reply is not Ok.
        // The code alone therefore does not tell success.
        EXPECT_EQ(web.Response().Code, 200);
        // Taken from the response rather than written out here, because libcurl's wording varies.
        // The log line is then built from the same text.
        const QString libraryText = web.Response().ExceptionMessage;
        EXPECT_FALSE(libraryText.isEmpty());
        EXPECT_FALSE(libraryText.startsWith(cut)) << "the library's own text, not the plain reason";
        // At least two, not an exact number, so the test does not depend on how many retries there
        // are.
        EXPECT_GE(server.requestCount("/cut"), 2) << "a cut-off page is asked for again";

        QFile file(ProgramLog::LogFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(file.readAll());
        // The line joins both texts as "plain reason (library text)", which keeps the technical
        // detail for support.
        EXPECT_TRUE(logged.contains(c.plain + QStringLiteral(" (") + libraryText + QStringLiteral(")")))
            << logged.toStdString();
        // The address is logged with its parameter name kept and its value masked, so the request
        // can still be recognised.
        EXPECT_TRUE(logged.contains(QStringLiteral("GET ") + server.url(QStringLiteral("/cut?key=***"))))
            << logged.toStdString();
        EXPECT_FALSE(logged.contains(QStringLiteral("s3cret")));
    }
}
