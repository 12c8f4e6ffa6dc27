// The PPC keyword and website reports and the date picker: the picker's
// rules, popular keywords over a range of checks with their websites'
// shares, a website's keywords, checks and ads, their files and printing,
// the busy refusal, and the pages at 1366 x 768 with data.
#include "UiTestMain.h"

#include "LayoutCheck.h"
#include "test_ppc_report_support.h"

#include "base/CsvWriter.h"
#include "base/PrintSupport.h"
#include "base/TdPrintPreview.h"
#include "ppc/PPCReportText.h"

#include <QDirIterator>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// Checks 1 to 4: shoes [a, b], [a], [a, b, c], [b]; boots [a] at 1, [b] at 3;
// hats never has an ad.
struct PopularShop
{
    // Members are built in this order, so the host has already listed the projects when history
    // saves a new one. The project enters the list only because Open loads the list again.
    PPCReportsHost host;
    PPCHistory history{{QStringLiteral("shoes"), QStringLiteral("boots"), QStringLiteral("hats")}};

    // Ads per check are shoes 2, 1, 3, 1 and boots 1, 0, 1, 0. The expected figures of the tests
    // are worked out from these rows, so a change here moves them all.
    PopularShop()
    {
        const QString a = QStringLiteral("a.example"), b = QStringLiteral("b.example"), c = QStringLiteral("c.example");
        // Check appends each id to history.checks, so c1 is history.checks[0] and c4 is
        // history.checks[3]. Fetch counts from 0, the names here from 1.
        const int c1 = history.Check(0), c2 = history.Check(1), c3 = history.Check(2), c4 = history.Check(3);
        // Page gives each domain an ad titled from its name alone, so a.example shows the same ad
        // text at each check and on both keywords. That is why 7 shown ads of shoes count as 3
        // unique ones.
        history.Page(QStringLiteral("shoes"), c1, {a, b});
        history.Page(QStringLiteral("boots"), c1, {a});
        history.Page(QStringLiteral("shoes"), c2, {a});
        history.Page(QStringLiteral("shoes"), c3, {a, b, c});
        history.Page(QStringLiteral("boots"), c3, {b});
        history.Page(QStringLiteral("shoes"), c4, {b});
        host.Open(history.Id());
        // The page must be the current tab: ClickRow sends mouse events to a point inside the
        // grid, and label and grid visibility also depends on it.
        host.pages->setCurrentWidget(host.popular);
    }

    TfPPCPopularKeywords& page() const { return *host.popular; }
    QTableView* grid() const { return named<QTableView>(page(), "sgResults"); }
    QTableView* sites() const { return named<QTableView>(page(), "clbWebsites"); }
    QPushButton* button(const char* name) const { return named<QPushButton>(page(), name); }

    // Takes indexes into history.checks, not check ids: Fetch(rec, 1, 2) covers 2 and 3 May. The
    // answer is handed over before the click because the picker opens and is answered while the
    // click is handled. False means the query did not end within the time limit.
    bool Fetch(DialogRecorder& rec, int from, int to)
    {
        rec.answerWith(PickChecks(history.checks[from], history.checks[to]));
        return ClickAndWait(page(), button("btnFetchStats"));
    }
    // Finds the row by the keyword's text, so the sort order of the grid does not matter. Pass
    // false for a keyword that starts no query: no queryFinished would come, and the wait would
    // run to its limit and fail.
    bool ClickKeyword(const QString& keyword, bool waitForQuery = true)
    {
        return ClickRow(page(), grid(), RowWith(grid(), TfPPCPopularKeywords::colKeyword, keyword), waitForQuery);
    }
};

// Checks 1 to 5: boots [a, b], [b], [b], [a, b], [b]; shoes [a] at 1 and
// [a, a] at 3. The ad of a on boots at check 4 has its own texts.
struct WebsiteShop
{
    PPCReportsHost host;
    PPCHistory history{{QStringLiteral("boots"), QStringLiteral("shoes")}};

