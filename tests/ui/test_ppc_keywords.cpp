// The PPC keywords page: ad checks by hand and by a schedule against the
// local server, the grid's live rows and figures, failed and refused ad
// pages, aborting, sorting, the CSV export and the page at 1366x768.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FakeClock.h"
#include "LayoutCheck.h"
#include "test_ppc_support.h"

#include "base/MakerSite.h"
#include "main/TfMain.h"
#include "main/ToolPages.h"
#include "model/ProjectDateText.h"
#include "project/IProjectView.h"
#include "project/TdScheduleEditor.h"

#include <QDir>
#include <QHeaderView>
#include <QRadioButton>
#include <QTimeEdit>

namespace {

const QString kRed = QStringLiteral("red shoes");
const QString kBlue = QStringLiteral("blue shoes");

} // namespace

class TestPPCKeywords : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FixtureServer> server;
    std::unique_ptr<PPCKeywordsHost> host;

    // "Start Update" clicked; true when the fetch ended in time.
    bool runToEnd(const std::function<void()>& whileRunning = {})
    {
        QSignalSpy ended(host->keywords, &TfPPCKeywords::UpdateEnded);
        host->UpdateButton()->click();
        if (whileRunning)
            whileRunning();
        return arrived(ended);
    }
    int pendingRows() const
    {
        int pending = 0;
        for (int r = 0; r < host->Model().rowCount(); ++r)
            pending += host->Model().Text(r, TPPCKeywordsModel::colAdsFound) == TPPCKeywordsModel::kPending ? 1 : 0;
        return pending;
    }
    void nextHour() { clock->setNow(clock->currentDateTime().addSecs(3600)); }

