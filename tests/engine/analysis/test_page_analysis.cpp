/*
 * Drives the page analyser against a local HTTP server and checks its score, its page details and
 * its thread wrapper. A test describes a page as a PageSpec or as raw HTML, the fixture routes it
 * on the server, and TPageAnalysis fetches it back by address, so the path from request to score
 * is covered. The steps fill the object that Info() returns, and GetScore turns it into nine
 * yes/no checks worth one point each. Tests call the steps by hand, mostly through RunAll, or
 * leave them to TPageAnalysisThread, which is also stopped mid-fetch and made to throw.
 */
#include "../lookups/LookupTestSupport.h"
#include "PageBuilder.h"
#include "WaitUntil.h"

#include "analysis/TPageAnalysis.h"
#include "analysis/TPageAnalysisThread.h"
#include "util/ProgramLog.h"
#include "util/UntGlobal.h"

#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <stdexcept>
#include <thread>

namespace {

// Two words on purpose of the density checks: a one-word phrase passes both of them at any
// density, as DensityBoundaries shows, so it could not exercise the limits.
const QString kPhrase = QStringLiteral("blue widgets");

class PageAnalysis : public ::testing::Test
{
protected:
    FakeClock clock;
    FakeResolver resolver;
    FixtureServer server;
    // Takes the server, so it has to be declared after it. Members are built in this order and
    // destroyed in reverse, which also ends the overrides before the server goes.
    ServiceOverrides services{server};

