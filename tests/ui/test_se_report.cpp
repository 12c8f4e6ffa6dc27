// The project report page: the settings dialog's rules, the report's
// templates and nesting, the graph with its gaps, printing and saving.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FakeClock.h"
#include "FixtureServer.h"
#include "test_se_report_support.h"

#include "base/DialogFolders.h"
#include "base/PrintSupport.h"
#include "base/TBrowserView.h"
#include "engines/EngineAddresses.h"
#include "model/ProjectDateText.h"
#include "seproject/SEGraph.h"
#include "seproject/SEReportBuilder.h"
#include "storage/TDBClass.h"
#include "storage/TdbProject.h"
#include "util/ServiceAddresses.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QValueAxis>

#include <atomic>

namespace {

// QVERIFY leaves only this helper when the open fails, so the test itself would run on; that is
// why each call in this document goes through QV_CHECKED. Opening with WriteOnly empties a file
// that is already there.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The stock templates back in the reports folder, as a user restores them:
// se_main.html removed, then all five written again.
bool RestoreStockTemplates()
{
    // The removal has to come first: InstallTemplates leaves existing templates alone as long as
    // se_main.html is in the folder, so without this step an edited template would survive.
    QFile::remove(ReportsFolder() + QStringLiteral("se_main.html"));
    return SEReportBuilder::InstallTemplates(ReportsFolder());
}

using Segments = QList<QList<QPair<int, int>>>; // per line piece: (check number, rank)

// Check 0 falls on 1 March 2024, check 3 on 4 March, each at 13:05:09. The times are a whole day
// apart, so equal numbers give equal times and a larger number is a later check.
QDateTime checkTime(int n)
{
    return QDateTime(QDate(2024, 3, 1 + n), QTime(13, 5, 9));
}

// The shop of the generate tests: the site climbs for "shoes", "boots" is
// found at 2 and lost at the third check; one check in between fails
// whole (the engine answers 500 to every search) and stores nothing.
struct Shop
{
    // The order of the members matters. They are built from the top down and destroyed from the
    // bottom up, so the host goes first, then the server, and only then the two atomics that the
    // server's answers read.
    FakeClock clock;
    // Read by the server's threads: they outlive none of its requests.
    std::atomic<int> run = 0;
    // Looked at only while run is 1. A test that wants three good checks clears it before calling
    // RunChecks.
    std::atomic<bool> failSecondCheck = true;
    FixtureServer server;
    SEPagesHost host;
    int id = 0;
    // Filled by RunChecks with the start of each check, so the index is the value run had. The
    // check that fails is in the list too, at index 1, which lets a test name the label that must
    // be absent.
    QList<QDateTime> checkTimes;

    Shop()
    {
        clock.setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        // The override has to stand before the first check, or the search for the Google engine
        // would go to the real host instead of the fixture server.
        ServiceAddresses::setOverride(EngineAddresses::GoogleHost.key, server.baseUrl());
        // Called on the server's threads for each request, while the test's thread moves run on.
        // The lambda keeps a pointer to this Shop, so a Shop must stay where it was built.
        server.setFallback([this](const RecordedRequest& r) {
            if (run == 1 && failSecondCheck)
                return Reply::statusOnly(500);
            std::vector<std::string> urls{"http://rival.com/", "http://other.com/", "http://more.com/",
                                          "http://x.com/"};
            // "shoes" gets 4, 3 and 2 for runs 0, 1 and 2; any other keyword gets 2, 2 and 0,
            // where 0 means that the site is left out. With the failed check in between, the
            // stored ranks are 4 and 2 for "shoes" and a single 2 for "boots".
            const int rank = r.param("q") == "shoes" ? 4 - run : (run == 2 ? 0 : 2);
            // Rank r goes in at index r - 1, so rank 4 lands behind three of the four filler
            // addresses. As no rank here is 1, rival.com stays first. The raw <b> in the address
            // is there for the report test, which expects it escaped.
            if (rank > 0)
                urls.insert(urls.begin() + (rank - 1), "http://www.mysite.com/<b>" + r.param("q"));
            return Reply::html(SEResultPage(urls));
        });
        id = MakeSEProject(QStringLiteral("Shop"), QStringLiteral("www.mysite.com"), {seGoogle},
                           {QStringLiteral("shoes"), QStringLiteral("boots")}, {QStringLiteral("rival.com")});
        // The project was just written to storage, so the list is read again before ClickLoad is
        // asked for its id.
        host.nav->LoadProjectList();
        ClickLoad(host, id);
    }
    // The overrides are shared by the whole process. Left in place, they would send the next
    // test's searches to a server that no longer runs.
    ~Shop() { ServiceAddresses::clearOverrides(); }

    // "Generate Graph" clicked with these keywords chosen in its dialog.
    void MakeGraph(DialogRecorder& rec, const QStringList& keywords)
    {
        host.window.show();
        // The answer is handed over before the click, because the click itself opens the settings
        // dialog and the code after it runs only once the dialog is done.
        rec.answerWith(ChooseInSettings(keywords));
        QV_TRY_VERIFY(Child<QPushButton>(host.report, "bGraph")->isEnabled());
        QTest::mouseClick(Child<QPushButton>(host.report, "bGraph"), Qt::LeftButton);
    }

    // The report made by the button of "Print & Save", with both keywords and both sites chosen.
    void MakeReport(DialogRecorder& rec)
    {
        rec.answerWith(ChooseInSettings({QStringLiteral("shoes"), QStringLiteral("boots")},
                                        {QStringLiteral("www.mysite.com"), QStringLiteral("rival.com")}));
        // isVisibleTo asks whether the button would be seen if the window were shown, so the wait
        // does not depend on the window being on screen. The button appears only with a project
        // loaded.
        QV_TRY_VERIFY(Child<QToolButton>(host.report, "btnOptions")->isVisibleTo(&host.window));
        Child<QToolButton>(host.report, "btnOptions")->click();
    }

