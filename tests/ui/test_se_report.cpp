// The project report page: the settings dialog's rules, the report's
// templates and nesting, the graph with its gaps, printing and saving.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FakeClock.h"
#include "FixtureServer.h"
#include "test_se_support.h"

#include "engines/EngineAddresses.h"
#include "help/TBrowserView.h"
#include "seproject/SEGraph.h"
#include "seproject/SEReportBuilder.h"
#include "seproject/TdSearchEngineReportSettings.h"
#include "util/ServiceAddresses.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QValueAxis>

namespace {

QString shotFolder()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/qv_se_shots");
    QDir().mkpath(dir);
    return dir;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void selectTexts(QListWidget* list, const QStringList& texts)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(texts.contains(list->item(i)->text()));
}

} // namespace

class TestSEReport : public QObject
{
    Q_OBJECT

private slots:
    void settingsDialogRules_data()
    {
        QTest::addColumn<bool>("graph");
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
        QTest::newRow("graph: top 20, 1 domain, 1 engine") << true << 1 << 1 << 1 << true << "";
        QTest::newRow("graph: top 20, 2 engines") << true << 1 << 1 << 2 << true << oneDimension;
        QTest::newRow("report: 2 kw, 2 domains, 2 engines") << false << 2 << 2 << 2 << false << "";
        QTest::newRow("report: 21 keywords") << false << 21 << 1 << 1 << false
                                             << "You can only select maximum of 20 keywords.";
        QTest::newRow("report: no engine") << false << 1 << 1 << 0 << false
                                           << "You need to select at least one Website, Keyword and Search Engine";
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
        for (int i = 0; i < 21; ++i)
            words << QStringLiteral("kw%1").arg(i, 2, 10, QLatin1Char('0'));
        TSearchEngineProject project(MakeSEProject(QStringLiteral("R"), QStringLiteral("www.mysite.com"),
                                                   {seGoogle, seMsnLive}, words, {QStringLiteral("rival.com")}));
        TdSearchEngineReportSettings d(project);
        // Opens with the project's own domain, the first engine and the first keyword chosen.
        QCOMPARE(d.lbWebsites->selectedItems().size(), 1);
        QCOMPARE(d.lbWebsites->selectedItems().value(0)->text(), QStringLiteral("www.mysite.com"));
        QCOMPARE(d.lbKeywords->selectedItems().size(), 1);
        d.GraphMode = graph;
        selectTexts(d.lbKeywords, words.mid(0, keywords));
        selectTexts(d.lbWebsites, QStringList{QStringLiteral("www.mysite.com"), QStringLiteral("rival.com")}.mid(0, sites));
        selectTexts(d.lbSearchEngines, QStringList{QStringLiteral("Google"), QStringLiteral("MSN Live")}.mid(0, engines));
        if (top20)
            d.cbTop20->click();
        QCOMPARE(d.lbKeywords->isEnabled(), !top20);
        DialogRecorder rec;
        d.btnOK->click();
        if (error.isEmpty()) {
            QCOMPARE(rec.shown.size(), 0);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.SelectedKeywords.size(), keywords);
        } else {
            QCOMPARE(rec.texts(), QStringList{error});
            QCOMPARE(rec.captions(), QStringList{QStringLiteral("Oops. Just need to change something...")});
        }
    }

    void reportNestsTheTemplates()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("se_main.html"), "<M>");
        writeFile(dir.filePath("se_keyword.html"), "[K:%%KEYWORD%%{%%searchengines%%}]");
        writeFile(dir.filePath("se_searchengine.html"), "(E:%%searchengine%%{%%domains%%})");
        writeFile(dir.filePath("se_domain.html"), "<D:%%domain%%{%%pages%%}>");
        writeFile(dir.filePath("se_page.html"), "P:%%page%%|%%bestrank%%|%%rank%%;");
        TSEReport report;
        TKeywordRanking k{QStringLiteral("a<b"), {}};
        TSearchEngineRanking google{QStringLiteral("Google"), {}};
        google.Domains.append({QStringLiteral("www.mysite.com"),
                               {{1, 2, QStringLiteral("www.mysite.com/?x=%%rank%%&y=\"1\"")}, {4, 0, QStringLiteral("www.mysite.com/b")}}});
        google.Domains.append({QStringLiteral("rival.com"), {}});
        k.SearchEngines.append(google);
        k.SearchEngines.append({QStringLiteral("MSN Live"), {}});
        report.append(k);
        report.append({QStringLiteral("second"), {}});
        const QString html = SEReportBuilder::Build(report, dir.path());
        QCOMPARE(html, QStringLiteral("<M><p> &nbsp; </p>[K:a&lt;b{(E:Google{<D:www.mysite.com{P:www.mysite.com/?x=%%rank%%&amp;y=&quot;1&quot;|1|2;"
                                      "P:www.mysite.com/b|4|0;}><D:rival.com{")
                           + SEReportBuilder::NoResultsRow
                           + QStringLiteral("}>})(E:MSN Live{})}]<p> &nbsp; </p>[K:second{}]<p> &nbsp; </p></body></html>"));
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
        QVERIFY(readFile(dir.filePath("se_main.html")).contains("#6e992e"));
        QVERIFY(readFile(dir.filePath("se_page.html")).contains("%%bestrank%%"));
        writeFile(dir.filePath("se_page.html"), "edited %%page%%");
        QVERIFY(SEReportBuilder::InstallTemplates(dir.path()));
        QCOMPARE(readFile(dir.filePath("se_page.html")), QByteArray("edited %%page%%"));
        QFile::remove(dir.filePath("se_main.html"));
        QVERIFY(SEReportBuilder::InstallTemplates(dir.path()));
        QVERIFY(readFile(dir.filePath("se_page.html")).contains("%%bestrank%%"));
    }

    void graphGapsSplitTheLine()
    {
        auto* chartOwned = new QChart;
        QChartView view(chartOwned);
        QChart& chart = *chartOwned;
        TGraphResults results;
        results.Caption = QStringLiteral("caption");
        // Newest first: the oldest check ranked 1, then 2, then none, then 3.
        results.Series.append({QStringLiteral("www.mysite.com"),
                               {{3, QStringLiteral("d4")}, {0, QStringLiteral("d3")}, {2, QStringLiteral("d2")}, {1, QStringLiteral("d1")}}});
        results.Series.append({QStringLiteral("never ranked"), {{0, QStringLiteral("d4")}, {0, QStringLiteral("d3")}}});
        SEGraph::Fill(&chart, results);
        view.resize(600, 400);
        view.show();
        const QList<QAbstractSeries*> series = chart.series();
        QCOMPARE(series.size(), 3);
        auto* first = qobject_cast<QLineSeries*>(series[0]);
        auto* second = qobject_cast<QLineSeries*>(series[1]);
        QCOMPARE(first->points(), (QList<QPointF>{{0, 1}, {1, 2}}));
        QCOMPARE(second->points(), (QList<QPointF>{{3, 3}}));
        int visibleMarkers = 0;
        for (QLegendMarker* m : chart.legend()->markers())
            visibleMarkers += m->isVisible() ? 1 : 0;
        QCOMPARE(visibleMarkers, 2);
        auto* rankAxis = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
        QVERIFY(rankAxis && rankAxis->isReverse());
        QVERIFY(rankAxis->min() < 1);
    }

    void generateShowPrintAndSave()
    {
        FakeClock clock;
        clock.setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        FixtureServer server;
        ServiceAddresses::setOverride(EngineAddresses::GoogleHost.key, server.baseUrl());
        int run = 0;
        server.setFallback([&run](const RecordedRequest& r) {
            // The site climbs for "shoes" over the checks; "boots" misses the second check.
            std::vector<std::string> urls{"http://rival.com/", "http://other.com/", "http://more.com/", "http://x.com/"};
            const int rank = r.param("q") == "shoes" ? 4 - run : (run == 1 ? 0 : 2);
            if (rank > 0)
                urls.insert(urls.begin() + (rank - 1), "http://www.mysite.com/<b>" + r.param("q"));
            return Reply::html(SEResultPage(urls));
        });
        SEPagesHost host;
        const int id = MakeSEProject(QStringLiteral("Shop"), QStringLiteral("www.mysite.com"), {seGoogle},
                                     {QStringLiteral("shoes"), QStringLiteral("boots")}, {QStringLiteral("rival.com")});
        host.nav->LoadProject(id, true);
        for (run = 0; run < 3; ++run) {
            QSignalSpy ended(host.positions, &TfSEPositions::UpdateEnded);
            host.positions->aStartUpdate->trigger();
            QVERIFY(ended.wait(30000));
            clock.setNow(clock.currentDateTime().addDays(1));
        }
        host.nav->LoadProject(id, true);
        host.positions->hide();
        host.window.show();

        DialogRecorder rec;
        rec.answerWith([](QDialog& dialog) {
            auto& d = dynamic_cast<TdSearchEngineReportSettings&>(dialog);
            selectTexts(d.lbKeywords, {QStringLiteral("shoes"), QStringLiteral("boots")});
            d.btnOK->click();
            return d.result();
        });
        host.report->aGenerateGraph->trigger();
        QCOMPARE(host.report->pcReports->currentIndex(), int(TfSEReport::pgGraph));
        QCOMPARE(host.report->Chart1->series().size(), 3); // "boots" has a gap
        QVERIFY(!host.report->IsBusy());
        QVERIFY(host.report->chartView->grab().save(shotFolder() + QStringLiteral("/graph.png")));
        const QString bmp = QDir::tempPath() + QStringLiteral("/qv_graph_test.bmp");
        rec.chooseFile(bmp);
        host.report->aSaveGraph->trigger();
        QVERIFY(readFile(bmp).startsWith("BM"));
        QPrinter graphPrinter;
        graphPrinter.setOutputFormat(QPrinter::PdfFormat);
        graphPrinter.setOutputFileName(QDir::tempPath() + QStringLiteral("/qv_graph_test.pdf"));
        QVERIFY(host.report->PrintGraph(graphPrinter));

        rec.answerWith([](QDialog& dialog) {
            auto& d = dynamic_cast<TdSearchEngineReportSettings&>(dialog);
            selectTexts(d.lbKeywords, {QStringLiteral("shoes"), QStringLiteral("boots")});
            selectTexts(d.lbWebsites, {QStringLiteral("www.mysite.com"), QStringLiteral("rival.com")});
            d.btnOK->click();
            return d.result();
        });
        host.report->aGenerateReport->trigger();
        QCOMPARE(host.report->pcReports->currentIndex(), int(TfSEReport::pgReport));
        const QByteArray html = readFile(TfSEReport::ReportFile());
        QVERIFY(html.contains("Keyword: <strong>shoes</strong>"));
        QVERIFY(html.contains("www.mysite.com/&lt;b&gt;shoes"));
        QVERIFY(!html.contains("<b>shoes"));
        QVERIFY(html.endsWith("<p> &nbsp; </p></body></html>"));
        QVERIFY(QFile::exists(ReportsFolder() + QStringLiteral("se_domain.html")));
        QVERIFY(host.report->wbReport->toPlainText().contains(QStringLiteral("Search engine: Google")));
        host.report->grab().save(shotFolder() + QStringLiteral("/report.png"));

        const QString saved = QDir::tempPath() + QStringLiteral("/qv_report_test.html");
        writeFile(saved, "old");
        rec.chooseFile(saved);
        host.report->aSaveReport->trigger();
        QCOMPARE(readFile(saved), html);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::tempPath() + QStringLiteral("/qv_report_test.pdf"));
        QVERIFY(host.report->PrintReport(printer));
        QVERIFY(readFile(QDir::tempPath() + QStringLiteral("/qv_report_test.pdf")).startsWith("%PDF"));

        // A busy positions page holds the report back.
        host.nav->ClearViews();
        QCOMPARE(host.report->pcReports->currentIndex(), int(TfSEReport::pgHint));
        ServiceAddresses::clearOverrides();
    }
};

QV_UI_TEST_MAIN(TestSEReport)
#include "test_se_report.moc"
