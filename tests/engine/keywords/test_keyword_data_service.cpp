// The framing every keyword-data service call shares: the time request, the
// data request's parameters, what counts as a refused call, and how the
// keyword/figure pairs of an answer are read.

#include "KeywordServiceTestSupport.h"

#include "net/TWebStuff.h"

#include <limits>

using namespace KeywordDataService;

TEST_F(KeywordServiceFixture, CallAsksForTheTimeThenSendsTokenTimeAndModuleEncoded)
{
    Answer(ServiceAnswer({{"seo", "10"}}));
    TWebStuff http;
    http.SetUserAgent(QStringLiteral("agent/1"));
    const QString answer = Call(http, SuggestionModule(QStringLiteral("c++ & seo"), 205)).Body();
    EXPECT_EQ(answer.toStdString(), ServiceAnswer({{"seo", "10"}}));

    // The call runs on this thread and needs the time for the data request,
    // so the time request always comes first.
    const auto all = server.requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].path, kTimePath);
    EXPECT_EQ(all[1].path, kDataPath);
    const RecordedRequest& data = all[1];
    EXPECT_EQ(data.header("User-Agent"), "agent/1");
    EXPECT_EQ(data.param("auth_token"), kTestToken);
    EXPECT_EQ(data.param("time"), "1700000000");
    EXPECT_EQ(data.param("module"), "KeywordServer");
    EXPECT_EQ(data.param("type"), "suggestion_counts");
    EXPECT_EQ(data.param("keyword"), "c++ & seo");
    EXPECT_EQ(data.param("limit"), "205");
    EXPECT_EQ(data.query.rfind("auth_token=", 0), 0u) << data.query;
}

TEST_F(KeywordServiceFixture, ModulePartsOfTheThreeCallers)
{
    EXPECT_EQ(SuggestionModule(QStringLiteral("seo tools"), 7),
              QStringLiteral("&module=KeywordServer&type=suggestion_counts&keyword=seo%20tools&limit=7"));
    const QString batch = CountsBatchItem(QStringLiteral("a&b")) + CountsBatchItem(QStringLiteral("c"));
    EXPECT_EQ(batch, QStringLiteral("&keywords[]=a%26b&keywords[]=c"));
    EXPECT_EQ(CountsModule(batch),
              QStringLiteral("&module=KeywordServer&type=counts&keywords=&keywords[]=a%26b&keywords[]=c"));
    EXPECT_EQ(TrafficRankModule(QStringLiteral("www.example.com")),
              QStringLiteral("&module=TrafficRank&url=www.example.com"));
    // A host can carry nothing that reaches another parameter.
    EXPECT_EQ(TrafficRankModule(QStringLiteral("a.com&module=x")),
              QStringLiteral("&module=TrafficRank&url=a.com%26module%3Dx"));
}