    // Three checks, `apart` seconds from one start to the next.
    bool RunChecks(qint64 apart = 24 * 3600)
    {
        // The loop counts with the member, not a local variable, because the server's answer reads
        // it to know which check is running. An early return leaves it at the check that went
        // wrong.
        for (run = 0; run < 3; ++run) {
            const QDateTime start = clock.currentDateTime();
            checkTimes.append(start);
            // False here means that the check could not be run. A check in which the engine
            // answers 500 still counts as run, as the tests that keep failSecondCheck set rely on.
            if (!RunCheck(host))
                return false;
            // Counted from the saved start and not from the clock's present value, so the starts
            // are exactly `apart` seconds from each other. With 120 they are 09:00, 09:02 and
            // 09:04; with the default they are the same hour on three days.
            clock.setNow(start.addSecs(apart));
        }
        return true;
    }
};

} // namespace

// Each slot builds its own host or Shop, and a slot ending in _data supplies the rows for the one
// of the same name. The reports folder and the report file are shared places on disk, so a test
// that edits templates or expects no report prepares both itself.
class TestSEReport : public QObject
{
    Q_OBJECT

private slots:
    void settingsDialogRules_data()
    {
        QTest::addColumn<bool>("graph");
        // The three numbers say how many entries to choose from the front of each list, and an
        // empty error text means that OK must accept. The texts are compared whole, so a changed
        // word in the dialog has to be changed here too.
        QTest::addColumn<int>("keywords");
        QTest::addColumn<int>("sites");
        QTest::addColumn<int>("engines");
        QTest::addColumn<bool>("top20");
        QTest::addColumn<QString>("error");
        const QString oneDimension = QStringLiteral(
            "For this report, you can only select more then 1 keyword OR more then 1 website OR more then 1 search "
            "engine.");
        QTest::newRow("graph: 1 kw, 2 domains, 1 engine") << true << 1 << 2 << 1 << false << "";
        QTest::newRow("graph: 2 kw, 2 domains") << true << 2 << 2 << 1 << false << oneDimension;
        QTest::newRow("graph: 2 engines, 2 domains") << true << 1 << 2 << 2 << false << oneDimension;
        // Top 20 stands for many keywords by itself. One site and one engine are therefore still a
        // single varying dimension, while the second engine in the next row makes it two and is
        // refused, though only one keyword is selected.
        QTest::newRow("graph: top 20, 1 domain, 1 engine") << true << 1 << 1 << 1 << true << "";
        QTest::newRow("graph: top 20, 2 engines") << true << 1 << 1 << 2 << true << oneDimension;
        QTest::newRow("report: 2 kw, 2 domains, 2 engines") << false << 2 << 2 << 2 << false << "";
        // One more than the limit of 20, which makes this the smallest selection that must be
        // refused.
        QTest::newRow("report: 21 keywords")
            << false << 21 << 1 << 1 << false << "You can only select maximum of 20 keywords.";
        QTest::newRow("report: no engine")
            << false << 1 << 1 << 0 << false << "You need to select at least one Website, Keyword and Search Engine";
    }
    void settingsDialogRules()
    {
        QFETCH(bool, graph);
        QFETCH(int, keywords);
        QFETCH(int, sites);
        QFETCH(int, engines);
        QFETCH(bool, top20);
        QFETCH(QString, error);
        TdbSEProjects catalog;
        QStringList words;
        // Makes kw00 to kw20, 21 words, enough for the row above the limit. The leading zero keeps
        // sorting by text the same as sorting by number.
        for (int i = 0; i < 21; ++i)
            words << QStringLiteral("kw%1").arg(i, 2, 10, QLatin1Char('0'));
        TSearchEngineProject project(MakeSEProject(QStringLiteral("R"), QStringLiteral("www.mysite.com"),
                                                   {seGoogle, seMsnLive}, words, {QStringLiteral("rival.com")}));
        // The dialog is never shown or executed. Its buttons are clicked directly, and the outcome
        // is read from result() and from the public fields.
        TdSearchEngineReportSettings d(project);
        auto* sitesList = Child<QListWidget>(&d, "lbWebsites");
        auto* keywordList = Child<QListWidget>(&d, "lbKeywords");
        // Opens with the project's own domain, the first engine and the first keyword chosen.
        QCOMPARE(sitesList->selectedItems().size(), 1);
        QCOMPARE(sitesList->selectedItems().value(0)->text(), QStringLiteral("www.mysite.com"));
        QCOMPARE(keywordList->selectedItems().size(), 1);
        // Set after the dialog is built and before OK is clicked. The same selection of two
        // keywords and two domains is refused with it and accepted without it.
        d.GraphMode = graph;
        SelectTexts(keywordList, words.mid(0, keywords));
        SelectTexts(sitesList,
                    QStringList{QStringLiteral("www.mysite.com"), QStringLiteral("rival.com")}.mid(0, sites));
        // For the row with no engine this passes an empty list, which must also clear the engine
        // the dialog opened with; otherwise the error for a missing choice would not appear.
        SelectTexts(Child<QListWidget>(&d, "lbSearchEngines"),
                    QStringList{QStringLiteral("Google"), QStringLiteral("MSN Live")}.mid(0, engines));
        if (top20)
            Child<QCheckBox>(&d, "cbTop20")->click();
        QCOMPARE(keywordList->isEnabled(), !top20);
        QCOMPARE(d.UseTop20(), top20);
        // Created only now, so the messages counted below come from OK alone.
        DialogRecorder rec;
        Child<QPushButton>(&d, "btnOK")->click();
        if (error.isEmpty()) {
            QCOMPARE(rec.shown.size(), 0);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            // Also holds for the top 20 row: the disabled keyword list keeps its one chosen
            // keyword, and that is what the dialog hands on.
            QCOMPARE(d.SelectedKeywords.size(), keywords);
        } else {
            QCOMPARE(rec.texts(), QStringList{error});
            QCOMPARE(rec.captions(), QStringList{QStringLiteral("Oops. Just need to change something...")});
        }
    }