private slots:
    void init()
    {
        clock = std::make_unique<FakeClock>();
        clock->setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        server = std::make_unique<FixtureServer>();
        host = std::make_unique<PPCKeywordsHost>();
    }
    void cleanup()
    {
        host.reset();
        server.reset();
        ServiceAddresses::clearOverrides();
        clock.reset();
    }

    // A check by hand: every row waits, the country in use is named, then
    // each row shows the ads found, the advertisers changed since the
    // previous check and the check's time; a second check counts the
    // advertisers that came and went.
    void checkByHandFillsTheGrid()
    {
        AdPages pages(*server, 100);
        pages.Show(kRed, {"a.com", "b.com", "c.com"});
        pages.Show(kBlue, {"a.com"});
        const int id = MakePPCProject(QStringLiteral("Shoes"), {kRed, kBlue}, QStringLiteral("Germany"));
        host->Open(id);
        const QDateTime first = clock->currentDateTime();
        QVERIFY(runToEnd([this] {
            QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Abort Update"));
            QVERIFY(!host->OnPage<QWidget>("advProgress")->isHidden());
            QVERIFY(!host->OnPage<QLabel>("lbGoogleSettings")->isHidden());
            QCOMPARE(host->OnPage<QLabel>("lbGoogleLocation")->text(),
                     QStringLiteral("Based on your settings, Google \"Germany\" is being used."));
            QCOMPARE(pendingRows(), 2);
            QVERIFY(host->OnPage<QPushButton>("btnExportasCSV")->isHidden());
        }));
        QCOMPARE(host->Status(), QStringLiteral("Status: Update completed"));
        QCOMPARE(host->OnPage<QLabel>("lbThreads")->text(), QStringLiteral("In progress: 0"));
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Start Update"));
        QVERIFY(host->OnPage<QLabel>("lbGoogleLocation")->isHidden());
        QVERIFY(host->OnPage<QWidget>("advProgress")->isHidden());
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colAdsFound), QStringLiteral("3"));
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colChangedAdvertisers), QStringLiteral("3"));
        QCOMPARE(host->Cell(kBlue, TPPCKeywordsModel::colAdsFound), QStringLiteral("1"));
        QCOMPARE(host->Cell(kBlue, TPPCKeywordsModel::colDateChecked), CheckDateText(first));

        nextHour();
        pages.Show(kRed, {"a.com", "b.com", "d.com"});
        QVERIFY(runToEnd());
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colAdsFound), QStringLiteral("3"));
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colChangedAdvertisers), QStringLiteral("2")); // c went, d came
        QCOMPARE(host->Cell(kBlue, TPPCKeywordsModel::colChangedAdvertisers), QStringLiteral("0"));
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colDateChecked), CheckDateText(clock->currentDateTime()));

        // What the grid showed is what was stored.
        host->nav->LoadProject(id, true);
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colChangedAdvertisers), QStringLiteral("2"));
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colDateChecked), CheckDateText(clock->currentDateTime()));
    }

    // A check by a schedule: set up through the navigator's scheduler, fired
    // when due; it shows on the open page like one started there.
    void checkByScheduleShowsOnTheOpenPage()
    {
        AdPages pages(*server, 150);
        pages.Show(kRed, {"x.com", "y.com"});
        pages.Show(kBlue, {"x.com"});
        const int id = MakePPCProject(QStringLiteral("Sched"), {kRed, kBlue});
        host->Open(id);
        const QDateTime due = clock->currentDateTime().addSecs(600);
        DialogRecorder rec;
        rec.answerWith([due](QDialog& dialog) {
            auto& e = dynamic_cast<TdScheduleEditor&>(dialog);
            // Daily on weekdays (a Friday here), once at the due time.
            named<QTimeEdit>(e, "dtpDayFreqOneshot")->setTime(due.time());
            named<QPushButton>(e, "btnOK")->click();
            return e.result();
        });
        host->OnNav<QPushButton>("btnScheduler")->click();
        QCOMPARE(host->events.Count(), 1);

        QSignalSpy ended(host->keywords, &TfPPCKeywords::UpdateEnded);
        QSignalSpy shown(host->keywords, &TfPPCKeywords::ResultShown);
        host->events.CheckDue(); // not due yet
        QCOMPARE(host->nav->ScheduledRunCount(), 0);
        clock->setNow(due.addSecs(1));
        host->events.CheckDue();
        QCOMPARE(host->nav->ScheduledRunCount(), 1);
        QVERIFY(host->keywords->IsUpdating());
        // The close rule offers to stop it rather than refusing.
        QVERIFY(!host->keywords->IsBusy());
        QCOMPARE(host->nav->RunningChecks(), QStringList{QStringLiteral("Sched")});
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Abort Update"));
        QCOMPARE(pendingRows(), 2);
        QVERIFY(arrived(shown));
        QVERIFY(arrived(ended));
        QV_TRY_COMPARE(host->nav->ScheduledRunCount(), 0);
        QCOMPARE(host->Status(), QStringLiteral("Status: Update completed"));
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colAdsFound), QStringLiteral("2"));
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colDateChecked), CheckDateText(due.addSecs(1)));
        TPPCProject again(id);
        QCOMPARE(again.KResults().value(0).CheckDate, CheckDateText(due.addSecs(1)));
    }

    // A scheduled check of another project runs in the background; opening
    // that project while it runs shows it, and the grid is read again from
    // storage when it ends.
    void scheduledCheckOfAnotherProject()
    {
        AdPages pages(*server, 250);
        QStringList keywords;
        for (int i = 0; i < 6; ++i) {
            keywords << QStringLiteral("bg %1").arg(i);
            pages.Show(keywords.last(), {"p.com", "q.com"});
        }
        const int open = MakePPCProject(QStringLiteral("Open"), {QStringLiteral("fg")});
        const int other = MakePPCProject(QStringLiteral("Other"), keywords);
        host->Open(open);
        TScheduledEvent event(QStringLiteral("PPC_project%1").arg(other));
        host->nav->RunScheduledCheck(event);
        host->nav->RunScheduledCheck(event); // skipped: already running
        QCOMPARE(host->nav->ScheduledRunCount(), 1);
        QVERIFY(!host->keywords->IsUpdating());
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Start Update"));

        QSignalSpy ended(host->keywords, &TfPPCKeywords::UpdateEnded);
        {
            DialogRecorder rec;
            rec.answer(QDialog::Accepted); // "Close the currently open project?"
            host->Open(other);
        }
        QCOMPARE(host->nav->Project()->Id(), other);
        QVERIFY(host->keywords->IsUpdating());
        QVERIFY(arrived(ended));
        QV_TRY_COMPARE(host->nav->ScheduledRunCount(), 0);
        for (const QString& k : keywords)
            QCOMPARE(host->Cell(k, TPPCKeywordsModel::colAdsFound), QStringLiteral("2"));
    }

    // An ad page that fails or is refused stores nothing: the row keeps the
    // figures of the previous check, is marked failed with the reason, the
    // final status names the failure, the CSV holds the kept figures.
    void failedAdPageKeepsItsFigures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << 403 << QString() << "refused";
        QTest::newRow("refusal page") << 200 << "<html><head><title>403 Forbidden</title></head></html>"
                                      << "refused";
        QTest::newRow("server error") << 500 << QString() << "500";
    }
    void failedAdPageKeepsItsFigures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, reason);
        AdPages pages(*server);
        pages.Show(kRed, {"a.com", "b.com"});
        pages.Show(kBlue, {"a.com"});
        const int id = MakePPCProject(QStringLiteral("Fail"), {kRed, kBlue});
        host->Open(id);
        const QDateTime first = clock->currentDateTime();
        QVERIFY(runToEnd());
        nextHour();
        pages.Answer(kRed, status == 200 ? Reply::html(body.toStdString()) : Reply::statusOnly(status));
        pages.Show(kBlue, {"a.com", "c.com"});
        QVERIFY(runToEnd());

        const int row = host->RowOf(kRed);
        QVERIFY(host->Model().HasFailed(row));
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colAdsFound), QStringLiteral("2"));
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colDateChecked), CheckDateText(first));
        const QModelIndex cell = host->Model().index(row, TPPCKeywordsModel::colAdsFound);
        QCOMPARE(host->Model().data(cell, Qt::BackgroundRole).value<QColor>(), TPPCKeywordsModel::kFailed);
        const QString tip = host->Model().data(cell, Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(reason, Qt::CaseInsensitive), qPrintable(tip));
        QVERIFY(!host->Model().HasFailed(host->RowOf(kBlue)));
        QCOMPARE(host->Cell(kBlue, TPPCKeywordsModel::colAdsFound), QStringLiteral("2"));
        QVERIFY2(host->Status().contains(QStringLiteral("failed")), qPrintable(host->Status()));
        QVERIFY(host->keywords->CsvLines().contains(kRed + QStringLiteral(",2,2,") + CheckDateText(first)));
        // Stored as it was.
        host->nav->LoadProject(id, true);
        QCOMPARE(host->Cell(kRed, TPPCKeywordsModel::colDateChecked), CheckDateText(first));
    }

    // A check whose pages failed stored nothing for those keywords: the next
    // check, served the same ads as the one before the failure, shows no
    // changed advertisers, on the page and once the project is read again.
    void changesCountFromTheKeywordsLastStoredCheck()
    {
        AdPages pages(*server);
        const QString green = QStringLiteral("green shoes");
        const QString plain = QStringLiteral("plain shoes");
        const std::map<QString, QStringList> shown = {
            {kRed, {"a.com", "b.com"}}, {kBlue, {"a.com", "c.com"}}, {green, {"d.com"}}, {plain, {"e.com"}}};
        for (const auto& [keyword, domains] : shown)
            pages.Show(keyword, domains);
        const int id = MakePPCProject(QStringLiteral("Faults"), {kRed, kBlue, green, plain});
        host->Open(id);
        QVERIFY(runToEnd());

        nextHour();
        for (const QString& keyword : {kRed, kBlue, green})
            pages.Answer(keyword, Reply::statusOnly(500));
        QVERIFY(runToEnd());
        QVERIFY(host->Model().HasFailed(host->RowOf(kRed)));

        nextHour();
        for (const auto& [keyword, domains] : shown)
            pages.Show(keyword, domains);
        QVERIFY(runToEnd());
        QCOMPARE(host->Status(), QStringLiteral("Status: Update completed"));
        for (const auto& [keyword, domains] : shown) {
            QVERIFY(!host->Model().HasFailed(host->RowOf(keyword)));
            QCOMPARE(host->Cell(keyword, TPPCKeywordsModel::colAdsFound), QString::number(domains.size()));
            QCOMPARE(host->Cell(keyword, TPPCKeywordsModel::colChangedAdvertisers), QStringLiteral("0"));
            QCOMPARE(host->Cell(keyword, TPPCKeywordsModel::colDateChecked), CheckDateText(clock->currentDateTime()));
        }
        host->nav->LoadProject(id, true);
        for (const auto& [keyword, domains] : shown)
            QCOMPARE(host->Cell(keyword, TPPCKeywordsModel::colChangedAdvertisers), QStringLiteral("0"));
    }

    // Abort: the rows the fetch did not reach still say "Pending update";
    // the export writes their stored figures.
    void abortLeavesRowsNotReachedPending()
    {
        AdPages pages(*server, 300);
        QStringList keywords;
        for (int i = 0; i < 12; ++i) {
            keywords << QStringLiteral("kw %1").arg(i, 2, 10, QLatin1Char('0'));
            pages.Show(keywords.last(), {"a.com"});
        }
        const int id = MakePPCProject(QStringLiteral("Stop"), keywords);
        host->Open(id);
        QSignalSpy shown(host->keywords, &TfPPCKeywords::ResultShown);
        QVERIFY(runToEnd([&] {
            QVERIFY(arrived(shown));
            host->UpdateButton()->click(); // "Abort Update"
        }));
        // The fetch reports its end as completed, stopped or not.
        QCOMPARE(host->Status(), QStringLiteral("Status: Update completed"));
        QVERIFY(!host->keywords->IsBusy());
        const int pending = pendingRows();
        QVERIFY2(pending > 0 && pending < keywords.size(), qPrintable(QString::number(pending)));
        // "Pending update" shows whole in its column.
        QV_TRY_VERIFY(host->Grid()->columnWidth(TPPCKeywordsModel::colAdsFound)
                    >= host->Grid()->fontMetrics().horizontalAdvance(TPPCKeywordsModel::kPending));
        for (const QString& line : host->keywords->CsvLines())
            QVERIFY(!line.contains(TPPCKeywordsModel::kPending));
    }

    // Without a project, or with a project without keywords, nothing can be
    // started or exported.
    void nothingToCheck()
    {
        QVERIFY(!host->UpdateButton()->isEnabled());
        QVERIFY(host->OnPage<QPushButton>("btnExportasCSV")->isHidden());
        const int id = MakePPCProject(QStringLiteral("Bare"), {});
        host->Open(id);
        QVERIFY(host->nav->Project());
        QVERIFY(!host->UpdateButton()->isEnabled());
        QVERIFY(host->OnPage<QPushButton>("btnExportasCSV")->isHidden());
        QCOMPARE(host->Status(), QStringLiteral("Status:  Idle"));
    }

    // While another page reads the project (a report query), Start Update is
    // refused with the busy message instead of failing to open the project.
    void startWhileAnotherPageHoldsTheProject()
    {
        const int id = MakePPCProject(QStringLiteral("Shoes"), {kRed});
        host->Open(id);
        struct Holding : IPPCProjectView
        {
            void ClearResults() override {}
            bool HoldsProject() const override { return true; }
        } reading;
        host->nav->RegisterView(&reading);
        DialogRecorder rec;
        host->UpdateButton()->click();
        host->nav->UnregisterView(&reading);
        QCOMPARE(rec.captions(), QStringList{QStringLiteral("Project is updating...")});
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Start Update"));
        QCOMPARE(host->Status(), QStringLiteral("Status:  Idle"));
    }

    // A keyword shown in two rows updates the first; an unknown keyword
    // changes nothing; a batch is one change signal.
    void batchRules()
    {
        TPPCKeywordsModel model;
        TPPCMainResults rows;
        for (const char* k : {"twin", "other", "twin"})
            rows.append({0, QLatin1String(k), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("x")});
        model.Load(rows);
        model.BeginUpdate();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QDateTime when(QDate(2024, 5, 2), QTime(10, 0));
        const QStringList touched = model.ApplyBatch(
            {{QStringLiteral("twin"), QStringLiteral("4"), QStringLiteral("7")}, {QStringLiteral("nobody"), "1", "1"}},
            {{QStringLiteral("other"), QStringLiteral("timed out"), false}}, when);
        QCOMPARE(touched, (QStringList{QStringLiteral("twin"), QStringLiteral("other")}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.Text(0, TPPCKeywordsModel::colAdsFound), QStringLiteral("7"));
        QCOMPARE(model.Text(0, TPPCKeywordsModel::colChangedAdvertisers), QStringLiteral("4"));
        QCOMPARE(model.Text(2, TPPCKeywordsModel::colAdsFound), TPPCKeywordsModel::kPending);
        QVERIFY(model.HasFailed(1));
        QCOMPARE(model.Text(1, TPPCKeywordsModel::colAdsFound), QStringLiteral("1"));
    }

    // Figures sort as numbers, dates as moments.
    void headersSortByValue()
    {
        TPPCMainResults rows;
        rows.append({0, QStringLiteral("nine"), QStringLiteral("9"), QStringLiteral("0"),
                     CheckDateText(QDateTime(QDate(2024, 12, 1), QTime(9, 0)))});
        rows.append({0, QStringLiteral("ten"), QStringLiteral("10"), QStringLiteral("0"),
                     CheckDateText(QDateTime(QDate(2024, 2, 1), QTime(9, 0)))});
        host->keywords->Model()->Load(rows);
        QHeaderView* header = host->Grid()->horizontalHeader();
        host->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window, HangGuard::LimitMs()));
        auto clickHeader = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        };
        auto firstShown = [&] { return host->Grid()->model()->index(0, 0).data().toString(); };
        clickHeader(TPPCKeywordsModel::colAdsFound);
        QCOMPARE(firstShown(), QStringLiteral("nine"));
        clickHeader(TPPCKeywordsModel::colAdsFound);
        QCOMPARE(firstShown(), QStringLiteral("ten"));
        clickHeader(TPPCKeywordsModel::colDateChecked);
        QCOMPARE(firstShown(), QStringLiteral("ten"));
        // Descending puts the later check first; dates that read back as
        // nothing would leave "ten" on top, as the figures sorted it.
        clickHeader(TPPCKeywordsModel::colDateChecked);
        QCOMPARE(firstShown(), QStringLiteral("nine"));
    }

    void csvExportQuotesFields()
    {
        TPPCMainResults rows;
        rows.append({0, QStringLiteral("shoes, cheap"), QStringLiteral("3"), QStringLiteral("1"),
                     QStringLiteral("d1")});
        rows.append({0, QStringLiteral("boots"), QStringLiteral("0"), QStringLiteral("0"), QString()});
        host->keywords->Model()->Load(rows);
        const QString file = QDir::temp().filePath(QStringLiteral("qv_ppc_keywords.csv"));
        QFile::remove(file);
        DialogRecorder rec;
        rec.chooseFile(file);
        host->OnPage<QPushButton>("btnExportasCSV")->click();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(" Keyword, Ads Found, Changed Advertisers, Date Checked\r\n"
                                         "\"shoes, cheap\",3,1,d1\r\n"
                                         "boots,0,0,\r\n"));
    }

    // In the main window: the settings link opens the general settings, the
    // page and the navigator fit a 1366x768 screen with data.
    void inTheMainWindowAt1366x768()
    {
        AdPages pages(*server);
        host.reset();
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server->baseUrl());
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QStringList keywords;
        for (int i = 0; i < 40; ++i) {
            keywords << QStringLiteral("running shoes size %1").arg(i);
            pages.Show(keywords.last(), i % 3 ? QStringList{"a.com", "b.com"} : QStringList{"c.com"});
        }
        pages.Answer(keywords.at(4), Reply::statusOnly(403));
        const int id = MakePPCProject(QStringLiteral("Running shoes"), keywords, QStringLiteral("United Kingdom"));
        auto* nav = main.FindPage<TePPCProjectNav>();
        auto* page = main.FindPage<TfPPCKeywords>();
        QVERIFY(nav && page);
        QVERIFY(LayoutCheck::Settle(&main));
        nav->LoadProjectList();
        auto* projects = named<QComboBox>(*nav, "cbProjects");
        projects->setCurrentIndex(projects->findData(id));
        named<QPushButton>(*nav, "btnLoad")->click();
        QSignalSpy ended(page, &TfPPCKeywords::UpdateEnded);
        named<QPushButton>(*page, "btnAdd")->click();
        LayoutCheck::Relayout();
        QVERIFY2(LayoutCheck::Faults(&main).isEmpty(), qPrintable(LayoutCheck::Faults(&main).join('\n')));
        main.grab().save(QDir::temp().filePath(QStringLiteral("qv_ppc_keywords_running.png")));
        QVERIFY(arrived(ended));
        LayoutCheck::Relayout();
        QVERIFY2(LayoutCheck::Faults(&main).isEmpty(), qPrintable(LayoutCheck::Faults(&main).join('\n')));
        auto* grid = named<QTableView>(*page, "sgResults");
        const int failed = grid->model()
                               ->match(grid->model()->index(0, 0), Qt::DisplayRole, keywords.at(4), 1, Qt::MatchExactly)
                               .value(0)
                               .row();
        grid->scrollTo(grid->model()->index(failed, 0), QAbstractItemView::PositionAtCenter);
        main.grab().save(QDir::temp().filePath(QStringLiteral("qv_ppc_keywords.png")));
        const QHeaderView* header = named<QTableView>(*page, "sgResults")->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            QVERIFY(header->sectionSize(c) >= header->sectionSizeHint(c));

        QSignalSpy started(page, &TfPPCKeywords::UpdateEnded);
        named<QPushButton>(*page, "btnAdd")->click();
        auto* link = named<QLabel>(*page, "lbGoogleSettings");
        QVERIFY(link->isVisible());
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(main.CurrentPage(), TMainPage::Settings);
        QVERIFY(arrived(started));
        main.close();
    }
};

QV_UI_TEST_MAIN_1366(TestPPCKeywords)
#include "test_ppc_keywords.moc"