    void SetUp() override
    {
        // The server's own host must resolve, or ReadUrlInfo would report dashes in place of the
        // address that DetailsOfASavedPage expects.
        resolver.set(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
        // Default answers for the two lookups of ReadUrlInfo. The rank is the last field, so
        // "Rank_1:1:5" reads as "5"; the traffic rank is the JSON number 8765. Tests of failed
        // lookups route the same paths again.
        server.serveText(ServicePaths::PageRank + "/search", "Rank_1:1:5", "text/plain");
        server.serveText(ServicePaths::KeywordData + "/v5.4/json.php", R"({"TrafficRank":8765})", "application/json");
    }

    QString Serve(const std::string& path, const QString& html)
    {
        // Serving under a path used before gives that path the new page, so one test can analyse
        // several pages at "/page" in turn.
        server.route(path, Reply::html(html.toStdString()));
        return server.url(QString::fromStdString(path));
    }

    // Every step in order, as the analysis thread runs them.
    static void RunAll(TPageAnalysis& a)
    {
        // Has to come first: the tag, link and text steps work on the source it stores.
        // ReadUrlInfo alone needs only the address and can run without a fetch.
        a.FetchPage();
        // Makes the word text that CountWords and ReadFirst50Words depend on. When it has not run,
        // the word-based checks fail, as the test of skipped steps shows.
        a.ProcessPageText();
        a.ReadMetaTags();
        a.ReadTitleAndHeadings();
        a.ReadUrlInfo();
        a.CountLinks();
        a.CountWords();
        a.ReadFirst50Words();
    }

    TPageScore Analyse(const PageSpec& page, const QString& phrase = kPhrase)
    {
        TPageAnalysis a(Serve("/page", page.Html()), phrase);
        RunAll(a);
        // Ties the analyser's word count to the one the PageSpec works out for itself. The
        // densities worked out by hand in these tests hold only while the two agree.
        EXPECT_EQ(a.Info().WordCount, page.WordCount());
        TPageScore score;
        a.GetScore(score);
        return score;
    }

    // A page that passes every check: 500 words, the phrase 10 times (density 2).
    static PageSpec GoodPage()
    {
        PageSpec p;
        p.Title = QStringLiteral("Blue Widgets Shop");
        p.H1 = QStringLiteral("Blue Widgets");
        p.Keywords = QStringLiteral("blue widgets, gadgets");
        p.Description = QStringLiteral("Buy blue widgets here");
        // The title gives 3 words, the heading 2 and the body 8 * 2 + 479 = 495, which makes 500.
        // The phrase occurs once in the title, once in the heading and 8 times here, so the
        // density is 10 / 500 = 2 percent.
        p.Body = Repeat(kPhrase, 8) + Filler(479);
        return p;
    }
};

struct ScoreLines
{
    // The order matters, because tests fill this with bare braces: a swapped pair would still
    // compile and check the wrong field. The number of true values equals the expected score, for
    // example six of them for a score of 6.
    bool first50, title, titleShort, enoughWords, densityMin, densityOk, keywords, description, h1;
};

// Uses EXPECT and not ASSERT, so one run shows every check that differs, not just the first.
void ExpectLines(const TPageScore& s, const ScoreLines& l)
{
    EXPECT_EQ(s.PhraseInFirst50, l.first50);
    EXPECT_EQ(s.PhraseInTitle, l.title);
    EXPECT_EQ(s.TitleShort, l.titleShort);
    EXPECT_EQ(s.EnoughWords, l.enoughWords);
    EXPECT_EQ(s.DensityAboveMin, l.densityMin);
    EXPECT_EQ(s.DensityOk, l.densityOk);
    EXPECT_EQ(s.PhraseInMetaKeywords, l.keywords);
    EXPECT_EQ(s.PhraseInMetaDescription, l.description);
    EXPECT_EQ(s.PhraseInH1, l.h1);
}

} // namespace

TEST_F(PageAnalysis, APageThatPassesEveryCheckScoresNine)
{
    const TPageScore s = Analyse(GoodPage());
    ExpectLines(s, {true, true, true, true, true, true, true, true, true});
    EXPECT_EQ(s.Score, 9);
    EXPECT_DOUBLE_EQ(s.Percentage, 100.0);
}

TEST_F(PageAnalysis, APageThatFailsEveryCheckScoresOneNeverZero)
{
    // Eleven title words are too many, 111 words in all are too few, and the phrase occurs
    // nowhere. Density 0 still lies under the upper limit, so DensityOk holds and gives the one
    // point that keeps the score from reaching zero.
    PageSpec p;
    p.Title = QStringLiteral("one two three four five six seven eight nine ten eleven");
    p.Body = Filler(100);
    const TPageScore s = Analyse(p);
    ExpectLines(s, {false, false, false, false, false, true, false, false, false});
    EXPECT_EQ(s.Score, 1);
    // The percentage is the score over the nine checks: 1 / 9 is about 11.1 percent.
    EXPECT_NEAR(s.Percentage, 100.0 / 9.0, 1e-9);
}

TEST_F(PageAnalysis, WorkedScoresOfSingleFailures)
{
    {
        SCOPED_TRACE("no title: the title check fails, the length check passes");
        PageSpec p = GoodPage();
        // An empty title holds no phrase but has zero words, so it still counts as short. Without
        // it the page has 497 words and 9 occurrences, about 1.8 percent, which leaves the density
        // checks passing and the score at 8.
        p.Title.clear();
        TPageAnalysis a(Serve("/page", p.Html()), kPhrase);
        RunAll(a);
        EXPECT_TRUE(a.Info().Title.Text.isEmpty());
        EXPECT_EQ(a.Info().TitleWordCount, 0);
        TPageScore s;
        a.GetScore(s);
        ExpectLines(s, {true, false, true, true, true, true, true, true, true});
        EXPECT_EQ(s.Score, 8);
        EXPECT_NEAR(s.Percentage, 800.0 / 9.0, 1e-9);
    }
    {
        SCOPED_TRACE("a title of eleven words");
        PageSpec p = GoodPage();
        // Two phrase words and nine letters make eleven words. The phrase is still in the title,
        // so only the length check changes.
        p.Title = QStringLiteral("blue widgets a b c d e f g h i");
        ExpectLines(Analyse(p), {true, true, false, true, true, true, true, true, true});
    }
    {
        SCOPED_TRACE("425 words are not enough, 426 are");
        PageSpec p = GoodPage();
        // Title and heading add 5 words to the 420 of the body, and 2 occurrences to its 6. At 8 /
        // 425, about 1.9 percent, the density stays inside its limits and the word count is the
        // only thing tested.
        p.Body = Repeat(kPhrase, 6) + Filler(408); // 425 words, density 8/425
        EXPECT_FALSE(Analyse(p).EnoughWords);
        // One more word gives 426, the smallest count that passes.
        p.Body += QStringLiteral("extra");
        EXPECT_TRUE(Analyse(p).EnoughWords);
    }
    {
        SCOPED_TRACE("the phrase only after the first fifty words");
        PageSpec p = GoodPage();
        p.Title = QStringLiteral("shop");
        p.H1 = QStringLiteral("welcome");
        // Title and heading take the first two places, so the first fifty words end inside the 60
        // filler words. The body's 508 words bring the page to 510, and 10 / 510 is just under 2
        // percent, so the density still passes. Three checks fail: 9 - 3 = 6.
        p.Body = Filler(60) + Repeat(kPhrase, 10) + Filler(428, 60);
        const TPageScore s = Analyse(p);
        ExpectLines(s, {false, false, true, true, true, true, true, true, false});
        EXPECT_EQ(s.Score, 6);
    }
}

TEST_F(PageAnalysis, DensityBoundaries)
{
    // Each body has 500 words, and the density counts occurrences of the phrase, not its words: 5
    // / 500 is 1 percent although ten words belong to it. The minimum is exclusive, so 1 fails and
    // 6 / 500 = 1.2 passes. The maximum is inclusive, so 20 / 500 = 4 passes and 21 / 500 = 4.2
    // fails. The single word reaches 50 / 500 = 10 and passes all the same.
    const struct {
        const char* name;
        QString phrase;
        QStringList body;
        bool aboveMin, ok;
    } cases[] = {
        {"exactly 1 fails the minimum", kPhrase, Repeat(kPhrase, 5) + Filler(490), false, true},
        {"just above 1", kPhrase, Repeat(kPhrase, 6) + Filler(488), true, true},
        {"exactly 4 passes", kPhrase, Repeat(kPhrase, 20) + Filler(460), true, true},
        {"above 4 fails", kPhrase, Repeat(kPhrase, 21) + Filler(458), true, false},
        {"a one-word phrase passes at any density", QStringLiteral("widgets"), Repeat(QStringLiteral("widgets"), 50) + Filler(450), true, true},
        {"no occurrence", kPhrase, Filler(500), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSpec p;
        p.Body = c.body;
        const TPageScore s = Analyse(p, c.phrase);
        EXPECT_EQ(s.DensityAboveMin, c.aboveMin);
        EXPECT_EQ(s.DensityOk, c.ok);
    }
}

TEST_F(PageAnalysis, ScoreIsComputedOnceAndStepsNotRunLeaveTheirChecksFailing)
{
    TPageAnalysis a(Serve("/page", GoodPage().Html()), kPhrase);
    // Only three steps run before the first GetScore. Title, headings and meta tags need the
    // source alone, so their checks pass, and DensityOk passes because no occurrence was counted.
    a.FetchPage();
    a.ReadTitleAndHeadings();
    a.ReadMetaTags();
    TPageScore s;
    a.GetScore(s);
    // The keyword-difficulty subset: no word text, so the word checks fail.
    ExpectLines(s, {false, true, true, false, false, true, true, true, true});
    EXPECT_EQ(s.Score, 6);
    // These steps supply text that the first GetScore lacked. The score stays 6 because the first
    // call fixed it, so a caller must run the steps it wants before asking for the score.
    a.ProcessPageText();
    a.ReadFirst50Words();
    TPageScore again;
    a.GetScore(again);
    EXPECT_EQ(again.Score, 6);
}

TEST_F(PageAnalysis, DetailsOfASavedPage)
{
    QString html = FixtureFile(QStringLiteral("analysis"), QStringLiteral("details.html"));
    // The server's host and port differ from run to run, so the saved page carries a placeholder
    // that is filled in before it is served.
    html.replace(QStringLiteral("%%host%%"), server.hostAndPort());
    TPageAnalysis a(Serve("/details.html", html), kPhrase);
    RunAll(a);
    const TPageInfo& info = a.Info();

    EXPECT_EQ(info.Url, server.url("/details.html"));
    // Title text goes through the same conversion as page text: lower case, with a line break at
    // the end.
    EXPECT_EQ(info.Title.Text, QStringLiteral("widget details\r\n"));
    EXPECT_EQ(info.TitleWordCount, 2);
    EXPECT_EQ(info.H1.Text, QStringList{"blue widgets"});
    EXPECT_EQ(info.H1.Highlighted, QStringList{"<b>blue widgets</b>"});
    EXPECT_EQ(info.H2.Text, QStringList{"why blue widgets"});
    EXPECT_EQ(info.H3.Text, QStringList{"contact us"});
    EXPECT_EQ(info.Emails, QStringLiteral("sales@example.org"));
    // The entries have a fixed order and are joined by a bare carriage return, with none after the
    // last.
    EXPECT_EQ(info.OtherMeta, QStringLiteral("Robots: index,follow\rRevisit-after: 7 days\rDistribution: global\r"
                                             "Refresh: 30\rLast-modified: 2026-01-01"));

    // Links are counted with repeats here, 4 + 2 = 6, while the list holds each address once with
    // its own count: /about.html appears twice, which leaves 5 entries. Addresses keep their case.
    EXPECT_EQ(info.InternalLinks, 4);
    EXPECT_EQ(info.ExternalLinks, 2);
    ASSERT_TRUE(info.Links);
    EXPECT_EQ(info.Links->Count(), 5);
    EXPECT_EQ(info.Links->GetItemCount(QStringLiteral("/about.html")), 2);
    EXPECT_EQ(info.Links->GetItemCount(QStringLiteral("https://www.Other.example/y")), 1);
    EXPECT_EQ(info.Links->GetItemCount(QStringLiteral("contact.php")), 1);
    // Anchors within the page and script links are left out of the list.
    EXPECT_FALSE(info.Links->FindItem(QStringLiteral("#top")));
    EXPECT_FALSE(info.Links->FindItem(QStringLiteral("javascript:void(0)")));

    EXPECT_FALSE(a.PageText().contains(QStringLiteral("scriptword")));
    EXPECT_FALSE(a.PageText().contains(QStringLiteral("stylistword")));
    ASSERT_TRUE(info.Words);
    EXPECT_EQ(info.Words->GetItemCount(QStringLiteral("blue")), 2);
    // A count of -1 means that the word is not in the list, as opposed to any real count.
    EXPECT_EQ(info.Words->GetItemCount(QStringLiteral("scriptword")), -1);

    EXPECT_EQ(info.IP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(info.PageRank, QStringLiteral("5"));
    EXPECT_EQ(info.TrafficRank, QStringLiteral("8765"));
    EXPECT_EQ(info.Response.Code, 200);
    EXPECT_EQ(QString::fromStdString(server.requestsTo("/details.html").front().header("User-Agent")),
              TPageAnalysis::FetchUserAgent);
}

TEST_F(PageAnalysis, MetaTagsAndTheirTextsKeepOnlyWordCharacters)
{
    // Mixes upper-case names, both kinds of quotes, a self-closing tag and http-equiv in place of
    // name, since the reader has to accept all of these.
    const QString html = QStringLiteral(
        "<html><head><META NAME='Keywords' CONTENT='Blue Widgets, cheap&amp;good'/>"
        "<meta http-equiv=\"description\" content=\"all about 'blue' widgets\"></head><body>x</body></html>");
    TPageAnalysis a(Serve("/meta", html), kPhrase);
    a.FetchPage();
    a.ReadMetaTags();
    // The comma and the entity each turn into one space. Unlike page text, meta text keeps runs of
    // spaces, so the comma and the blank after it leave two.
    EXPECT_EQ(a.Info().MetaKeywords.Text, QStringLiteral("blue widgets  cheap good"));
    EXPECT_EQ(a.Info().MetaKeywords.Highlighted, QStringLiteral("<b>blue widgets</b>  cheap good"));
    EXPECT_EQ(a.Info().MetaDescription.Text, QStringLiteral("all about blue widgets"));
    // The labels are written even when the page has none of these tags, so the number of entries
    // does not change.
    EXPECT_EQ(a.Info().OtherMeta, QStringLiteral("Robots: \rRevisit-after: \rDistribution: \rRefresh: \rLast-modified: "));
}

TEST_F(PageAnalysis, WordsStopBeingCountedPastTwentyThousandDistinct)
{
    PageSpec p;
    // The filler words run f0, f1, f2 and so on, all distinct, and f0 comes back as the very last
    // word to show whether the counting got that far.
    p.Body = Filler(30000) + QStringList{QStringLiteral("f0")};
    TPageAnalysis a(Serve("/big", p.Html()), kPhrase);
    // Given in upper case to show that ignored words match whatever their case.
    a.SetIgnoreWords({QStringLiteral("F5")});
    RunAll(a);
    EXPECT_EQ(a.Info().WordCount, 30001);
    // Counting goes on until the list has passed 20000, so it ends with 20001 entries. The words
    // f0 to f20001 are 20002, less the ignored f5. WordCount is found separately and has no such
    // limit.
    EXPECT_EQ(a.Info().Words->Count(), 20001);
    // The repeat at the end was never reached; the ignored word was never counted.
    EXPECT_EQ(a.Info().Words->GetItemCount(QStringLiteral("f0")), 1);
    EXPECT_EQ(a.Info().Words->GetItemCount(QStringLiteral("f5")), -1);
    EXPECT_EQ(a.Info().Words->GetItemCount(QStringLiteral("f20001")), 1);
    EXPECT_EQ(a.Info().Words->GetItemCount(QStringLiteral("f20002")), -1);
}

TEST_F(PageAnalysis, FirstFiftyWordsNeedFiftyWords)
{
    PageSpec p;
    // One word short of fifty leaves the text empty rather than giving the 49 words there are, so
    // the check for the phrase cannot pass on such a page.
    p.Body = Filler(49);
    TPageAnalysis a(Serve("/short", p.Html()), kPhrase);
    RunAll(a);
    EXPECT_TRUE(a.Info().First50.Text.isEmpty());

    p.Body = Repeat(kPhrase, 1) + Filler(60);
    TPageAnalysis b(Serve("/long", p.Html()), kPhrase);
    RunAll(b);
    EXPECT_TRUE(b.Info().First50.Text.startsWith(QStringLiteral("blue widgets f0 f1 ")));
    EXPECT_EQ(TPageAnalysis::WordCountOf(b.Info().First50.Text), 50);
    EXPECT_TRUE(b.Info().First50.ContainsPhrase());
}

TEST_F(PageAnalysis, AFailedFetchReadsAsThePageError)
{
    // One address refuses the connection and the other answers 404. Both have to look the same to
    // the steps that follow.
    for (const QString& address : {FixtureServer::closedPortUrl(QStringLiteral("/gone")), server.url("/missing")}) {
        SCOPED_TRACE(address.toStdString());
        TPageAnalysis a(address, kPhrase);
        RunAll(a);
        // The raw source holds the marker in upper case and Source() holds it lowered. The later
        // steps treat it as a page of one word, so they need no special case for a failed fetch.
        EXPECT_EQ(a.RawSource(), QStringLiteral("ERROR"));
        EXPECT_EQ(a.Source(), QStringLiteral("error"));
        EXPECT_EQ(a.PageText(), QStringLiteral("error\r\n"));
        EXPECT_EQ(a.Info().WordCount, 1);
        EXPECT_TRUE(a.Info().Title.Text.isEmpty());
        EXPECT_FALSE(a.Info().Response.ExceptionMessage.isEmpty());
    }
    TPageAnalysis a(FixtureServer::closedPortUrl(QStringLiteral("/gone")), kPhrase);
    a.FetchPage();
    // -1 stands for no HTTP answer at all; a server that did answer leaves its own status code.
    EXPECT_EQ(a.Info().Response.Code, -1);
    TPageAnalysis b(server.url("/missing"), kPhrase);
    b.FetchPage();
    EXPECT_EQ(b.Info().Response.Code, 404);
}

TEST_F(PageAnalysis, UnresolvedHostShowsDashesAndFailedLookupsShowZero)
{
    // Replaces the good answers of SetUp. An error status and a body that is not JSON both end as
    // "0", while the unknown host gives the dashes.
    server.route(ServicePaths::PageRank + "/search", Reply::statusOnly(500));
    server.route(ServicePaths::KeywordData + "/v5.4/json.php", Reply::text("error"));
    TPageAnalysis a(QStringLiteral("http://unresolved.example/"), kPhrase);
    a.ReadUrlInfo();
    EXPECT_EQ(a.Info().IP, QStringLiteral("----"));
    EXPECT_EQ(a.Info().PageRank, QStringLiteral("0"));
    EXPECT_EQ(a.Info().TrafficRank, QStringLiteral("0"));
}

TEST_F(PageAnalysis, BadPagesGiveTheirTextWithoutFailing)
{
    {
        SCOPED_TRACE("no markup at all");
        server.route("/plain", Reply::text("blue widgets in plain text, nothing else"));
        TPageAnalysis a(server.url("/plain"), kPhrase);
        RunAll(a);
        EXPECT_EQ(a.Info().WordCount, 7);
        EXPECT_EQ(a.Info().PhraseOccurrences, 1);
        EXPECT_EQ(a.Info().InternalLinks + a.Info().ExternalLinks, 0);
    }
    {
        SCOPED_TRACE("broken markup");
        TPageAnalysis a(Serve("/broken", FixtureFile(QStringLiteral("analysis"), QStringLiteral("broken.html"))), kPhrase);
        RunAll(a);
        EXPECT_EQ(a.Info().Title.Text, QStringLiteral("broken title\r\n"));
        EXPECT_TRUE(a.Info().H1.Text.isEmpty());
        // From an unclosed "<" on, the text stays.
        EXPECT_TRUE(a.PageText().contains(QStringLiteral("text more text a href dangling.html")));
        EXPECT_EQ(a.Info().Links->Count(), 0);
    }
    {
        SCOPED_TRACE("bytes that are not UTF-8");
        // None of these bytes is valid UTF-8 in this place. They become spaces in the word text,
        // and the runs collapse, so the phrase after them is still found.
        server.route("/latin", Reply::bytes(std::string("<p>caf\xe9 \xff\xfe blue widgets</p>"), "text/html"));
        TPageAnalysis a(server.url("/latin"), kPhrase);
        RunAll(a);
        EXPECT_EQ(a.PageText(), QStringLiteral("caf blue widgets\r\n"));
        EXPECT_EQ(a.Info().PhraseOccurrences, 1);
    }
    {
        SCOPED_TRACE("an empty page");
        // A successful answer without a body reads just like a failed fetch.
        server.route("/empty", Reply::html(""));
        TPageAnalysis a(server.url("/empty"), kPhrase);
        RunAll(a);
        EXPECT_EQ(a.Source(), QStringLiteral("error"));
    }
    {
        SCOPED_TRACE("a page beyond the client's size limit");
        // A body over the limit is not cut to size: the page as a whole reads as an error, hence
        // the single word.
        server.route("/huge", Reply::download(TWebStuff::MaxBodyBytes + 1024, 256 * 1024, 0, "text/html"));
        TPageAnalysis a(server.url("/huge"), kPhrase);
        RunAll(a);
        EXPECT_EQ(a.Source(), QStringLiteral("error"));
        EXPECT_EQ(a.Info().WordCount, 1);
    }
    {
        SCOPED_TRACE("a large page within the limit");
        PageSpec p;
        // Three distinct words repeated 100000 times stay far below the limit on distinct words,
        // so each of them is counted to the end.
        p.Body = Repeat(QStringLiteral("lorem ipsum dolor"), 100000);
        TPageAnalysis a(Serve("/large", p.Html()), kPhrase);
        RunAll(a);
        EXPECT_EQ(a.Info().WordCount, 300000);
        EXPECT_EQ(a.Info().Words->Count(), 3);
        EXPECT_EQ(a.Info().Words->GetItemCount(QStringLiteral("dolor")), 100000);
    }
}

TEST_F(PageAnalysis, QuotationMarkInTheAddressIsSentEncoded)
{
    // The quotation mark U+2019 is the bytes E2 80 99 in UTF-8. The page is served under the
    // percent-encoded path, so it is found only if the address is sent encoded.
    server.serveText("/it%e2%80%99s", "<p>found</p>");
    TPageAnalysis a(server.url(QStringLiteral("/it\u2019s")), kPhrase);
    a.FetchPage();
    EXPECT_EQ(a.Source(), QStringLiteral("<p>found</p>"));
}

TEST_F(PageAnalysis, ThreadRunsEveryStepAndReportsOnTheMainThread)
{
    const QString address = Serve("/page", GoodPage().Html());
    TPageAnalysisThread thread(address, kPhrase);
    thread.SetIgnoreWords({QStringLiteral("f1")});
    bool ended = false;
    // The application object as context makes Qt run the lambda in the main thread, so the flag
    // needs no lock. The connection is made before Start, so a quick end cannot be missed.
    QObject::connect(&thread, &TPageAnalysisThread::finished, QCoreApplication::instance(), [&] { ended = true; });
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    EXPECT_TRUE(thread.Failure().isEmpty());
    EXPECT_EQ(thread.PagePhrase(), kPhrase);
    EXPECT_EQ(thread.Analysis().Info().WordCount, 500);
    EXPECT_EQ(thread.Analysis().Info().Words->GetItemCount(QStringLiteral("f1")), -1);
    EXPECT_EQ(thread.Analysis().Info().PageRank, QStringLiteral("5"));
    TPageScore s;
    thread.Analysis().GetScore(s);
    EXPECT_EQ(s.Score, 9);
}

// A step that throws after the page was fetched (as running out of memory
// on a huge page would).
class FailingStepThread final : public TPageAnalysisThread
{
public:
    using TPageAnalysisThread::TPageAnalysisThread;

protected:
    void RunSteps() override
    {
        // Fetching first lets the test tell the results of the steps before the exception from
        // those of the steps that never ran.
        Analysis().FetchPage();
        throw std::runtime_error("no room for the word list");
    }
};

TEST_F(PageAnalysis, AStepThatThrowsEndsTheThreadWithItsReasonReportedAndLogged)
{
    InitDataFolders();
    // Removes what earlier runs logged, so the entry found at the end must come from this thread.
    QFile::remove(ProgramLog::LogFilePath());
    const QString address = Serve("/page", GoodPage().Html());
    FailingStepThread thread(address, kPhrase);
    QStringList events;
    QObject::connect(&thread, &TPageAnalysisThread::taskFailed, QCoreApplication::instance(),
                     [&](const QString& reason) { events << QStringLiteral("failed: ") + reason; });
    QObject::connect(&thread, &TPageAnalysisThread::finished, QCoreApplication::instance(),
                     [&] { events << QStringLiteral("finished"); });
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return events.contains(QStringLiteral("finished")); }));
    const QString reason = QStringLiteral("no room for the word list");
    // The reason has to arrive before the end is reported, so a listener on finished can already
    // rely on it. Comparing the whole list also shows that each signal came once.
    EXPECT_EQ(events, (QStringList{QStringLiteral("failed: ") + reason, QStringLiteral("finished")}));
    EXPECT_EQ(thread.Failure(), reason);
    EXPECT_FALSE(thread.Analysis().Source().isEmpty()) << "the steps before the failure ran";
    EXPECT_EQ(thread.Analysis().Info().WordCount, 0) << "no step after the failure ran";