    void reportNestsTheTemplates()
    {
        QTemporaryDir dir;
        // Each template is cut down to a few marks with a different bracket per level, so the
        // expected text shows at once which block sits inside which and where each value went.
        QV_CHECKED(writeFile(dir.filePath("se_main.html"), "<M>"));
        QV_CHECKED(writeFile(dir.filePath("se_keyword.html"), "[K:%%KEYWORD%%{%%searchengines%%}]"));
        QV_CHECKED(writeFile(dir.filePath("se_searchengine.html"), "(E:%%searchengine%%{%%domains%%})"));
        QV_CHECKED(writeFile(dir.filePath("se_domain.html"), "<D:%%domain%%{%%pages%%}>"));
        QV_CHECKED(writeFile(dir.filePath("se_page.html"), "P:%%page%%|%%bestrank%%|%%rank%%;"));
        TSEReport report;
        TKeywordRanking k{QStringLiteral("a<b"), {}};
        TSearchEngineRanking google{QStringLiteral("Google"), {}};
        // The first number of a page comes out as bestrank and the second as rank, so {1, 2}
        // prints as |1|2. The address contains %%rank%% on purpose: a value that was filled in
        // must not be searched for placeholders again, and its & and quotes must be escaped.
        google.Domains.append({QStringLiteral("www.mysite.com"),
                               {{1, 2, QStringLiteral("www.mysite.com/?x=%%rank%%&y=\"1\"")},
                                {4, 0, QStringLiteral("www.mysite.com/b")}}});
        // The empty levels differ. A domain without pages gets the NoResultsRow text, while an
        // engine without domains and a keyword without engines are still printed, with nothing
        // between their braces.
        google.Domains.append({QStringLiteral("rival.com"), {}});
        k.SearchEngines.append(google);
        k.SearchEngines.append({QStringLiteral("MSN Live"), {}});
        report.append(k);
        report.append({QStringLiteral("second"), {}});
        const QString html = SEReportBuilder::Build(report, dir.path());
        // The spacer paragraph before each keyword and the closing spacer, body and html tags are
        // in none of the templates above; the builder adds them. The main template therefore has
        // to leave its body open.
        QCOMPARE(
            html,
            QStringLiteral(
                "<M><p> &nbsp; </p>[K:a&lt;b{(E:Google{<D:www.mysite.com{P:www.mysite.com/?x=%%rank%%&amp;y=&quot;1&quot;|1|2;"
                "P:www.mysite.com/b|4|0;}><D:rival.com{")
                + SEReportBuilder::NoResultsRow
                + QStringLiteral("}>})(E:MSN Live{})}]<p> &nbsp; </p>[K:second{}]<p> &nbsp; </p></body></html>"));
        // With one template gone the builder returns an empty string, not a partial report, and
        // gives the file's name through the third argument.
        QFile::remove(dir.filePath("se_page.html"));
        QString missing;
        QVERIFY(SEReportBuilder::Build(report, dir.path(), &missing).isEmpty());
        QCOMPARE(missing, QStringLiteral("se_page.html"));
    }

    void templatesComeBackWithTheMainOne()
    {
        QTemporaryDir dir;
        QVERIFY(SEReportBuilder::InstallTemplates(dir.path()));
        for (const QString& name : SEReportBuilder::TemplateFiles)
            QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY(ReadAll(dir.filePath("se_main.html")).contains("#6e992e"));
        QVERIFY(ReadAll(dir.filePath("se_page.html")).contains("%%bestrank%%"));
        // While se_main.html is present, a second install must keep what the user wrote in the
        // other files.
        QV_CHECKED(writeFile(dir.filePath("se_page.html"), "edited %%page%%"));
        QVERIFY(SEReportBuilder::InstallTemplates(dir.path()));
        QCOMPARE(ReadAll(dir.filePath("se_page.html")), QByteArray("edited %%page%%"));
        // This file is the marker: once it is missing, the next install writes the whole set again
        // and replaces the edited se_page.html as well.
        QFile::remove(dir.filePath("se_main.html"));
        QVERIFY(SEReportBuilder::InstallTemplates(dir.path()));
        QVERIFY(ReadAll(dir.filePath("se_page.html")).contains("%%bestrank%%"));
    }

