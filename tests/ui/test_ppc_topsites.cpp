// The PPC top-sites page: the advertisers of one check, their keywords with
// the ads behind them, the preview and its link, the keyword list and the CSV
// export, and the refusals and failures a user is told about.
#include "UiTestMain.h"

#include "test_ppc_report_support.h"

#include "ppc/TPPCAdPreview.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

// Check 1: shoes a.example, b.example; boots a.example.
// Check 2: shoes a.example twice (its own ad with entities and a comma at 1);
// boots b.example, a.example; sandals c.example twice.
struct TopSitesShop
{
    // Members are built in declaration order, so the host exists before history, and both exist
    // before the constructor body writes the checks and opens the project.
    PPCReportsHost host;
    PPCHistory history{{QStringLiteral("boots"), QStringLiteral("shoes"), QStringLiteral("sandals")}};
    int first = 0;
    int second = 0;

    // The ads are written first and the project is opened last, so the page starts on a project
    // whose checks are complete. The ids from Check() are kept because FetchSites() picks a check
    // by id.
    TopSitesShop()
    {
        first = history.Check(0);
        // The place in the list is the ad's position: a.example gets 1 and b.example 2, which is
        // why b.example ranks 0.9 in this check.
        history.Page(QStringLiteral("shoes"), first, {QStringLiteral("a.example"), QStringLiteral("b.example")});
        history.Page(QStringLiteral("boots"), first, {QStringLiteral("a.example")});
        second = history.Check(1);
        // The title and second headline hold HTML entities while the first headline has a bare
        // ampersand, so the preview and the export are tried with both forms.
        const int special = history.Ad(QStringLiteral("Tom &amp; Jerry, shoes"), QStringLiteral("Buy & save"),
                                       QStringLiteral("50% off &quot;today&quot;"), QStringLiteral("a.example/shoes"),
                                       QStringLiteral("https://a.example/landing?x=1&y=2"));
        history.Show(QStringLiteral("shoes"), second, QStringLiteral("a.example"), 1, special);
        history.Show(QStringLiteral("shoes"), second, QStringLiteral("a.example"), 2);
        history.Page(QStringLiteral("boots"), second, {QStringLiteral("b.example"), QStringLiteral("a.example")});
        history.Page(QStringLiteral("sandals"), second, {QStringLiteral("c.example"), QStringLiteral("c.example")});
        host.Open(history.Id());
    }

    TfPPCTopSites& page() const { return *host.topSites; }
    QTableView* grid() const { return named<QTableView>(page(), "sgResults"); }
    QListWidget* keywords() const { return named<QListWidget>(page(), "lbkeywords"); }
    QPushButton* button(const char* name) const { return named<QPushButton>(page(), name); }
    QString label(const char* name) const { return named<QLabel>(page(), name)->text(); }

    // The answer has to be queued before the click, because the date picker opens during it. True
    // means the query ended, not that it succeeded: a failing query also returns true here, so
    // callers check the grid or the captions as well.
    bool FetchSites(DialogRecorder& rec, int check)
    {
        rec.answerWith(PickChecks(check));
        return ClickAndWait(page(), button("btnFetchSites"));
    }

    // Looks the row up by its domain text, so it works whatever the sort order, and waits for the
    // ads query that the click starts.
    bool ClickDomain(const QString& domain)
    {
        return ClickRow(page(), grid(), RowWith(grid(), TfPPCTopSites::colDomain, domain));
    }

    // The click goes to the viewport, which is the widget that receives an item view's mouse
    // events. The index must be that of an existing entry. Nothing is waited for: the tests read
    // the preview labels straight after the click.
    void ClickKeyword(int index)
    {
        QListWidget* list = keywords();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
    }
};

} // namespace