TEST_F(KeywordServiceFixture, TheTokenIsASettingWithItsBuiltInDefault)
{
    ServiceAddresses::clearOverrides();
    EXPECT_EQ(ServiceAddresses::get(KeywordDataAddresses::AccessToken), QStringLiteral("kelpymorndukz58367295"));
    EXPECT_TRUE(ServiceAddresses::get(KeywordDataAddresses::BaseAddress).startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(DataAddress(QStringLiteral("12"), QString())
                    .contains(QStringLiteral("auth_token=kelpymorndukz58367295&time=12")));
}

TEST_F(KeywordServiceFixture, ATimeAnswerThatIsNotDigitsFailsTheCallWithoutTheDataRequest)
{
    const std::vector<Reply> times{Reply::statusOnly(500), Reply::text("not a time"),         Reply::text("17000.5"),
                                   Reply::text("-1"),      Reply::text(std::string(40, '9')), Reply::text("")};
    Answer(ServiceAnswer({{"seo", "10"}}));
    for (const Reply& reply : times) {
        server.clearRecord();
        server.route(kTimePath, reply);
        TWebStuff http;
        const TWebReply answer = Call(http, SuggestionModule(QStringLiteral("seo"), 5));
        EXPECT_FALSE(answer.Ok()) << reply.body;
        EXPECT_FALSE(answer.Failure().isEmpty()) << reply.body;
        EXPECT_EQ(server.requestCount(kDataPath), 0) << reply.body;
    }
    EXPECT_TRUE(IsValidTimeText(QStringLiteral("0")));
    EXPECT_FALSE(IsValidTimeText(QStringLiteral("ERROR")));
}

TEST_F(KeywordServiceFixture, TheTokenNeverReachesTheActivityLog)
{
    // The data request is redirected once, so the log writes an address.
    server.route(kDataPath, [this](const RecordedRequest& r) {
        return Reply::redirect(server.urlStd("/kd/v5.4/moved.php?" + r.query));
    });
    server.serveText("/kd/v5.4/moved.php", ServiceAnswer({{"seo", "1"}}), "text/plain");
    TWebStuff http;
    http.SetLogActivity(true);
    EXPECT_EQ(Call(http, CountsModule(CountsBatchItem(QStringLiteral("seo")))).Body().toStdString(),
              ServiceAnswer({{"seo", "1"}}));
    ASSERT_EQ(server.requestCount("/kd/v5.4/moved.php"), 1);
    const QString log = http.Log().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Redirect::"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String(kTestToken))) << log.toStdString();
}

TEST_F(KeywordServiceFixture, AnUnreachableServiceFailsTheCall)
{
    ServiceAddresses::setOverride(KeywordDataAddresses::BaseAddress.key,
                                  FixtureServer::closedPortUrl(QStringLiteral("/kd")));
    TWebStuff http;
    const TWebReply answer = Call(http, SuggestionModule(QStringLiteral("seo"), 5));
    EXPECT_FALSE(answer.Ok());
    EXPECT_EQ(answer.Failure(), QStringLiteral("could not connect"));
}

TEST(KeywordDataAnswers, FailedAnswersAreExactlyFalseOrError)
{
    EXPECT_TRUE(IsFailedAnswer(QStringLiteral("false")));
    EXPECT_TRUE(IsFailedAnswer(QStringLiteral("error")));
    EXPECT_FALSE(IsFailedAnswer(QStringLiteral("false ")));
    EXPECT_FALSE(IsFailedAnswer(QStringLiteral("")));
    EXPECT_FALSE(IsFailedAnswer(QStringLiteral("{\"error\":1}")));
}

TEST(KeywordDataAnswers, PairsAreReadInOrderWithFiguresOrFalse)
{
    const QString answer = QString::fromStdString(
        ServiceAnswer({{"seo", "5400"}, {"seo tools", "false"}, {"seo", "12"}, {"bad", "null"}, {"last", "7"}}));
    const TKeywordDataPairs pairs = ReadPairs(answer);
    QStringList read;
    for (const TKeywordDataPair& p : pairs)
        read << p.Keyword + u'=' + p.Figure;
    // A figure that is no count stays with its own keyword: the pair ends
    // where the next one starts.
    EXPECT_EQ(read, (QStringList{"seo=5400", "seo tools=false", "seo=12", "bad=null", "last=7"}));
    EXPECT_TRUE(ReadPairs(QString()).isEmpty());
    EXPECT_TRUE(ReadPairs(QStringLiteral("{\"seo\":12}")).isEmpty()) << "quotes must be escaped";
    EXPECT_EQ(ReadPairs(QStringLiteral("\\\"multi\nline\\\":3")).value(0).Keyword, QStringLiteral("multi\nline"));
    // A comma that ends the pair (before the next pair, a closing brace or
    // bracket, or the end) is no part of the figure; one within it is.
    const struct
    {
        const char* answer;
        const char* figure;
    } ends[] = {{R"(\"a\":5,})", "5"},
                {R"(\"a\":5,])", "5"},
                {R"(\"a\":5,)", "5"},
                {R"(\"a\":12,000,})", "12,000"},
                {R"(\"a\":12,000,\"b\":1})", "12,000"}};
    for (const auto& e : ends)
        EXPECT_EQ(ReadPairs(QString::fromLatin1(e.answer)).value(0).Figure, QString::fromLatin1(e.figure)) << e.answer;
}

TEST(KeywordDataAnswers, FigureValues)
{
    // No value: no figure, which the window shows as such rather than as a measured 0.
    const std::optional<qint64> none;
    const struct
    {
        const char* figure;
        std::optional<qint64> value;
    } cases[] = {
        {"0", 0},
        {"213", 213},
        {"false", none},
        {"", none},
        {"12a", none},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", none},
        {"99999999999999999999999999999999999999", none},
        {"000000000000000000000000000042", 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FigureValue(QString::fromLatin1(c.figure)), c.value) << c.figure;
}