    // Newest check first, as the graph query lists them. A point's x is its
    // check's place on the check axis, which lists only the checks with data.
    void graphPoints_data()
    {
        // The ranks run from the newest check to the oldest, while emptyChecks and axisChecks hold
        // check numbers counted from the oldest. In {3, 0, 2, 1} check 3 has rank 3 and check 0
        // has rank 1. Rank 0 means not found, and -1 stands for no stored row.
        QTest::addColumn<QList<int>>("ranks");
        QTest::addColumn<QList<int>>("emptyChecks");
        QTest::addColumn<QList<int>>("axisChecks");
        QTest::addColumn<Segments>("segments");
        // Check 2 keeps its place on the axis but has no rank, so the line ends at place 1 and a
        // new piece starts at place 3.
        QTest::newRow("not found is a gap")
            << QList<int>{3, 0, 2, 1} << QList<int>{} << QList<int>{0, 1, 2, 3} << Segments{{{0, 1}, {1, 2}}, {{3, 3}}};
        // Check 2 is off the axis, so check 3 moves up to place 2 and the line runs on without a
        // break. The first number of each expected pair is this place, not the check's number.
        QTest::newRow("no row is no point")
            << QList<int>{3, -1, 2, 1} << QList<int>{} << QList<int>{0, 1, 3} << Segments{{{0, 1}, {1, 2}, {2, 3}}};
        QTest::newRow("a check that stored nothing is no point")
            << QList<int>{3, 0, 2, 1} << QList<int>{2} << QList<int>{0, 1, 3} << Segments{{{0, 1}, {1, 2}, {2, 3}}};
        // Check 2 is dropped because it stored nothing, but check 1 really was a miss and keeps
        // place 1. The pieces are thus one point at place 0 and one at place 2.
        QTest::newRow("an empty check beside a gap")
            << QList<int>{3, 0, 0, 1} << QList<int>{2} << QList<int>{0, 1, 3} << Segments{{{0, 1}}, {{2, 3}}};
        // Expects one series without points, not zero series: a keyword that was never found must
        // still be listed in the legend.
        QTest::newRow("never ranked keeps its legend")
            << QList<int>{0, 0} << QList<int>{} << QList<int>{0, 1} << Segments{{}};
    }
    void graphPoints()
    {
        QFETCH(QList<int>, ranks);
        QFETCH(QList<int>, emptyChecks);
        QFETCH(QList<int>, axisChecks);
        QFETCH(Segments, segments);
        // The view takes ownership of the chart, so the chart has no delete of its own and goes
        // away with the view at the end of the test.
        auto* chart = new QChart;
        QChartView view(chart);
        TGraphResults results;
        results.Caption = QStringLiteral("Keywords filtered by www.mysite.com and Google");
        TSeriesResults line{QStringLiteral("shoes"), {}};
        for (int i = 0; i < ranks.size(); ++i) {
            // Turns the position in the newest-first list into a check number: with four ranks, i
            // = 0 is check 3 and i = 3 is check 0.
            const QDateTime when = checkTime(int(ranks.size()) - 1 - i);
            line.Points.append({ranks[i], GraphDateText(when), when});
        }
        results.Series.append(line);
        QSet<QDateTime> empty;
        // Empty checks are found by their exact time, so these must be the same values as the ones
        // stored in the points.
        for (int n : emptyChecks)
            empty.insert(checkTime(n));
        SEGraph::Fill(chart, results, empty);
        view.resize(700, 450);
        view.show();

        const QList<QAbstractSeries*> series = chart->series();
        // A line series cannot hold a hole, so each unbroken piece of a keyword's line is a series
        // of its own.
        QCOMPARE(series.size(), segments.size());
        for (int i = 0; i < segments.size(); ++i) {
            QList<QPointF> expected;
            for (const auto& [place, rank] : segments[i])
                expected.append({double(place), double(rank)});
            QCOMPARE(qobject_cast<QLineSeries*>(series[i])->points(), expected);
        }
        int visibleMarkers = 0;
        for (QLegendMarker* m : chart->legend()->markers())
            visibleMarkers += m->isVisible() ? 1 : 0;
        // However many pieces the keyword was cut into, only one of their markers may be visible,
        // or the legend would repeat its name.
        QCOMPARE(visibleMarkers, 1);
        // Rank 1 at the top; one labelled place per check, oldest first; the caption shown.
        auto* rankAxis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(rankAxis && rankAxis->isReverse());
        // Starts below 1, so that a line at the best rank does not run along the very edge of the
        // plot.
        QVERIFY(rankAxis->min() < 1);
        auto* checkAxis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(checkAxis);
        QStringList labels;
        for (int n : axisChecks)
            labels << SEGraph::CheckLabel(checkTime(n));
        QCOMPARE(checkAxis->categoriesLabels(), labels);
        // The end value of a category is where its label stands. It has to equal the x of the
        // points of that check, or the labels would slide away from the line.
        for (int i = 0; i < labels.size(); ++i)
            QCOMPARE(checkAxis->endValue(labels[i]), double(i));
        // Room on both sides, so the first and the last check do not sit on the border.
        QVERIFY(checkAxis->min() < 0 && checkAxis->max() > labels.size() - 1);
        QCOMPARE(chart->title(), results.Caption);
    }

    // Checks minutes apart (even within one second) keep places of their own,
    // each labelled with its own date and time.
    void checksMinutesApartAreApart()
    {
        const QDateTime first(QDate(2026, 12, 17), QTime(6, 12, 36));
        // 06:12:36 plus 98 seconds is 06:14:14, and the third check comes 400 milliseconds later,
        // within the same second.
        const QList<QDateTime> times{first, first.addSecs(98), first.addSecs(98).addMSecs(400)};
        TGraphResults results;
        TSeriesResults line{QStringLiteral("shoes"), {}};
        // Goes backwards to give the newest check first, as the query does. Check i gets rank i +
        // 1, so the points must come out as (0, 1), (1, 2), (2, 3).
        for (qsizetype i = times.size() - 1; i >= 0; --i)
            line.Points.append({int(i) + 1, GraphDateText(times[i]), times[i]});
        results.Series.append(line);
        auto* chart = new QChart;
        QChartView view(chart);
        SEGraph::Fill(chart, results);
        auto* checkAxis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(checkAxis);
        const QStringList labels = checkAxis->categoriesLabels();
        QCOMPARE(labels.size(), 3);
        QVERIFY2(labels[0].contains(QStringLiteral("06:12:36")) || labels[0].contains(QStringLiteral("6:12:36")),
                 qPrintable(labels[0]));
        QVERIFY2(labels[1].contains(QStringLiteral("6:14:14")), qPrintable(labels[1]));
        // A category axis needs unique labels, yet these two checks share their text down to the
        // second. The later one must therefore begin with the same text and still count as a label
        // of its own.
        QVERIFY(labels[2].startsWith(labels[1]));
        QVERIFY(labels[0].contains(QLocale().toString(first.date(), QLocale::ShortFormat)));
        QCOMPARE(qobject_cast<QLineSeries*>(chart->series().value(0))->points(),
                 (QList<QPointF>{{0, 1}, {1, 2}, {2, 3}}));
    }