// Each slot builds its own shop and recorder, so no test relies on the rows, selection or dialog
// answers left by another.
class TestPPCTopSites : public QObject
{
    Q_OBJECT

private slots:
    void aCheckListsItsAdvertisersHeaviestFirst()
    {
        TopSitesShop shop;
        DialogRecorder rec;
        QVERIFY(shop.button("btnFetchSites")->isEnabled());
        // isHidden() reports the button's own state, whereas isVisible() would also be false
        // whenever a parent is not shown.
        QVERIFY(shop.button("btnExportasCSV")->isHidden());

        QVERIFY(shop.FetchSites(rec, shop.second));
        // Rank sums keep at most 6 significant digits: 1 + 0.9 shows as "1.9".
        QCOMPARE(Cells(shop.grid()), (QList<QStringList>{{"a.example", "3", "2.8"},
                                                          {"c.example", "2", "1.9"},
                                                          {"b.example", "1", "1"}}));
        QCOMPARE(rec.captions(), QStringList{"Date Picker"});
        QVERIFY(!shop.button("btnExportasCSV")->isHidden());

        QVERIFY(shop.FetchSites(rec, shop.first));
        // A second fetch replaces the rows: c.example is gone, and a.example is first on both of
        // its keywords, so 1 + 1 = 2.
        QCOMPARE(Cells(shop.grid()), (QList<QStringList>{{"a.example", "2", "2"}, {"b.example", "1", "0.9"}}));

        // A header click sorts, numbers as numbers; the first click sorts descending.
        QVERIFY(shop.FetchSites(rec, shop.second));
        QHeaderView* header = shop.grid()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(TfPPCTopSites::colFound) + 5, header->height() / 2));
        // Found is 3, 2 and 1 for a, c and b.example, so descending puts a.example on top and the
        // second click, ascending, brings up b.example.
        QCOMPARE(Cells(shop.grid()).value(0).value(0), QString("a.example"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(TfPPCTopSites::colFound) + 5, header->height() / 2));
        QCOMPARE(Cells(shop.grid()).value(0).value(0), QString("b.example"));
    }

    void aDomainListsItsAdsPerKeywordAndPreviewsThem()
    {
        TopSitesShop shop;
        DialogRecorder rec;
        QVERIFY(shop.FetchSites(rec, shop.second));
        QVERIFY(shop.button("btnSaveKeywords")->isHidden());
        QVERIFY(shop.ClickDomain("a.example"));

        // Three ads on two keywords: three entries, keyword descending.
        QStringList entries;
        for (int i = 0; i < shop.keywords()->count(); ++i)
            entries << shop.keywords()->item(i)->text();
        QCOMPARE(entries, (QStringList{"1 - shoes", "2 - shoes", "2 - boots"}));
        QVERIFY(!shop.button("btnSaveKeywords")->isHidden());
        QVERIFY(named<QLabel>(shop.page(), "lbAdwordsTitle")->isHidden());

        // The ad's texts as written: entities decoded, one ampersand, no "&&".
        shop.ClickKeyword(0);
        QVERIFY(named<QLabel>(shop.page(), "lbAdwordsTitle")->isVisible());
        QCOMPARE(shop.label("lbAdwordsTitle"), QString("Tom & Jerry, shoes"));
        QCOMPARE(shop.label("lbAdwordsHeadline1"), QString("Buy & save"));
        QCOMPARE(shop.label("lbAdwordsHeadline2"), QString("50% off \"today\""));
        QCOMPARE(shop.label("lbAdwordsUrl"), QString("a.example/shoes"));

        // Entry 2 is "2 - boots", an ordinary ad, which proves that the preview changes with the
        // entry. Going back to entry 0 afterwards puts the ad with the special target behind the
        // title again.
        shop.ClickKeyword(2);
        QCOMPARE(shop.label("lbAdwordsTitle"), QString("a.example ad"));
        shop.ClickKeyword(0);

        // The title opens the ad's target unchanged; the domain opens as http.
        auto* title = named<QLabel>(shop.page(), "lbAdwordsTitle");
        QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
        // The double click also selects b.example's row, which starts a query for its ads. The spy
        // must exist before that click to catch the signal, and waiting for it at the end keeps
        // the shop from being destroyed while the query runs.
        QSignalSpy ended(&shop.page(), &TPPCReportPage::queryFinished);
        DoubleClickRow(shop.grid(), RowWith(shop.grid(), TfPPCTopSites::colDomain, "b.example"));
        QCOMPARE(rec.opened, (QStringList{"https://a.example/landing?x=1&y=2", "http://b.example"}));
        QVERIFY(ended.wait(HangGuard::LimitMs()));
    }

    void aDomainsKeywordsAreSavedWithOrWithoutPositions()
    {
        TopSitesShop shop;
        DialogRecorder rec;
        QTemporaryDir dir;
        QVERIFY(shop.FetchSites(rec, shop.second));
        QVERIFY(shop.ClickDomain("a.example"));

        struct Case
        {
            // Accepted keeps the position in front of each keyword and Rejected drops it. Without
            // positions, shoes still appears twice, once per ad: duplicates are not merged.
            int answer;
            QString expected;
        };
        const Case cases[] = {{QDialog::Accepted, "1 - shoes\r\n2 - shoes\r\n2 - boots\r\n"},
                              {QDialog::Rejected, "shoes\r\nshoes\r\nboots\r\n"}};
        for (const Case& c : cases) {
            // The answer is part of the name, so each case writes its own file and cannot pass on
            // what the other one left behind.
            const QString file = dir.filePath(QString("keywords%1.txt").arg(c.answer));
            rec.chooseFile(file);
            rec.answer(c.answer);
            shop.button("btnSaveKeywords")->click();
            QCOMPARE(rec.captions().last(), QString("Save position number"));
            QCOMPARE(ReadFile(file), c.expected);
        }
    }

    void theExportWritesEveryAdOfEveryDomainAsCsv()
    {
        TopSitesShop shop;
        DialogRecorder rec;
        QTemporaryDir dir;
        QVERIFY(shop.FetchSites(rec, shop.second));
        const QString file = dir.filePath("TopSites.csv");
        rec.chooseFile(file);
        // Unlike saving the keywords, which is done when click() returns, the export has to be
        // waited for before the file is read.
        QVERIFY(ClickAndWait(shop.page(), shop.button("btnExportasCSV")));

        const QStringList lines = ReadFile(file).split("\r\n");
        QCOMPARE(lines.size(), 1 + 3 + 2 + 1 + 1); // header, a's 3 ads, c's 2, b's 1, end
        QCOMPARE(lines[0], QString(" Domain , Found, Rank,Keyword Rank,Keyword,Ad Title,Headline1,Headline2,"
                                   "Display Url,Actual Url"));
        // Standard quoting keeps the comma; ad texts are written as the ad reads.
        QCOMPARE(lines[1], QString("a.example,3,2.8,1,shoes,\"Tom & Jerry, shoes\",Buy & save,"
                                   "\"50% off \"\"today\"\"\",a.example/shoes,https://a.example/landing?x=1&y=2"));
        QVERIFY(lines[3].startsWith("a.example,3,2.8,2,boots,a.example ad,"));
        QVERIFY(lines[6].startsWith("b.example,1,1,1,boots,b.example ad,"));
        QVERIFY(lines[7].isEmpty());

        // A file that cannot be written is told, not taken for done.
        rec.chooseFile(dir.filePath("missing/folder/TopSites.csv"));
        // The wait succeeds although the write fails, so the failure shows in the caption alone.
        QVERIFY(ClickAndWait(shop.page(), shop.button("btnExportasCSV")));
        QCOMPARE(rec.captions().last(), QString("Unable to save file"));
    }

    // Arrow keys pressed faster than a domain's ads load: the list ends on
    // the row the keys reached, not on the one whose query was running.
    void theKeywordsFollowTheRowTheKeysReach()
    {
        TopSitesShop shop;
        DialogRecorder rec;
        QVERIFY(shop.FetchSites(rec, shop.second));
        QTableView* grid = shop.grid();
        QCOMPARE(grid->model()->rowCount(), 3);
        // Waits for the first row's ads, so that the spy created below counts just the queries
        // started by the keys.
        QVERIFY(ClickRow(shop.page(), grid, 0));
        QVERIFY(grid->hasFocus());

        QSignalSpy ended(&shop.page(), &TPPCReportPage::queryFinished);
        QTest::keyClick(grid, Qt::Key_Down);
        // Proves that the first key's query is still running when the second key is pressed, which
        // is the situation under test.
        QVERIFY(shop.page().Querying());
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 2);
        // Two ends are expected: the query that was running, then the one for the row finally
        // reached.
        QV_TRY_COMPARE(ended.size(), 2);

        const QMap<QString, QStringList> keywordsOf{{"a.example", {"1 - shoes", "2 - shoes", "2 - boots"}},
                                                    {"b.example", {"1 - boots"}},
                                                    {"c.example", {"1 - sandals", "2 - sandals"}}};
        QStringList entries;
        for (int i = 0; i < shop.keywords()->count(); ++i)
            entries << shop.keywords()->item(i)->text();
        // The expected entries are looked up by the domain shown in row 2, so the check does not
        // depend on how the grid is sorted.
        QCOMPARE(entries, keywordsOf.value(Cells(grid).value(2).value(0)));
        QVERIFY(!shop.page().Querying());
    }

    void whileTheProjectUpdatesNothingIsQueried()
    {
        TopSitesShop shop;
        DialogRecorder rec;
        QVERIFY(shop.FetchSites(rec, shop.second));
        HoldingView fetching;
        // Registered after the fetch, so the grid has a row to click. It is unregistered before it
        // goes out of scope, as the navigator outlives it.
        shop.host.nav->RegisterView(&fetching);

        shop.button("btnFetchSites")->click();
        // The false skips the wait, since a refused click starts no query that could end.
        QVERIFY(ClickRow(shop.page(), shop.grid(), 0, false));
        shop.host.nav->UnregisterView(&fetching);

        // The date picker comes from the first fetch; the button and the row click then add one
        // refusal each.
        QCOMPARE(rec.captions(), (QStringList{"Date Picker", "Project is updating...", "Project is updating..."}));
        QCOMPARE(rec.texts().last(),
                 QString("The project is currently updating, once that is done you will be able to do this"));
        QCOMPARE(shop.keywords()->count(), 0);
        QVERIFY(!shop.page().Querying());
    }

    void aQueryThatFailsIsToldWithItsReasonAndShowsNothing()
    {
        TopSitesShop shop;
        DialogRecorder rec;
        // Dropped once the shop has written its ads, so the fetch is what fails, and the table's
        // name must turn up in the reason shown.
        shop.history.Db().Execute("DROP TABLE url_domains");
        QVERIFY(shop.FetchSites(rec, shop.second));
        QCOMPARE(rec.captions().last(), QString("Unable to read the project"));
        QVERIFY(rec.texts().last().contains("url_domains"));
        QCOMPARE(shop.grid()->model()->rowCount(), 0);
        QVERIFY(shop.button("btnExportasCSV")->isHidden());
        // The button must be usable again after a failure, so that the user can retry.
        QVERIFY(shop.button("btnFetchSites")->isEnabled());
    }

    void openingAnotherProjectEmptiesThePage()
    {
        TopSitesShop shop;
        DialogRecorder rec;
        QVERIFY(shop.FetchSites(rec, shop.second));
        QVERIFY(shop.ClickDomain("a.example"));
        // Brings up the preview, so that finding it hidden later shows that opening the other
        // project cleared it.
        shop.ClickKeyword(0);

        PPCHistory other({QStringLiteral("hats")}, QStringLiteral("Hat ads"));
        rec.answer(QDialog::Accepted); // "Close the currently open project?"
        shop.host.Open(other.Id());
        QCOMPARE(shop.grid()->model()->rowCount(), 0);
        QCOMPARE(shop.keywords()->count(), 0);
        QVERIFY(named<QLabel>(shop.page(), "lbAdwordsTitle")->isHidden());
        QVERIFY(shop.button("btnSaveKeywords")->isHidden());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp; without it
// the class's meta-object code would be missing at link time.
QV_UI_TEST_MAIN(TestPPCTopSites)
#include "test_ppc_topsites.moc"