    // For a.example this gives two ads on boots (checks 1 and 4) and three on shoes (one at check
    // 1, two at check 3). For b.example it gives one ad on boots at each of the five checks and
    // none on shoes.
    WebsiteShop()
    {
        const QString a = QStringLiteral("a.example"), b = QStringLiteral("b.example");
        // Day 0 is 1 May 2024, so the check at index n falls on May 1 + n. When relies on this:
        // When(3) is 5/4/24.
        for (int day = 0; day < 5; ++day)
            history.Check(day);
        const QList<int>& c = history.checks;
        history.Page(QStringLiteral("boots"), c[0], {a, b});
        history.Page(QStringLiteral("boots"), c[1], {b});
        history.Page(QStringLiteral("boots"), c[2], {b});
        // The explicit ad id keeps Show from making the default ad. The title holds an entity and
        // the headline a bare ampersand, so the ad's labels can be checked for both cases.
        history.Show(QStringLiteral("boots"), c[3], a, 1,
                     history.Ad(QStringLiteral("Boots &amp; more"), QStringLiteral("Warm & dry"),
                                QStringLiteral("Free returns"), QStringLiteral("a.example/boots")));
        history.Show(QStringLiteral("boots"), c[3], b, 2);
        history.Page(QStringLiteral("boots"), c[4], {b});
        history.Page(QStringLiteral("shoes"), c[0], {a});
        // The same domain twice puts it at positions 1 and 2 of one page. Its ads then outnumber
        // the keyword's checks, 3 against 2, which is how a share above 100% arises.
        history.Page(QStringLiteral("shoes"), c[2], {a, a});
        host.Open(history.Id());
        host.pages->setCurrentWidget(host.websites);
    }

    TfPPCWebsiteKeywords& page() const { return *host.websites; }
    QTableView* grid(const char* name) const { return named<QTableView>(page(), name); }
    QPushButton* button(const char* name) const { return named<QPushButton>(page(), name); }
    // A check time as every list shows it (US English in the tests): short
    // date, long time, no time-zone name.
    QString When(int check) const { return QStringLiteral("5/%1/24 10:00:00 AM").arg(1 + check); }

    // Covers the whole history, from the oldest check to the newest. It fills the list of domains
    // only; the grids below are filled by clicks, each one needing the row above it to be chosen
    // first.
    bool Fetch(DialogRecorder& rec)
    {
        rec.answerWith(PickChecks(history.checks.first(), history.checks.last()));
        return ClickAndWait(page(), button("btnFetchDomains"));
    }
    // Always waits for a query, so it suits rows whose click starts one. The text is compared with
    // the cell as shown, so a date has to be given in the form When returns.
    bool Click(const char* gridName, int column, const QString& text)
    {
        return ClickRow(page(), grid(gridName), RowWith(grid(gridName), column, text));
    }
};

// The cells of a grid's first rows whose text its column cuts.
QStringList CutCells(QTableView* grid, int rows)
{
    // An empty result means nothing is cut, but also comes from a grid without rows. A caller that
    // needs data must check the row count itself.
    QStringList cut;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < std::min(rows, m->rowCount()); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex cell = m->index(r, c);
            // The size hint comes from the cell's delegate and counts the margins it adds around
            // the text, so this is stricter than comparing the bare text width with the column.
            if (!grid->isColumnHidden(c) && grid->sizeHintForIndex(cell).width() > grid->columnWidth(c))
                cut << QStringLiteral("%1: '%2' in %3 px")
                           .arg(grid->objectName(), cell.data().toString())
                           .arg(grid->columnWidth(c));
        }
    return cut;
}

// The headers of a grid whose text its column cuts; the sorted column's
// header must also hold its sort arrow, drawn as for a highlighted section.
QStringList CutHeaders(QTableView* grid)
{
    // Works on the model's header texts, so it gives a result even for a grid without rows.
    QStringList cut;
    const QHeaderView* header = grid->horizontalHeader();
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString text = m->headerData(c, Qt::Horizontal).toString();
        // Highlighted sections are drawn bold and need more room than the plain header font
        // suggests. Measuring in bold covers a column whether or not a cell in it is selected.
        QFont bold = header->font();
        bold.setBold(true);
        int need = QFontMetrics(bold).horizontalAdvance(text);
        // The section's size hint includes margins and the arrow. With a text of 60 px and a hint
        // of 82 px, a sorted column of 70 px counts as cut, while an unsorted one of the same
        // width does not.
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
            need = std::max(need, header->sectionSizeHint(c));
        if (need > grid->columnWidth(c))
            cut << QStringLiteral("%1: header '%2' in %3 px").arg(grid->objectName(), text).arg(grid->columnWidth(c));
    }
    return cut;
}