    void checkTimeReadsTheQueryText()
    {
        const QDateTime when(QDate(2026, 1, 15), QTime(13, 5, 9));
        QCOMPARE(SEGraph::CheckTime(GraphDateText(when)), when);
        // Thirteen hours back from 13:05:09 is 00:05:09 on the same day. Together the two lines
        // cover an afternoon time and one just after midnight, where a mix-up of 12 and 24 hour
        // text would show.
        QCOMPARE(SEGraph::CheckTime(GraphDateText(when.addSecs(-13 * 3600))), when.addSecs(-13 * 3600));
        // A text that is no date must give an invalid time and not some default one.
        QVERIFY(!SEGraph::CheckTime(QStringLiteral("Pending update")).isValid());
    }

    void actionsFollowTheProject()
    {
        SEPagesHost host;
        const int id = MakeSEProject(QStringLiteral("Follow"), QStringLiteral("www.mysite.com"), {seGoogle},
                                     {QStringLiteral("shoes")});
        host.nav->LoadProjectList();
        host.window.show();
        auto* graph = Child<QPushButton>(host.report, "bGraph");
        auto* report = Child<QPushButton>(host.report, "bReport");
        auto* options = Child<QToolButton>(host.report, "btnOptions");
        // Reads the three widgets anew at each call, so the one lambda can be polled after every
        // change of project.
        auto offered = [&] { return graph->isEnabled() && report->isEnabled() && options->isVisibleTo(&host.window); };
        QVERIFY(!graph->isEnabled() && !report->isEnabled() && !options->isVisibleTo(&host.window));

        ClickLoad(host, id);
        QV_TRY_VERIFY(offered());
        QVERIFY(!host.report->IsBusy());
        // Nothing made yet: nothing to print or save.
        QVERIFY(!Child<QAction>(host.report, "aPrintGraph")->isEnabled());
        QVERIFY(!Child<QAction>(host.report, "aSaveReport")->isEnabled());

        // Another project chosen and loaded: the page follows it.
        const int other = MakeSEProject(QStringLiteral("Other"), QStringLiteral("other.com"), {seGoogle},
                                        {QStringLiteral("boots")});
        // The second project was written straight to storage while the page was open, so the list
        // has to be read again before it can be chosen.
        host.nav->LoadProjectList();
        DialogRecorder rec;
        rec.answer(QDialog::Accepted); // "Close the currently open project?"
        ClickLoad(host, other);
        QCOMPARE(host.nav->Project()->Id(), other);
        QV_TRY_VERIFY(offered());

        rec.answer(QDialog::Accepted); // "Are you sure you want to remove this project?"
        // Deleting the open project also closes it: Project() becomes null at once, and the page
        // has to withdraw its buttons as it did before the first load.
        Child<QPushButton>(host.nav, "btnDeleteProject")->click();
        QVERIFY(!host.nav->Project());
        QV_TRY_VERIFY(!graph->isEnabled() && !report->isEnabled() && !options->isVisibleTo(&host.window));
    }

    void graphSkipsAFailedCheck()
    {
        Shop shop;
        QVERIFY(shop.RunChecks());
        DialogRecorder rec;
        QV_CHECKED(shop.MakeGraph(rec, {QStringLiteral("shoes"), QStringLiteral("boots")}));
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(Child<QStackedWidget>(shop.host.report, "pcReports")->currentIndex(), int(TfSEReport::pgGraph));
        QChart* chart = Child<QChartView>(shop.host.report, "chartView")->chart();
        // The failed check in the middle is no point: "shoes" is one line over
        // the first and third checks; "boots" was not found at the third (a gap).
        QMap<QString, QList<QPointF>> lines;
        // Collected by name, since a keyword with a gap would have several series. Their points
        // are joined in the order of the chart.
        for (QAbstractSeries* s : chart->series())
            lines[s->name()] += qobject_cast<QLineSeries*>(s)->points();
        // Two keywords and two series: the failed check must not have cut "shoes" into two pieces.
        QCOMPARE(chart->series().size(), 2);
        QCOMPARE(lines.value(QStringLiteral("shoes")).size(), 2);
        QCOMPARE(lines.value(QStringLiteral("shoes")).value(0).y(), 4.0);
        QCOMPARE(lines.value(QStringLiteral("shoes")).value(1).y(), 2.0);
        // Only the first check stored a rank for "boots": the second failed and the third did not
        // find it.
        QCOMPARE(lines.value(QStringLiteral("boots")).size(), 1);
        // The line runs from the first check to the third, the next place on
        // the check axis: the failed check has none.
        QCOMPARE(lines.value(QStringLiteral("shoes")).value(0).x(), 0.0);
        QCOMPARE(lines.value(QStringLiteral("shoes")).value(1).x(), 1.0);
        auto* checkAxis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(checkAxis);
        QCOMPARE(checkAxis->categoriesLabels(),
                 (QStringList{SEGraph::CheckLabel(shop.checkTimes[0]), SEGraph::CheckLabel(shop.checkTimes[2])}));
        QVERIFY(!shop.host.report->IsBusy());
    }