    QFile file(ProgramLog::LogFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("[TPageAnalysisThread] ") + address + QStringLiteral(": ") + reason))
        << logged.toStdString();
}

TEST_F(PageAnalysis, StoppingTheThreadEndsTheFetchAndSkipsTheRest)
{
    // The page never ends while the server runs (no read time-out ends it):
    // only the stop ends the thread within the hang guard.
    server.route("/hang", Reply::endless());
    auto thread = std::make_unique<TPageAnalysisThread>(server.url("/hang"), kPhrase);
    thread->Start();
    // Waits until the request has reached the server; a stop before that would not show that a
    // running fetch is cut short.
    ASSERT_TRUE(server.waitForInFlight(1));
    thread->Terminate();
    const bool finished = WaitUntil([&] { return thread->IsFinished(); });
    if (!finished)
        server.stop(); // so that the thread ends before what it reads goes
    ASSERT_TRUE(finished) << "the stop did not cut the fetch short";
    thread.reset();
    // ReadUrlInfo comes after the fetch, so a rank request here would mean that the steps went on
    // after the stop.
    EXPECT_EQ(server.requestCount(ServicePaths::PageRank + "/search"), 0);
    EXPECT_EQ(server.requestCount(ServicePaths::KeywordData + "/unixtime.php"), 0);
}

TEST_F(PageAnalysis, DestroyingARunningThreadStopsAndWaitsForIt)
{
    server.route("/hang", Reply::endless());
    auto thread = std::make_unique<TPageAnalysisThread>(server.url("/hang"), kPhrase);
    thread->Start();
    ASSERT_TRUE(server.waitForInFlight(1));
    // Destruction has to stop the thread without a call to Terminate. The second function stops
    // the server, which ends the endless page and so lets a stuck fetch go.
    ASSERT_TRUE(HangGuard::EndsInTime([&] { thread.reset(); }, [this] { server.stop(); }))
        << "destroying the thread did not cut its fetch short";
}