// Newest first, so entry index and check id run in opposite directions: index 0 is id 3, index 1
// is id 2, index 2 is id 1. The rows of the picker test choose by index and expect ids.
TSearchDates ThreeChecks()
{
    return {{QStringLiteral("03/05/2024 10:00:00"), 3},
            {QStringLiteral("02/05/2024 10:00:00"), 2},
            {QStringLiteral("01/05/2024 10:00:00"), 1}};
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. The page tests build their own host and history, so their expected figures
// come from the history set up in that test.
class TestPPCReports : public QObject
{
    Q_OBJECT

private slots:
    // A row with a problem text has no ids, and the test reads ids only when the problem is empty.
    // In single mode only the first index is used and the second stays -1.
    void theDatePickerKeepsItsRules_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withDates");
        QTest::addColumn<int>("first"); // entry index; -1: as offered
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QList<int>>("ids"); // from, to (range) or the date

        const int range = TdDatePicker::TwoDates, single = TdDatePicker::SingleDate;
        // With nothing chosen both lists stand at index 0, the newest check, so the range starts
        // and ends at id 3.
        QTest::newRow("range offered: the newest check alone") << range << true << -1 << -1 << "" << QList<int>{3, 3};
        QTest::newRow("range oldest to newest") << range << true << 2 << 0 << "" << QList<int>{1, 3};
        QTest::newRow("same start and end") << range << true << 1 << 1 << "" << QList<int>{2, 2};
        // Index 0 is id 3 as the start and index 2 is id 1 as the end, so the end lies two days
        // before the start and must be refused.
        QTest::newRow("end older than start")
            << range << true << 0 << 2 << "Your start date is newer than the end date" << QList<int>{};
        QTest::newRow("range without checks")
            << range << false << -1 << -1 << "You need to select START and END dates" << QList<int>{};
        QTest::newRow("single offered") << single << true << -1 << -1 << "" << QList<int>{3};
        QTest::newRow("single chosen") << single << true << 1 << -1 << "" << QList<int>{2};
        QTest::newRow("single without checks")
            << single << false << -1 << -1 << "You need to select a date to use" << QList<int>{};
    }
    void theDatePickerKeepsItsRules()
    {
        QFETCH(int, mode);
        QFETCH(bool, withDates);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, problem);
        QFETCH(QList<int>, ids);
        // Must exist before the key press, because a refused choice reports itself in a message
        // box, which the recorder answers and notes. An accepted choice must leave its list empty.
        DialogRecorder rec;
        TdDatePicker picker;
        picker.SetMode(mode);
        picker.SetDates(withDates ? ThreeChecks() : TSearchDates{});
        // Shown without exec, so the test keeps control and presses the key itself. The visibility
        // checks below need it too, since children of a window not yet shown are never visible.
        picker.show();
        QCOMPARE(named<QGroupBox>(picker, "pTwoDates")->isVisible(), mode == TdDatePicker::TwoDates);
        QCOMPARE(named<QGroupBox>(picker, "pSingleDate")->isVisible(), mode == TdDatePicker::SingleDate);
        QCOMPARE(named<QComboBox>(picker, "cbDates")->maxVisibleItems(), 12);
        const auto choose = [&picker](const char* list, int index) {
            // An index of -1 leaves the list untouched. Passing it to setCurrentIndex would clear
            // the choice instead and test another case.
            if (index >= 0)
                named<QComboBox>(picker, list)->setCurrentIndex(index);
        };
        if (mode == TdDatePicker::TwoDates) {
            choose("cbFromDate", first);
            choose("cbToDate", second);
        } else {
            choose("cbDates", first);
        }
        // The key goes to the dialog rather than to btnOK, so this also proves that Return reaches
        // the default button.
        QTest::keyClick(&picker, Qt::Key_Return); // OK is the default button

        if (problem.isEmpty()) {
            QVERIFY(rec.shown.isEmpty());
            QCOMPARE(picker.result(), int(QDialog::Accepted));
            if (mode == TdDatePicker::TwoDates) {
                QCOMPARE(picker.FromDateId, ids[0]);
                QCOMPARE(picker.ToDateId, ids[1]);
            } else {
                QCOMPARE(picker.DateId, ids[0]);
            }
        } else {
            QCOMPARE(rec.captions(), QStringList{"Problem with your dates"});
            QCOMPARE(rec.texts(), QStringList{problem});
            QVERIFY(picker.isVisible()); // stays open for another choice
        }
    }

    // The stored text is what the ad holds, with its HTML entities; the shown text is what a label
    // should display. Where both are equal, the decoder must leave the text alone.
    void adTextsAreShownAsWritten_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("named") << "Tom &amp; Jerry &quot;new&quot; &lt;b&gt;"
                               << "Tom & Jerry \"new\" <b>";
        // Covers a decimal reference and hexadecimal ones with a small and a capital x; all three
        // stand for the apostrophe.
        QTest::newRow("numbers") << "It&#39;s &#x27;on&#X27;"
                                 << "It's 'on'";
        // Only the leading &amp; is decoded, and the & it yields is not read again together with
        // the following lt;. A second pass would turn the text into a plain < sign.
        QTest::newRow("one pass") << "&amp;lt;"
                                  << "&lt;";
        // The last ampersand ends the string, so the decoder must also cope with having nothing
        // after it.
        QTest::newRow("bare ampersand") << "AT&T & co &"
                                        << "AT&T & co &";
        // Code 0 and the surrogate D800 are not characters that a reference can yield, so these
        // stay as written, like an unknown name or an empty one.
        QTest::newRow("unknown or empty") << "&bogus; &; &#; &#0; &#xD800;"
                                          << "&bogus; &; &#; &#0; &#xD800;";
        // The text begins with amp, but the name up to the semicolon is a different one. Matching
        // by prefix would wrongly give "&ersands are fine;".
        QTest::newRow("far semicolon") << "&ampersands are fine;"
                                       << "&ampersands are fine;";
    }
    void adTextsAreShownAsWritten()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(PPCReportText::DecodeEntities(stored), shown);
    }

    // A share is count / checks as a percentage with at most one decimal: 3 / 4 gives 75%, without
    // a trailing .0, and 1 / 3 gives 33.3%. It is not capped at 100%, and zero checks give 0%
    // instead of a division by zero.
    void sharesAndRankSumsAreShortNumbers_data()
    {
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("checks");
        QTest::addColumn<QString>("share");
        QTest::newRow("three of four") << 3.0 << 4.0 << "75%";
        QTest::newRow("a third") << 1.0 << 3.0 << "33.3%";
        QTest::newRow("above all checks") << 3.0 << 2.0 << "150%";
        QTest::newRow("no checks") << 2.0 << 0.0 << "0%";
    }
    void sharesAndRankSumsAreShortNumbers()
    {
        QFETCH(double, count);
        QFETCH(double, checks);
        QFETCH(QString, share);
        QCOMPARE(PPCReportText::Share(count, checks), share);
        // The rank sums do not depend on the data row, so they are checked again for each one.
        // They show that a sum of doubles prints without a rounding tail and that 1 / 3 stops
        // after six decimals.
        QCOMPARE(PPCReportText::RankSum(RankWeight(1) + RankWeight(2)), QString("1.9"));
        QCOMPARE(PPCReportText::RankSum(1.0 / 3.0), QString("0.333333"));
    }

    void popularKeywordsShowTheirFiguresOverTheRange()
    {
        PopularShop shop;
        DialogRecorder rec;
        // isHidden tells whether the button itself was hidden, whatever the state of its parents,
        // so the answer does not depend on which tab is in front.
        QVERIFY(shop.button("btnPrint")->isHidden());
        // For shoes the ads are 2 + 1 + 3 + 1 = 7 over 4 checks, an average of 1.75. A check
        // counts for a keyword only if it had ads there, so boots has 2 checks and an average of
        // 1, not 0.5.
        QVERIFY(shop.Fetch(rec, 0, 3));
        // Least competition per ad first: hats (none), shoes (3 sites / 7 ads), boots (2 / 2).
        QCOMPARE(Cells(shop.grid()), (QList<QStringList>{{"hats", "0", "0", "0", "0", "0"},
                                                         {"shoes", "4", "1.75", "3", "1", "3"},
                                                         {"boots", "2", "1", "1", "1", "2"}}));
        QVERIFY(!shop.button("btnPrint")->isHidden());
        QVERIFY(!shop.button("btnExportasCSV")->isHidden());

        // The narrower range must replace the old figures, not add to them. Shoes now has 1 + 3 =
        // 4 ads over 2 checks, and boots only the ad of b at check 3. By sites per ad, shoes (3 /
        // 4) still comes before boots (1 / 1).
        QVERIFY(shop.Fetch(rec, 1, 2));
        QCOMPARE(Cells(shop.grid()), (QList<QStringList>{{"hats", "0", "0", "0", "0", "0"},
                                                         {"shoes", "2", "2", "3", "1", "3"},
                                                         {"boots", "1", "1", "1", "1", "1"}}));
    }

    void aKeywordListsItsWebsitesWithTheirShareOfItsChecks()
    {
        PopularShop shop;
        DialogRecorder rec;
        QTemporaryDir dir;
        QVERIFY(shop.Fetch(rec, 0, 3));
        QVERIFY(shop.button("btnSaveSites")->isHidden());
        QVERIFY(shop.ClickKeyword("shoes"));
        // At 3 of the 4 checks of the range: 75%.
        QCOMPARE(Cells(shop.sites()),
                 (QList<QStringList>{{"75%", "a.example"}, {"75%", "b.example"}, {"25%", "c.example"}}));

        DoubleClickRow(shop.sites(), 1);
        QCOMPARE(rec.opened, QStringList{"http://b.example"});

        // The file name is handed over before the click, because the save dialog is answered while
        // the click is handled. ReadFile returns an empty string when the file is missing, so a
        // failed save shows up in the comparison.
        const QString file = dir.filePath("sites.txt");
        rec.chooseFile(file);
        shop.button("btnSaveSites")->click();
        QCOMPARE(ReadFile(file), QString("75%,a.example\r\n75%,b.example\r\n25%,c.example\r\n"));

        // A keyword without ads in the range says so and lists nothing, not
        // even the sites of the keyword left.
        const int before = int(rec.shown.size());
        // Passes false because this keyword starts no query; its message comes during the click.
        // One more entry in the recorder means exactly one message.
        QVERIFY(shop.ClickKeyword("hats", false));
        QCOMPARE(int(rec.shown.size()), before + 1);
        QCOMPARE(rec.shown.last().caption, QString("Quorvane"));
        QCOMPARE(rec.shown.last().text, QString("No ads have been found for this keyword"));
        QVERIFY(!shop.page().Querying());
        QCOMPARE(shop.sites()->model()->rowCount(), 0);
        QVERIFY(shop.button("btnSaveSites")->isHidden());

        // Reached by the arrow key instead, it lists nothing without a
        // message: passing over rows by keys must not open dialogs.
        QVERIFY(shop.ClickKeyword("shoes"));
        // The three rows make sure that the list is filled again, so that finding it empty after
        // the key press proves a change.
        QCOMPARE(shop.sites()->model()->rowCount(), 3);
        const int shown = int(rec.shown.size());
        shop.grid()->setFocus();
        // The click left shoes as the current row. Hats sits just above it in the sorted grid, so
        // one press upwards reaches it.
        QTest::keyClick(shop.grid(), Qt::Key_Up);
        // Without this check, a key press that moved nothing would also leave the message count
        // unchanged.
        QCOMPARE(shop.grid()->currentIndex().row(), RowWith(shop.grid(), TfPPCPopularKeywords::colKeyword, "hats"));
        QCOMPARE(int(rec.shown.size()), shown);
        QCOMPARE(shop.sites()->model()->rowCount(), 0);
    }

    // The exported rank is websites / ads, the figure the grid is sorted by: shoes 3 / 7 =
    // 0.428571, boots 2 / 2 = 1, and hats 0 as it has no ads. The file keeps the grid's row order.
    void popularKeywordsAreExportedAndPrinted()
    {
        PopularShop shop;
        DialogRecorder rec;
        QTemporaryDir dir;
        QVERIFY(shop.Fetch(rec, 0, 3));
        const QString csv = dir.filePath("popular.csv");
        rec.chooseFile(csv);
        shop.button("btnExportasCSV")->click();
        // The hidden rank goes out too; the keyword id does not.
        QCOMPARE(ReadFile(csv), QString(" Keyword, Checks, Avg Ads, Max Ads, Min Ads, Unique Ads, Rank\r\n"
                                        "hats,0,0,0,0,0,0\r\n"
                                        "shoes,4,1.75,3,1,3,0.428571\r\n"
                                        "boots,2,1,1,1,2,1\r\n"));

        // The CSV has been checked by now, so a machine with a printer skips only the printing
        // half.
        if (PrintSupport::HasPrinter())
            QSKIP("A system printer is installed: the print dialog is used instead of a PDF.");
        const QString pdf = dir.filePath("popular.pdf");
        // Printing to a file asks twice, first in the preview and then for the file name. Both
        // answers have to be ready before btnPrint is clicked.
        rec.answerWith([](QDialog& dialog) {
            named<QPushButton>(dialog, "btnOK")->click();
            return dialog.result();
        });
        rec.chooseFile(pdf);
        shop.button("btnPrint")->click();
        QCOMPARE(rec.shown.last().className, QString("TdPrintPreview"));
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Looks only at the signature that opens a PDF file; what is printed on the pages is not
        // tested.
        QVERIFY(out.readAll().startsWith("%PDF"));
    }

    void aWebsitesKeywordsChecksAndAdsAreDrilledDown()
    {
        WebsiteShop shop;
        DialogRecorder rec;
        QVERIFY(shop.Fetch(rec));
        // The number counts shown ads over all keywords and checks: a.example has 2 on boots and 3
        // on shoes, b.example has 5 on boots.
        QCOMPARE(Cells(shop.grid("sgDomains")), (QList<QStringList>{{"a.example", "5"}, {"b.example", "5"}}));
        QVERIFY(shop.button("btnExportasCSV")->isHidden());

        QVERIFY(shop.Click("sgDomains", TfPPCWebsiteKeywords::colDomain, "a.example"));
        // boots showed ads at 5 checks, a.example's at 2 of them: 40%; two ads
        // of a on shoes at one check make a share above 100%.
        QCOMPARE(Cells(shop.grid("sgResults")), (QList<QStringList>{{"shoes", "2", "3", "150%", shop.When(2)},
                                                                    {"boots", "5", "2", "40%", shop.When(3)}}));
        QVERIFY(!shop.button("btnExportasCSV")->isHidden());

        // Only the checks at which a.example showed on boots are listed, newest first: indexes 3
        // and 0, not all five checks of the keyword.
        QVERIFY(shop.Click("sgResults", TfPPCWebsiteKeywords::colKeyword, "boots"));
        QCOMPARE(Cells(shop.grid("sgDates")), (QList<QStringList>{{shop.When(3), "1"}, {shop.When(0), "1"}}));
        QVERIFY(named<QLabel>(shop.page(), "lbAdwordsTitle")->isHidden());

        // Row 0 is the check at index 3, whose ad was stored with its own texts. Row 1 would bring
        // up the default ad, and the label checks below would fail.
        QVERIFY(ClickRow(shop.page(), shop.grid("sgDates"), 0));
        QVERIFY(named<QLabel>(shop.page(), "lbAdwordsTitle")->isVisible());
        // Stored as "Boots &amp; more", so the entity must be decoded on the way to the label. The
        // headline's bare ampersand has to come through unchanged.
        QCOMPARE(named<QLabel>(shop.page(), "lbAdwordsTitle")->text(), QString("Boots & more"));
        QCOMPARE(named<QLabel>(shop.page(), "lbAdwordsHeadline1")->text(), QString("Warm & dry"));
        QCOMPARE(named<QLabel>(shop.page(), "lbAdwordsUrl")->text(), QString("a.example/boots"));

        // Another domain empties the keyword's checks and hides the ad.
        QVERIFY(shop.Click("sgDomains", TfPPCWebsiteKeywords::colDomain, "b.example"));
        // Dates left over from the former domain would lead to ads that do not belong to
        // b.example. That domain shows on boots at all 5 checks, hence 100% and the latest check,
        // and shoes is missing as it has no ad there.
        QCOMPARE(shop.grid("sgDates")->model()->rowCount(), 0);
        QVERIFY(named<QLabel>(shop.page(), "lbAdwordsTitle")->isHidden());
        QCOMPARE(Cells(shop.grid("sgResults")), (QList<QStringList>{{"boots", "5", "5", "100%", shop.When(4)}}));
    }

    // The data lines are built with CsvWriter::Line, so this test fixes the columns, their values
    // and the row order, and leaves the quoting to the writer. The header line is written out in
    // full, with the space before each name.
    void aWebsitesKeywordsAreExported()
    {
        WebsiteShop shop;
        DialogRecorder rec;
        QTemporaryDir dir;
        QVERIFY(shop.Fetch(rec));
        QVERIFY(shop.Click("sgDomains", TfPPCWebsiteKeywords::colDomain, "a.example"));
        const QString csv = dir.filePath("websites.csv");
        rec.chooseFile(csv);
        shop.button("btnExportasCSV")->click();
        QCOMPARE(ReadFile(csv), QString(" Keywords, Checks, Found, Perc., Latest\r\n")
                                    + CsvWriter::Line({"shoes", "2", "3", "150%", shop.When(2)}) + "\r\n"
                                    + CsvWriter::Line({"boots", "5", "2", "40%", shop.When(3)}) + "\r\n");
    }

    void whileAnAdFetchHoldsTheProjectNoPageQueriesIt()
    {
        PopularShop shop;
        DialogRecorder rec;
        // Reports that it holds the project, and needs to do no more than that. It is destroyed
        // before shop, so it must be unregistered first or the navigator would keep a dangling
        // pointer.
        HoldingView fetching;
        shop.host.nav->RegisterView(&fetching);
        const std::pair<QWidget*, const char*> buttons[] = {{shop.host.topSites, "btnFetchSites"},
                                                            {shop.host.popular, "btnFetchStats"},
                                                            {shop.host.websites, "btnFetchDomains"}};
        // Plain clicks rather than ClickAndWait, since a refused fetch starts no query whose end
        // could be waited for. No picker answer is prepared either; each page must add one
        // refusal, three in all.
        for (const auto& [page, name] : buttons)
            named<QPushButton>(*page, name)->click();
        // Done before the comparison because a failing QCOMPARE returns from the test at once and
        // would skip it.
        shop.host.nav->UnregisterView(&fetching);
        // No date picker: the refusal comes first.
        QCOMPARE(rec.captions(), QStringList(3, "Project is updating..."));
    }

    // The advertisers' long addresses, the column users read, show whole
    // beside the figures at the width the main window leaves the pages on a
    // 1366 x 768 screen; the figures and the grids stay within their width.
    void longAddressesShowWholeBesideTheFigures()
    {
        // Both addresses appear on widgets at both checks, so each of the three grids measured
        // below gets at least two rows to judge.
        const QString rival = QStringLiteral("www.rival-widget-outlet.com");
        const QString cheap = QStringLiteral("www.rival-widgets.example");
        PPCReportsHost host;
        PPCHistory history{{QStringLiteral("widgets"), QStringLiteral("boots")}};
        const int first = history.Check(0);
        const int second = history.Check(1);
        history.Page(QStringLiteral("widgets"), first, {rival, cheap});
        history.Page(QStringLiteral("boots"), first, {cheap});
        history.Page(QStringLiteral("widgets"), second, {cheap, rival});
        host.Open(history.Id());
        // Set before any data arrives, so the columns are filled at the width they are later
        // measured at.
        host.window.resize(1100, 600);
        QVERIFY(LayoutCheck::Settle(&host.window));
        DialogRecorder rec;

        host.pages->setCurrentWidget(host.topSites);
        // One id is enough for a picker in single-date mode, where PickChecks sets cbDates and
        // ignores the second id.
        rec.answerWith(PickChecks(second));
        QVERIFY(ClickAndWait(*host.topSites, named<QPushButton>(*host.topSites, "btnFetchSites")));
        host.pages->setCurrentWidget(host.popular);
        rec.answerWith(PickChecks(first, second));
        QVERIFY(ClickAndWait(*host.popular, named<QPushButton>(*host.popular, "btnFetchStats")));
        auto* keywords = named<QTableView>(*host.popular, "sgResults");
        // The fetch fills only the keywords; clbWebsites stays empty until one is clicked, and
        // would then have no addresses to measure.
        QVERIFY(ClickRow(*host.popular, keywords,
                         RowWith(keywords, TfPPCPopularKeywords::colKeyword, QStringLiteral("widgets"))));
        host.pages->setCurrentWidget(host.websites);
        rec.answerWith(PickChecks(first, second));
        QVERIFY(ClickAndWait(*host.websites, named<QPushButton>(*host.websites, "btnFetchDomains")));

        const std::pair<QWidget*, const char*> grids[] = {
            {host.topSites, "sgResults"}, {host.popular, "clbWebsites"}, {host.websites, "sgDomains"}};
        QStringList faults;
        for (const auto& [page, name] : grids) {
            // Each page is brought to the front and laid out again before it is measured, as a tab
            // in the background may still have the geometry of an earlier size.
            host.pages->setCurrentWidget(page);
            LayoutCheck::Relayout();
            auto* grid = named<QTableView>(*page, name);
            // An empty grid cuts nothing, so without this the width checks would pass on a page
            // that failed to fill.
            if (grid->model()->rowCount() < 2)
                faults << QStringLiteral("%1 lists %2 addresses").arg(name).arg(grid->model()->rowCount());
            // The header's length is the total width of the columns shown. If it exceeds the
            // viewport, the grid has to scroll sideways.
            if (grid->horizontalHeader()->length() > grid->viewport()->width())
                faults << QStringLiteral("%1 is wider than its page").arg(name);
            faults << CutCells(grid, grid->model()->rowCount());
            faults << CutHeaders(grid);
        }
        // Faults are gathered over all grids and reported together, so one run names every column
        // that is too narrow.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void thePagesWithDataFitA1366By768Screen()
    {
        WebsiteShop shop;
        DialogRecorder rec;
        // The drill-down goes on to a single ad, so that the websites page is measured with its
        // domains, keywords, dates and ad all filled at once.
        QVERIFY(shop.Fetch(rec));
        QVERIFY(shop.Click("sgDomains", TfPPCWebsiteKeywords::colDomain, "a.example"));
        QVERIFY(shop.Click("sgResults", TfPPCWebsiteKeywords::colKeyword, "boots"));
        QVERIFY(ClickRow(shop.page(), shop.grid("sgDates"), 0));
        rec.answerWith(PickChecks(shop.history.checks.first(), shop.history.checks.last()));
        // Clicking the button from code works while another tab is in front, so the two other
        // pages can be filled without switching to them.
        QVERIFY(ClickAndWait(*shop.host.popular, named<QPushButton>(*shop.host.popular, "btnFetchStats")));
        rec.answerWith(PickChecks(shop.history.checks.last()));
        QVERIFY(ClickAndWait(*shop.host.topSites, named<QPushButton>(*shop.host.topSites, "btnFetchSites")));

        // The pages get what the main window leaves them beside its side list.
        shop.host.window.resize(1100, 600);
        // The layout has to settle at the new size first; measured earlier, the widgets would
        // still have the geometry of the larger window.
        QVERIFY(LayoutCheck::Settle(&shop.host.window));
        QCOMPARE(LayoutCheck::FaultsOnEveryTab(&shop.host.window), QStringList());
        // Every filled grid shows its cells whole (websites, domains, dates),
        // its columns within its own width.
        QStringList cut;
        for (int i = 0; i < shop.host.pages->count(); ++i) {
            shop.host.pages->setCurrentIndex(i);
            LayoutCheck::Relayout();
            // Searches the page at any depth, so a grid added to a page later is checked without a
            // change here. Hidden grids are passed over.
            for (QTableView* grid : shop.host.pages->currentWidget()->findChildren<QTableView*>()) {
                if (!grid->isVisible())
                    continue;
                if (grid->horizontalHeader()->length() > grid->viewport()->width())
                    cut << grid->objectName() + QStringLiteral(" wider than its page");
                // At most the first five rows are measured, and fewer when the grid is shorter.
                for (int r = 0; r < std::min(5, grid->model()->rowCount()); ++r)
                    for (int c = 0; c < grid->model()->columnCount(); ++c) {
                        const QString text = grid->model()->index(r, c).data().toString();
                        // Compares the bare text width, without the cell's margins, so it is more
                        // lenient than CutCells: it reports only columns narrower than the text
                        // itself.
                        if (!grid->isColumnHidden(c)
                            && grid->fontMetrics().horizontalAdvance(text) > grid->columnWidth(c))
                            cut << QStringLiteral("%1: '%2'").arg(grid->objectName(), text);
                    }
            }
        }
        QCOMPARE(cut, QStringList());
        // Runs only when the variable names a folder; an ordinary run saves no pictures and copies
        // no data. The folder has to exist already, since saving a picture does not create it.
        if (qEnvironmentVariableIsSet("QV_PPC_SHOTS")) {
            const QString folder = qEnvironmentVariable("QV_PPC_SHOTS");
            for (int i = 0; i < shop.host.pages->count(); ++i) {
                shop.host.pages->setCurrentIndex(i);
                LayoutCheck::Relayout();
                shop.host.window.grab().save(folder + QString("/ppc_page%1.png").arg(i));
            }
            // The history as data for a look at the whole program.
            const QString data = qEnvironmentVariable("XDG_DATA_HOME");
            QDirIterator files(data, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString from = files.next();
                // The path below the data folder is kept: a file at sub/x.db goes to data/sub/x.db
                // inside the target. mkpath creates the folders in between, which copy would not
                // do.
                const QString to = folder + "/data/" + QDir(data).relativeFilePath(from);
                QDir().mkpath(QFileInfo(to).path());
                // QFile::copy refuses to overwrite, so without this a second run into the same
                // folder would fail.
                QFile::remove(to);
                QVERIFY(QFile::copy(from, to));
            }
        }

        TdDatePicker picker;
        picker.SetMode(TdDatePicker::TwoDates);
        // Filled from the project's own check dates, so the lists are measured with the texts a
        // user would see rather than made-up ones.
        picker.SetDates(shop.history.project->SearchDates());
        QVERIFY(LayoutCheck::Settle(&picker));
        QCOMPARE(LayoutCheck::Faults(&picker), QStringList());
        if (qEnvironmentVariableIsSet("QV_PPC_SHOTS"))
            picker.grab().save(qEnvironmentVariable("QV_PPC_SHOTS") + "/ppc_date_picker.png");
    }
};

QV_UI_TEST_MAIN_1366(TestPPCReports)
#include "test_ppc_reports.moc"