    // Three checks two minutes apart, drawn through "Generate Graph": three
    // places, each labelled with its check's own time, and the engine named
    // in the graph's title.
    void graphOfChecksTwoMinutesApart()
    {
        Shop shop;
        // Has to be cleared before RunChecks, since the server reads it during the second check.
        shop.failSecondCheck = false;
        QVERIFY(shop.RunChecks(120));
        shop.host.window.resize(1366, 768);
        DialogRecorder rec;
        QV_CHECKED(shop.MakeGraph(rec, {QStringLiteral("shoes"), QStringLiteral("boots")}));
        QCOMPARE(Child<QStackedWidget>(shop.host.report, "pcReports")->currentIndex(), int(TfSEReport::pgGraph));
        QChart* chart = Child<QChartView>(shop.host.report, "chartView")->chart();
        QCOMPARE(chart->title(), QStringLiteral("Keywords filtered by www.mysite.com and Google"));
        auto* checkAxis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(checkAxis);
        QStringList labels;
        for (const QDateTime& when : shop.checkTimes)
            labels << SEGraph::CheckLabel(when);
        QCOMPARE(checkAxis->categoriesLabels(), labels);
        // Only minutes and seconds are compared, because the way the hour is written depends on
        // the locale.
        for (const QDateTime& when : shop.checkTimes)
            QVERIFY(SEGraph::CheckLabel(when).contains(QLocale().toString(when.time(), QStringLiteral("mm:ss"))));
        QMap<QString, QList<QPointF>> lines;
        for (QAbstractSeries* s : chart->series())
            lines[s->name()] += qobject_cast<QLineSeries*>(s)->points();
        QCOMPARE(lines.value(QStringLiteral("shoes")), (QList<QPointF>{{0, 4}, {1, 3}, {2, 2}}));
        // "boots" was found at 2 twice and not at all at the third check.
        QCOMPARE(lines.value(QStringLiteral("boots")), (QList<QPointF>{{0, 2}, {1, 2}}));
        // The picture stays in the temp folder for looking at. It is compared with nothing, and
        // the outcome of save has no part in the result.
        Child<QChartView>(shop.host.report, "chartView")
            ->grab()
            .save(QDir::temp().filePath(QStringLiteral("qv_graph_two_minutes.png")));
    }

    void savedGraphHasTheChosenFormat_data()
    {
        QTest::addColumn<QString>("name");
        // The first bytes by which each image format is known. Checking them shows that the
        // content, and not just the name, has the chosen format.
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("png") << "graph.png" << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("jpg") << "graph.jpg" << QByteArray("\xff\xd8\xff");
        // The suffix must be understood whatever its case.
        QTest::newRow("JPEG upper case") << "graph.JPEG" << QByteArray("\xff\xd8\xff");
        QTest::newRow("bmp") << "graph.bmp" << QByteArray("BM");
        // The file is looked for under the bare name, so PNG has to be written without a suffix
        // being added to it.
        QTest::newRow("no suffix: PNG") << "graph" << QByteArray("\x89PNG\r\n\x1a\n");
    }
    void savedGraphHasTheChosenFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        Shop shop;
        // One check is enough to have something to draw. With run still 0, "shoes" is found at
        // rank 4.
        QVERIFY(RunCheck(shop.host));
        DialogRecorder rec;
        QV_CHECKED(shop.MakeGraph(rec, {QStringLiteral("shoes")}));
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        rec.chooseFile(file);
        QV_CHECKED(RunMenuEntry(shop.host.report, "aSaveGraph"));
        QVERIFY(rec.shown.size() == 1); // the settings dialog, no error
        QVERIFY2(ReadAll(file).startsWith(magic), qPrintable(ReadAll(file).left(8).toHex()));
        // A place that cannot be written says so.
        rec.chooseFile(dir.filePath(QStringLiteral("missing/") + name));
        QV_CHECKED(RunMenuEntry(shop.host.report, "aSaveGraph"));
        // The settings dialog is entry 0 and the message entry 1. value() gives an empty string if
        // no message came, so the comparison fails instead of running past the end.
        QCOMPARE(rec.captions().value(1), QStringLiteral("Uh oh.."));
    }

    // Save and print choosers open in the folder last chosen in this run,
    // before that in the documents folder (else home), never in the
    // process's working folder.
    void choosersStartInTheFolderLastUsed()
    {
        // The remembered folder lasts as long as the process, and other tests save files too.
        // Without this the first chooser would not start from the documents folder.
        DialogFolders::Forget();
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        // Moves to a folder that nothing else uses, so a chooser that falls back on the working
        // folder can be told apart.
        QVERIFY(QDir::setCurrent(work.path()));
        Shop shop;
        QVERIFY(RunCheck(shop.host));
        DialogRecorder rec;
        QV_CHECKED(shop.MakeGraph(rec, {QStringLiteral("shoes")}));
        QTemporaryDir chosen;
        rec.chooseFile(chosen.filePath(QStringLiteral("graph.png")));
        QV_CHECKED(RunMenuEntry(shop.host.report, "aSaveGraph"));
        QVERIFY(QFile::exists(chosen.filePath(QStringLiteral("graph.png"))));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString first = QFileInfo::exists(documents) ? documents : QDir::homePath();
        // chooserPaths keeps the suggested path of each chooser in order of opening, so entry 0 is
        // the one for the graph. The folder chosen there must then show up in all the later
        // entries.
        QCOMPARE(rec.chooserPaths.value(0), QDir(first).filePath(QStringLiteral("graph.png")));
        QVERIFY(!rec.chooserPaths.value(0).startsWith(work.path()));

        // The report's save and print, and the positions export, open where the graph went.
        rec.answerWith(ChooseInSettings({QStringLiteral("shoes")}));
        QTest::mouseClick(Child<QToolButton>(shop.host.report, "btnOptions"), Qt::LeftButton);
        QV_TRY_VERIFY(Child<QAction>(shop.host.report, "aSaveReport")->isEnabled());
        QV_CHECKED(RunMenuEntry(shop.host.report, "aSaveReport"));
        QCOMPARE(rec.chooserPaths.value(1), chosen.filePath(QStringLiteral("report.html")));
        // The PDF chooser appears only where there is no printer. The export's entry is therefore
        // 3 without a printer and 2 with one.
        int next = 2;
        if (!PrintSupport::HasPrinter()) {
            QV_CHECKED(RunMenuEntry(shop.host.report, "aPrintReport"));
            QCOMPARE(rec.chooserPaths.value(next++), chosen.filePath(QStringLiteral("report.pdf")));
        }
        QTest::mouseClick(Child<QPushButton>(shop.host.positions, "btnExportasCSV"), Qt::LeftButton);
        QCOMPARE(rec.chooserPaths.value(next), chosen.filePath(QStringLiteral("Postitions.csv")));
        // Goes back before the temporary folder is destroyed, since some platforms will not remove
        // a folder that is in use as the working one.
        QVERIFY(QDir::setCurrent(before));
        DialogFolders::Forget();
    }

    void generateShowAndSaveTheReport()
    {
        Shop shop;
        QVERIFY(shop.RunChecks());
        shop.host.window.show();
        TfSEReport* page = shop.host.report;
        DialogRecorder rec;
        // The button of "Print & Save" itself makes the report.
        QV_CHECKED(shop.MakeReport(rec));
        QCOMPARE(Child<QStackedWidget>(page, "pcReports")->currentIndex(), int(TfSEReport::pgReport));
        // Read from the file and not from the view, so that the saved copy can be compared with it
        // byte for byte further down.
        const QByteArray html = ReadAll(TfSEReport::ReportFile());
        QVERIFY(html.contains("Keyword: <strong>shoes</strong>"));
        // The address comes from the server with a raw <b>. It must reach the report escaped,
        // which the next line confirms from the other side.
        QVERIFY(html.contains("www.mysite.com/&lt;b&gt;shoes"));
        QVERIFY(!html.contains("<b>shoes"));
        QVERIFY(html.endsWith("<p> &nbsp; </p></body></html>"));
        QVERIFY(QFile::exists(ReportsFolder() + QStringLiteral("se_domain.html")));
        QVERIFY(Child<TBrowserView>(page, "wbReport")->toPlainText().contains(QStringLiteral("Search engine: Google")));

        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("report.html"));
        // The target already exists with other content, so this covers replacing a file. The old
        // text must be gone entirely.
        QV_CHECKED(writeFile(saved, "old"));
        rec.chooseFile(saved);
        QV_CHECKED(RunMenuEntry(page, "aSaveReport"));
        QCOMPARE(ReadAll(saved), html);

        // Another project: the report of the last one is gone with it.
        const int other = MakeSEProject(QStringLiteral("Other"), QStringLiteral("other.com"), {seGoogle},
                                        {QStringLiteral("boots")});
        shop.host.nav->LoadProjectList();
        rec.answer(QDialog::Accepted); // "Close the currently open project?"
        ClickLoad(shop.host, other);
        QCOMPARE(shop.host.nav->Project()->Id(), other);
        QCOMPARE(Child<QStackedWidget>(page, "pcReports")->currentIndex(), int(TfSEReport::pgHint));
        QV_TRY_VERIFY(Child<QPushButton>(page, "bReport")->isEnabled());
        QVERIFY(!Child<QAction>(page, "aSaveReport")->isEnabled());
        QVERIFY(!Child<QAction>(page, "aPrintReport")->isEnabled());
    }

    // Templates pasted into themselves again and again hold their inner
    // placeholder hundreds of times, and the blocks multiply at every level:
    // the page refuses the report with the template at fault and its reason
    // instead of asking for gigabytes or showing an empty report.
    void aSelfIncludingTemplateIsReportedAsFaulty()
    {
        Shop shop;
        QVERIFY(shop.RunChecks());
        // The templates as the first report lays them out, two of them since edited by the user.
        QVERIFY(SEReportBuilder::InstallTemplates(ReportsFolder()));
        for (const char* name : {"se_domain.html", "se_searchengine.html"}) {
            const QString target = ReportsFolder() + QLatin1String(name);
            // QFile::copy never overwrites, so the stock file has to go first or the copy would
            // fail.
            QFile::remove(target);
            QVERIFY(QFile::copy(QStringLiteral(QV_FIXTURES_DIR "/reports/self-including/") + QLatin1String(name),
                                target));
        }
        // An earlier test may have left a report. It is removed so that a file found at the end
        // can only come from this attempt.
        QFile::remove(TfSEReport::ReportFile());
        shop.host.window.show();
        TfSEReport* page = shop.host.report;
        DialogRecorder rec;
        QV_CHECKED(shop.MakeReport(rec));
        QCOMPARE(rec.shown.size(), 2); // the settings, then the message
        QCOMPARE(rec.shown.last().caption, QStringLiteral("Unable to create the report"));
        QVERIFY2(rec.shown.last().text.startsWith(
                     QStringLiteral("The report template \"se_searchengine.html\" in the reports folder is faulty: ")),
                 qPrintable(rec.shown.last().text));
        QCOMPARE(Child<QStackedWidget>(page, "pcReports")->currentIndex(), int(TfSEReport::pgHint));
        QVERIFY2(!QFile::exists(TfSEReport::ReportFile()), "a report was written");
        QV_TRY_VERIFY(Child<QPushButton>(page, "bReport")->isEnabled());

        // The builder names the template and gives no document.
        QString missing;
        SEReportBuilder::TTooLarge tooLarge;
        // One site, one engine and one keyword already suffice, so the refusal comes from the
        // templates and not from the amount of data.
        const TSEReport report = shop.host.nav->Project()->GetReportResults({QStringLiteral("www.mysite.com")},
                                                                            {QStringLiteral("Google")},
                                                                            {QStringLiteral("shoes")});
        QVERIFY(SEReportBuilder::Build(report, ReportsFolder(), &missing, &tooLarge).isEmpty());
        // No template file is absent, so this name stays empty. The refusal is told through
        // tooLarge, and a caller has to look at both to know why the document is empty.
        QCOMPARE(missing, QString());
        QVERIFY(tooLarge.Refused);
        QCOMPARE(tooLarge.Template, QStringLiteral("se_searchengine.html"));
    }

    // One template pasted into itself until its text alone is half the
    // report's bound (the shop's report fills every block at least twice):
    // the page names that template, whichever block the report passes the
    // bound at, with the advice to restore the templates.
    void aTemplatePastedIntoItselfIsNamed()
    {
        Shop shop;
        QVERIFY(shop.RunChecks());
        shop.host.window.show();
        for (const char* name : {"se_page.html", "se_domain.html", "se_searchengine.html", "se_keyword.html"}) {
            // Restored on each turn, so that exactly one template is swollen at a time and the
            // message can name no other.
            QVERIFY(RestoreStockTemplates());
            const QString path = ReportsFolder() + QLatin1String(name);
            const QByteArray stock = ReadAll(path);
            QVERIFY(!stock.isEmpty());
            // Division rounds down and the 1 added passes the half again. For a stock text of
            // 1,000 bytes and a bound of 33,554,432 that is 16,777 + 1 copies, 16,778,000 bytes,
            // so two filled blocks exceed the bound. The check for an empty stock text above also
            // keeps the divisor from being 0.
            QV_CHECKED(writeFile(path, stock.repeated(SEReportBuilder::MaxReportChars / 2 / stock.size() + 1)));
            QFile::remove(TfSEReport::ReportFile());
            // A new recorder for each template, so the count of two dialogs starts from zero every
            // time.
            DialogRecorder rec;
            QV_CHECKED(shop.MakeReport(rec));
            QCOMPARE(rec.shown.size(), 2); // the settings, then the message
            QCOMPARE(rec.shown.last().caption, QStringLiteral("Unable to create the report"));
            QCOMPARE(rec.shown.last().text,
                     QStringLiteral("The report template \"") + QLatin1String(name)
                         + QStringLiteral("\" in the reports folder is faulty: its text is out of proportion to the "
                                          "stock one's and would make the report larger than 33,554,432 characters, "
                                          "which the stock templates would not.<br>Remove se_main.html from that "
                                          "folder to restore all the templates."));
            QVERIFY2(!QFile::exists(TfSEReport::ReportFile()), name);
            QV_TRY_VERIFY(Child<QPushButton>(shop.host.report, "bReport")->isEnabled());
        }
    }

    // A project whose ranking pages alone take the report past its bound
    // with the stock templates: one keyword on one engine for one site,
    // 512 pages with addresses of 66,000 characters. The page says that the
    // project's data make the report too large and what to choose fewer of,
    // and blames no template.
    void aReportTooLargeForItsDataSaysSo()
    {
        SEPagesHost host;
        const int id = MakeSEProject(QStringLiteral("Big"), QStringLiteral("www.mysite.com"), {seGoogle},
                                     {QStringLiteral("shoes")});
        {
            // The block ends this project object before the page loads the same project.
            TSearchEngineProject project(id);
            const int check = project.AddCheckDate(checkTime(0));
            // Kept in the order engine, keyword, check, which the insert below picks out by index.
            const QVariantList keys{project.EngineIdOfName(QStringLiteral("Google")),
                                    project.KeywordIdOf(QStringLiteral("shoes")), check};
            TDBClass& db = *project.ProjectDatabase();
            // One transaction around more than a thousand inserts: they are written together,
            // which is far quicker than committing each one.
            db.BeginTransaction();
            db.Execute(QStringLiteral("INSERT INTO url_domains (id, url_domain) VALUES (1, 'www.mysite.com')"));
            // 512 addresses of 66,000 characters make 33,792,000, already 237,568 above the bound
            // before any template text is counted.
            const QString path = QString(66000, u'p');
            for (int i = 1; i <= 512; ++i) {
                // The number at the end makes each address different. The row id is given
                // explicitly so that the ranking row below can refer to it as i.
                db.Execute(QStringLiteral("INSERT INTO urls (id, url) VALUES (:S0, :S1)"),
                           {i, QStringLiteral("www.mysite.com/%1/%2").arg(path).arg(i)});
                // The literal 1 after the keyword is the id of the domain inserted above. i serves
                // as both address id and rank, so the pages take ranks 1 to 512.
                db.Execute(QStringLiteral("INSERT INTO result_index (se_id,kw_id,url_domain_id,url_id,rank,"
                                          "rankweight,date_id) VALUES (:S0,:S1,1,:S2,:S3,1,:S4)"),
                           {keys[0], keys[1], i, i, keys[2]});
            }
            db.Commit();
        }
        host.nav->LoadProjectList();
        ClickLoad(host, id);
        // An earlier test may have left swollen templates behind. With those the page would blame
        // a template and not the data.
        QVERIFY(RestoreStockTemplates());
        QFile::remove(TfSEReport::ReportFile());
        host.window.show();
        DialogRecorder rec;
        rec.answerWith(ChooseInSettings({QStringLiteral("shoes")}, {QStringLiteral("www.mysite.com")}));
        QV_TRY_VERIFY(Child<QToolButton>(host.report, "btnOptions")->isVisibleTo(&host.window));
        Child<QToolButton>(host.report, "btnOptions")->click();
        QCOMPARE(rec.shown.size(), 2); // the settings, then the message
        QCOMPARE(rec.shown.last().caption, QStringLiteral("Unable to create the report"));
        // The counts in the text follow from the selection and the rows stored above: one of each,
        // and 512 pages.
        QCOMPARE(rec.shown.last().text,
                 QStringLiteral("The report would be larger than 33,554,432 characters because of the project's "
                                "data: 1 keyword(s) on 1 search engine(s) for 1 site(s), with 512 ranking pages in "
                                "all.<br>Choose fewer keywords, search engines or sites for the report."));
        QVERIFY2(!QFile::exists(TfSEReport::ReportFile()), "a report was written");
        QCOMPARE(Child<QStackedWidget>(host.report, "pcReports")->currentIndex(), int(TfSEReport::pgHint));
    }
};

// Supplies the program's entry point for the class. The moc include after it is needed because a
// class with Q_OBJECT is defined in a source file and not in a header.
QV_UI_TEST_MAIN(TestSEReport)
#include "test_se_report.moc"
