// The page-analysis page: runs against the fixture server through the real
// buttons, projects, the grid's rules and the report list.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "test_pa_support.h"

#include "base/TBrowserView.h"
#include "pageanalysis/PageAnalysisReport.h"
#include "pageanalysis/PageProjectFile.h"
#include "pageanalysis/TfPageAnalysis.h"
#include "settings/TAppSettings.h"
#include "util/Encoding.h"
#include "util/UntGlobal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

// Runs the page-analysis page against a fixture server and checks its grid, projects, reports and
// links. Imports and analyses run in the background: a test starts one with the page's own button,
// waits until IsBusy() is false and then reads the grid through its model. Dialog answers are
// queued before the click or action that opens the dialog. The tests share the settings and the
// service overrides, while init() deletes the pageanalysis folder before each test, so that
// projects and reports do not carry over.
QString cell(const TfPageAnalysis& page, int row, int column)
{
    auto* grid = named<QTableView>(page, "sgPagesKeywords");
    return grid->model()->index(row, column).data(Qt::EditRole).toString();
}

// Includes the empty entry row at the end, so a grid with twelve pages gives thirteen values.
QStringList column(const TfPageAnalysis& page, int c)
{
    auto* grid = named<QTableView>(page, "sgPagesKeywords");
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << cell(page, r, c);
    return out;
}

// The sitemap dialog as the user fills it in.
void importSitemap(DialogRecorder& dialogs, TfPageAnalysis& page, const QString& address, bool scanMeta)
{
    // The values are captured by copy because the callback runs later, when the click below opens
    // the dialog. It returns the result that the dialog's own button set, so a refused address is
    // not reported as accepted.
    dialogs.answerWith([address, scanMeta](QDialog& d) {
        auto* edit = named<QLineEdit>(d, "edSitemap");
        edit->setText(address);
        if (scanMeta)
            named<QCheckBox>(d, "cbScanMetaKeywords")->click();
        named<QPushButton>(d, "btnImportFromSitemap")->click();
        return d.result();
    });
    named<QPushButton>(page, "btnImportFromSitemap")->click();
}

// Queues the project name for the input dialog that Save Project opens; call it before triggering
// the action.
void nameProject(DialogRecorder& dialogs, const QString& name)
{
    dialogs.answerWith([name](QDialog& d) {
        dynamic_cast<QInputDialog&>(d).setTextValue(name);
        return int(QDialog::Accepted);
    });
}

// A failed QVERIFY2 returns from this helper only, not from the test. Callers therefore have to
// look for a failure themselves, as openSavedGrid() does with currentTestFailed().
void trigger(TfPageAnalysis& page, const char* action)
{
    auto* a = named<QAction>(page, action);
    QVERIFY2(a->isEnabled(), action);
    a->trigger();
}

// A grid saved as a project file, then opened as the user does: a new page
// lists it, it is chosen and "Load Project" run; the page is shown.
std::unique_ptr<TfPageAnalysis> openSavedGrid(TAppSettings& settings, const QString& name,
                                              const PageProjectFile::TGrid& grid)
{
    {
        // This page serves only to tell the folder, and it is gone before the second one is built.
        TfPageAnalysis saving(settings);
        if (!PageProjectFile::Save(saving.PageAnalysisFolder() + name + QStringLiteral(".dat"), grid, nullptr))
            return nullptr;
    }
    // Built after the file was saved, so that its project list contains the new name.
    auto page = std::make_unique<TfPageAnalysis>(settings);
    auto* list = named<QComboBox>(*page, "cbAnalysisProjects");
    // findText() gives -1 for a name that is not listed, which leaves no project chosen.
    list->setCurrentIndex(list->findText(name));
    trigger(*page, "aLoadProject");
    if (QTest::currentTestFailed())
        return nullptr;
    // Size and showing matter to clickHeader(), which works with the positions of the header on
    // screen.
    page->resize(1366, 700);
    page->show();
    return page;
}

// Clicks ten pixels right of the column's left edge, away from the border where a drag would
// resize it: a column that starts at 200 is clicked at 210. The page must already be shown and
// laid out.
void clickHeader(TfPageAnalysis& page, int column)
{
    QHeaderView* header = named<QTableView>(page, "sgPagesKeywords")->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

// Gives an empty array when the file cannot be opened, so a comparison of two reads also succeeds
// if both fail.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Clicks the first link of the shown document that leads to `href`, where a
// user would: on its text in the viewer.
bool clickLink(TBrowserView& view, const QString& href)
{
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        // Qt divides a block into fragments of one character format, so the text of a link stands
        // apart from the plain text around it.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(view.document());
            // The position after the link's first character. Moving two pixels left from there
            // puts the click on that character instead of on its edge.
            cursor.setPosition(fragment.position() + 1);
            view.setTextCursor(cursor);
            // Has to come before cursorRect(), whose result is in viewport coordinates and changes
            // with scrolling.
            view.ensureCursorVisible();
            const QPoint at = view.cursorRect(cursor).center() - QPoint(2, 0);
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
            // True says that the link was found and clicked, not that it led anywhere.
            return true;
        }
    }
    return false;
}

// Both ends are included: from 1 to 12 lists /p1 to /p12. The addresses come from the server
// passed in, so they match its current port.
QString sitemap(const FixtureServer& pages, int from, int to)
{
    QString xml = QStringLiteral("<urlset>");
    for (int i = from; i <= to; ++i)
        xml += QStringLiteral("<url><loc>%1</loc></url>").arg(pages.url(QStringLiteral("/p%1").arg(i)));
    return xml + QStringLiteral("</urlset>");
}

} // namespace

class TestPageAnalysisPage : public QObject
{
    Q_OBJECT

    FixtureServer services;
    // Needs the server above. Members are built in the order of declaration and destroyed in
    // reverse, so the server exists for as long as the overrides do.
    PaServices overrides{services};
    TAppSettings settings;

private slots:
    // Runs once, before the first test; init() below runs before each of them.
    void initTestCase() { settings.Load(); }

    void init() { QDir(DataFolder() + QStringLiteral("pageanalysis")).removeRecursively(); }

    void twelvePagesAreGradedNeverMoreThanFiveAtOnce()
    {
        FixtureServer pages;
        // The delay keeps requests open long enough to overlap, so that the peak measured below
        // can reach its limit.
        for (int i = 1; i <= 10; ++i)
            pages.route("/p" + std::to_string(i), Reply::html(PaGoodPage().toStdString()).withDelay(150));
        pages.route("/p11", Reply::html(PaBadPage().toStdString()).withDelay(150));
        pages.route("/p12", Reply::statusOnly(404));
        pages.serveText("/sitemap.xml", sitemap(pages, 1, 12).toStdString(), "text/xml");

        DialogRecorder dialogs;
        TfPageAnalysis page(settings);
        page.resize(1366, 700);
        importSitemap(dialogs, page, pages.url(QStringLiteral("/sitemap.xml")), true);
        QV_TRY_VERIFY(!page.IsBusy());
        QCOMPARE(column(page, 0).size(), 13); // twelve and the entry row
        // The pages /p1 to /p10 supply this phrase; /p11 and /p12 do not.
        QCOMPARE(column(page, 1).count(QStringLiteral("blue widgets")), 10);

        // The import with its keyword scan has already asked for the pages, so the record is
        // emptied to count the analysis alone.
        pages.clearRecord();
        QTest::mouseClick(named<QPushButton>(page, "btnAnalyze"), Qt::LeftButton);
        QVERIFY(page.IsBusy());
        QCOMPARE(named<QPushButton>(page, "btnAnalyze")->text(), QStringLiteral("Stop"));
        QV_TRY_VERIFY(!page.IsBusy());
        // An exact value: fewer would mean that the pages are not fetched side by side, more that
        // the limit is broken.
        QCOMPARE(pages.peakInFlight(), 5);
        // Twelve pages less /p12 leaves eleven, each asked for once.
        QCOMPARE(pages.requestCount() - pages.requestCount("/p12"), 11); // the client asks a 404 again
        QVERIFY(pages.requestCount("/p12") >= 1);

        // Rows are recognised by their address, so the check does not depend on the order in which
        // the import added them. Row 12 is the entry row and is left out.
        for (int r = 0; r < 12; ++r) {
            const QString url = cell(page, r, 0);
            const QString score = cell(page, r, 2);
            if (url.endsWith(QLatin1String("/p12")))
                QCOMPARE(score, QStringLiteral("Page error 404"));
            else if (url.endsWith(QLatin1String("/p11")))
                QCOMPARE(score, QStringLiteral("No phrase entered"));
            else
                QCOMPARE(score, QStringLiteral("A+"));
        }
        QVERIFY(named<QLabel>(page, "lbStatus")->text().contains(QLatin1String("/p12")));
        // Why, in plain words rather than the status line the server sent.
        QVERIFY2(named<QLabel>(page, "lbStatus")->text().endsWith(QLatin1String(": HTTP 404")),
                 qPrintable(named<QLabel>(page, "lbStatus")->text()));

        // Eleven reports (none for the page error), listed and shown.
        auto* urls = named<QComboBox>(page, "cbUrls");
        QCOMPARE(urls->count(), 11);
        // No phrase was found for /p11, so the key of its report is made with an empty one.
        const QString noPhrase = TfPageAnalysis::ReportKey(QString(), pages.url(QStringLiteral("/p11")));
        QVERIFY(urls->findText(noPhrase) >= 0);
        QVERIFY(QFile::exists(page.ReportFile(noPhrase)));
        // As long as the project has no name, its reports are kept in the folder "none".
        QVERIFY(page.ReportFolder().endsWith(QLatin1String("/pageanalysis/none/")));
        urls->setCurrentIndex(urls->findText(noPhrase));
        auto* browser = named<TBrowserView>(page, "wbReport");
        // Choosing an address in the list loads its report, which may take a moment to appear.
        QV_TRY_VERIFY(browser->toPlainText().contains(QLatin1String("General Page Info")));
        QVERIFY(browser->toPlainText().contains(QLatin1String("There should be at least 425 words")));

        // Save Report copies the file, replacing one of that name.
        const QString copy = QDir::home().filePath(QStringLiteral("copy.html"));
        QFile::remove(copy);
        {
            QFile old(copy);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // The old content makes the difference visible: a copy that was refused or appended to
            // would not match the report.
            old.write("old");
        }
        dialogs.chooseFile(copy);
        QTest::mouseClick(named<QPushButton>(page, "btnSave"), Qt::LeftButton);
        QCOMPARE(readAll(copy), readAll(page.ReportFile(noPhrase)));
    }

    void stopLetsRunningPagesFinishAndStartsNoMore()
    {
        FixtureServer pages;
        // Slow enough that the five running pages are still open when Stop is clicked.
        pages.route("/p*", Reply::html(PaGoodPage().toStdString()).withDelay(600));
        pages.serveText("/sitemap.xml", sitemap(pages, 1, 8).toStdString(), "text/xml");
        DialogRecorder dialogs;
        TfPageAnalysis page(settings);
        // Without the keyword scan the import asks for the sitemap alone, which keeps the request
        // count below simple.
        importSitemap(dialogs, page, pages.url(QStringLiteral("/sitemap.xml")), false);
        QV_TRY_VERIFY(!page.IsBusy());
        QCOMPARE(column(page, 0).size(), 9);

        QTest::mouseClick(named<QPushButton>(page, "btnAnalyze"), Qt::LeftButton);
        // Stop must be clicked when the five places are taken; earlier, fewer pages would have
        // started and the counts below would be off.
        QVERIFY(pages.waitForInFlight(5));
        QTest::mouseClick(named<QPushButton>(page, "btnAnalyze"), Qt::LeftButton); // Stop
        // Stop does not cut off the pages that are under way, so the page stays busy until they
        // are done.
        QVERIFY(page.IsBusy());
        QV_TRY_VERIFY(!page.IsBusy());
        QCOMPARE(pages.requestCount(), 1 + 5); // the sitemap, then five pages
        const QStringList scores = column(page, 2);
        QCOMPARE(scores.count(QStringLiteral("No phrase entered")), 5);
        // Nine rows less five scored ones leaves four without a score: three pages that never
        // started and the entry row.
        QCOMPARE(scores.count(QString()), 4);
        QCOMPARE(named<QPushButton>(page, "btnAnalyze")->text(), QStringLiteral("Analyze Page(s)"));
    }

    void stopEndsASitemapImport()
    {
        FixtureServer pages;
        pages.route("/p*", Reply::html(PaGoodPage().toStdString()).withDelay(400));
        pages.serveText("/sitemap.xml", sitemap(pages, 1, 20).toStdString(), "text/xml");
        DialogRecorder dialogs;
        TfPageAnalysis page(settings);
        importSitemap(dialogs, page, pages.url(QStringLiteral("/sitemap.xml")), true);
        QVERIFY(page.IsBusy());
        // More than one row means that at least one page has arrived beside the entry row, so the
        // import is stopped halfway.
        QV_TRY_VERIFY(column(page, 0).size() > 1);
        QTest::mouseClick(named<QPushButton>(page, "btnAnalyze"), Qt::LeftButton); // Stop
        QV_TRY_VERIFY(!page.IsBusy());
        const int rows = column(page, 0).size();
        // A complete import would give 21 rows: twenty pages and the entry row.
        QVERIFY(rows < 21);
        // Longer than the 400 ms delay of the pages, so that an answer still on its way at the
        // stop would have come in by now.
        QTest::qWait(600);
        QCOMPARE(column(page, 0).size(), rows); // nothing arrives after the stop
        // A sitemap that gives no address says so.
        importSitemap(dialogs, page, pages.url(QStringLiteral("/missing.xml")), false);
        QV_TRY_VERIFY(!page.IsBusy());
        QVERIFY(named<QLabel>(page, "lbStatus")->text().contains(QLatin1String("/missing.xml")));
        // The failed import leaves the rows of the earlier one in place.
        QCOMPARE(column(page, 0).size(), rows);
        // Once idle, a page handed over by another page replaces the grid.
        page.SetPageAndKeyword(QStringLiteral("http://x.test/"), QStringLiteral("x"));
        QCOMPARE(cell(page, 0, 0), QStringLiteral("http://x.test/"));
    }

    void projectsAreSavedLoadedAndOverriddenOnlyWhenConfirmed()
    {
        DialogRecorder dialogs;
        TfPageAnalysis page(settings);
        auto* grid = named<QTableView>(page, "sgPagesKeywords");
        auto* projects = named<QComboBox>(page, "cbAnalysisProjects");
        QCOMPARE(projects->placeholderText(), QStringLiteral("<< unsaved project >>"));
        // The hint is read with the display role. cell() uses the edit role, so it returns what
        // the cell really holds.
        QCOMPARE(grid->model()->index(0, 0).data().toString(),
                 QStringLiteral("Enter web address here or use the Import from Sitemap button below."));

        // Typing a page: normalised when the cell is done, a new row below.
        page.show();
        // The key presses need an active window, or the focus would not reach the grid and its
        // editor.
        QVERIFY(QTest::qWaitForWindowActive(&page, HangGuard::LimitMs()));
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("site.test/a"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QV_TRY_COMPARE(cell(page, 0, 0), QStringLiteral("http://site.test/a"));
        // The row typed into is now a page, and a new empty entry row follows it.
        QCOMPARE(grid->model()->rowCount(), 2);
        // A comma and a line break are the characters most likely to upset a text file of cells;
        // loading must bring them back unchanged.
        grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("a, b\r\nc"));

        const QString dot = QStringLiteral("my.project");
        nameProject(dialogs, dot);
        QV_CHECKED(trigger(page, "aSaveProject"));
        // A name with a dot in it is refused.
        QCOMPARE(dialogs.captions().last(), QStringLiteral("Invalid name"));

        // Reports of the unsaved project move with it.
        QFile report(page.ReportFolder() + QStringLiteral("x.html"));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.close();
        // The blanks around the name are dropped, so the file is alpha.dat.
        nameProject(dialogs, QStringLiteral(" alpha "));
        QV_CHECKED(trigger(page, "aSaveProject"));
        const QString file = page.PageAnalysisFolder() + QStringLiteral("alpha.dat");
        QVERIFY(QFile::exists(file));
        QCOMPARE(page.ProjectName(), QStringLiteral("alpha"));
        QCOMPARE(projects->currentText(), QStringLiteral("alpha"));
        // The reports of a named project lie in a folder called after the SHA-1 of its name.
        QVERIFY(QFile::exists(page.PageAnalysisFolder() + SHA1Hash(QStringLiteral("alpha"))
                              + QStringLiteral("/x.html")));
        QVERIFY(QDir(page.PageAnalysisFolder() + QStringLiteral("none")).isEmpty());
        // Kept twice over: to see whether the file is overwritten, and to put the first project
        // back later.
        const QByteArray saved = readAll(file);

        // A new unsaved project under the same name: No keeps the old file, Yes replaces it and its reports.
        QV_CHECKED(trigger(page, "aNewProject"));
        QCOMPARE(page.ProjectName(), QString());
        // Different content from the saved project, so that overwriting would change the bytes of
        // the file.
        page.SetPageAndKeyword(QStringLiteral("http://other.test/"), QStringLiteral("kw"));
        nameProject(dialogs, QStringLiteral("alpha"));
        // Queued second, because the question about the name in use comes after the name has been
        // entered.
        dialogs.answer(QDialog::Rejected);
        QV_CHECKED(trigger(page, "aSaveProject"));
        QCOMPARE(dialogs.captions().last(), QStringLiteral("Project name in use"));
        QCOMPARE(readAll(file), saved);
        // After No the project is still the unsaved one, so its reports stay in "none" and saving
        // can be tried again.
        QCOMPARE(page.ProjectName(), QString());
        QFile none(page.ReportFolder() + QStringLiteral("y.html"));
        QVERIFY(none.open(QIODevice::WriteOnly));
        none.close();
        nameProject(dialogs, QStringLiteral("alpha"));
        dialogs.answer(QDialog::Accepted);
        QV_CHECKED(trigger(page, "aSaveProject"));
        QVERIFY(readAll(file) != saved);
        const QDir reports(page.PageAnalysisFolder() + SHA1Hash(QStringLiteral("alpha")));
        // Only y.html may be left. If x.html were here too, the old project's reports would have
        // been mixed with the new ones.
        QCOMPARE(reports.entryList(QDir::Files), QStringList{QStringLiteral("y.html")});
        QVERIFY(QDir(page.PageAnalysisFolder() + QStringLiteral("none")).isEmpty());

        // Loading brings the grid back exactly, the cell with its comma and line break included.
        QFile::copy(file, page.PageAnalysisFolder() + QStringLiteral("beta.dat"));
        {
            // beta.dat keeps the second project, while alpha.dat gets the bytes of the first one
            // back.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(saved);
        }
        QV_CHECKED(trigger(page, "aNewProject"));
        // A newly built page reads the folder afresh and finds two projects, alpha and beta.
        TfPageAnalysis fresh(settings);
        auto* list = named<QComboBox>(fresh, "cbAnalysisProjects");
        QCOMPARE(list->count(), 2);
        list->setCurrentIndex(list->findText(QStringLiteral("alpha")));
        QV_CHECKED(trigger(fresh, "aLoadProject"));
        QCOMPARE(cell(fresh, 0, 0), QStringLiteral("http://site.test/a"));
        QCOMPARE(cell(fresh, 0, 1), QStringLiteral("a, b\r\nc"));

        // A damaged file is refused and the open project stays.
        {
            QFile f(page.PageAnalysisFolder() + QStringLiteral("broken.dat"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("3,2\r\n0,1,x\r\n");
        }
        QV_CHECKED(trigger(fresh, "aNewProject")); // the list is read again
        list->setCurrentIndex(list->findText(QStringLiteral("broken")));
        QV_CHECKED(trigger(fresh, "aLoadProject"));
        QCOMPARE(dialogs.texts().last(), QStringLiteral("File contains no data or corrupt file broken.dat"));
        // The refused load must not take over the name "broken"; the open project is still the
        // new, unnamed one.
        QCOMPARE(fresh.ProjectName(), QString());

        // Delete removes the file and its reports.
        list->setCurrentIndex(list->findText(QStringLiteral("alpha")));
        // Loaded first, because Delete is expected to remove the project that is open.
        QV_CHECKED(trigger(fresh, "aLoadProject"));
        QV_CHECKED(trigger(fresh, "aDeleteProject"));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!reports.exists());
        QCOMPARE(fresh.ProjectName(), QString());
    }

    void aFileClaimingMillionsOfRowsLoadsOnlyItsCells()
    {
        TfPageAnalysis page(settings);
        // The first page is there for its folder. The copy has to be in place before the second
        // page is built, which then lists it.
        QVERIFY(QFile::copy(QStringLiteral(QV_FIXTURES_DIR "/pageanalysis/claims-ten-million-rows.dat"),
                            page.PageAnalysisFolder() + QStringLiteral("claims.dat")));
        TfPageAnalysis loaded(settings);
        auto* list = named<QComboBox>(loaded, "cbAnalysisProjects");
        list->setCurrentIndex(list->findText(QStringLiteral("claims")));
        QV_CHECKED(trigger(loaded, "aLoadProject"));
        QCOMPARE(loaded.ProjectName(), QStringLiteral("claims"));
        // The row count follows the cells really present, so the number claimed by the file does
        // not make the grid grow.
        QCOMPARE(named<QTableView>(loaded, "sgPagesKeywords")->model()->rowCount(), 1);
        QCOMPARE(cell(loaded, 0, 0), QString());
    }

    void theScoreColumnSortsGradesInOrder()
    {
        PageProjectFile::TGrid grid;
        const QStringList scores{QStringLiteral("B"),
                                 QStringLiteral("Page error 404"),
                                 QStringLiteral("A+"),
                                 QString(),
                                 QStringLiteral("F"),
                                 QStringLiteral("C+"),
                                 QStringLiteral("No phrase entered"),
                                 QStringLiteral("E")};
        // The addresses differ and no row is empty, so a row without a score is still a page and
        // not the entry row.
        for (int i = 0; i < scores.size(); ++i)
            grid.Rows.append({QStringLiteral("http://s.test/%1").arg(i), {}, scores.at(i)});
        const auto opened = openSavedGrid(settings, QStringLiteral("sorted"), grid);
        QVERIFY(opened);
        TfPageAnalysis& loaded = *opened;
        clickHeader(loaded, 2);
        const QStringList sorted = column(loaded, 2);
        // Ascending runs from no score through F up to A+, where sorting by letter would put "A+"
        // before "F".
        QCOMPARE(sorted.mid(0, 6), (QStringList{QString(), QStringLiteral("F"), QStringLiteral("E"),
                                                QStringLiteral("C+"), QStringLiteral("B"), QStringLiteral("A+")}));
        // The two texts that are not grades follow the grades. Their order between themselves is
        // left open, hence the comparison as sets.
        QCOMPARE(QSet<QString>(sorted.begin() + 6, sorted.end()),
                 (QSet<QString>{QStringLiteral("Page error 404"), QStringLiteral("No phrase entered")}));
    }

    // Sorting by any column, either way, leaves the empty entry row last,
    // where the next page is typed.
    void theEntryRowStaysLastWhenSorted_data()
    {
        // One click on a header sorts ascending, a second one turns the order round.
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<int>("clicks");
        QTest::newRow("score ascending") << 2 << 1;
        QTest::newRow("score descending") << 2 << 2;
        QTest::newRow("page ascending") << 0 << 1;
        QTest::newRow("keyword descending") << 1 << 2;
    }
    void theEntryRowStaysLastWhenSorted()
    {
        QFETCH(int, sortColumn);
        QFETCH(int, clicks);
        PageProjectFile::TGrid grid;
        // The second page has no score, so sorting by score has to tell it from the empty entry
        // row, which is the fourth.
        grid.Rows = {{QStringLiteral("http://s.test/b"), QStringLiteral("blue"), QStringLiteral("B")},
                     {QStringLiteral("http://s.test/a"), QStringLiteral("red"), QString()},
                     {QStringLiteral("http://s.test/c"), QStringLiteral("green"), QStringLiteral("A+")},
                     {}};
        const auto opened = openSavedGrid(settings, QStringLiteral("entry"), grid);
        QVERIFY(opened);
        TfPageAnalysis& page = *opened;
        auto* view = named<QTableView>(page, "sgPagesKeywords");
        QVERIFY(QTest::qWaitForWindowActive(&page, HangGuard::LimitMs()));
        QCOMPARE(view->model()->rowCount(), 4);
        for (int i = 0; i < clicks; ++i)
            clickHeader(page, sortColumn);
        const QStringList pages = column(page, 0);
        QCOMPARE(pages.size(), 4);
        QCOMPARE(pages.last(), QString());
        QCOMPARE(column(page, 1).last(), QString());
        // The entry row is left out, and a set is used because the order of the pages depends on
        // the column sorted by.
        QCOMPARE(QSet<QString>(pages.begin(), pages.end() - 1),
                 (QSet<QString>{QStringLiteral("http://s.test/a"), QStringLiteral("http://s.test/b"),
                                QStringLiteral("http://s.test/c")}));

        // Typing into the last row still adds the next entry row below it.
        view->setFocus();
        // Row 3 is the last of the four and thus the entry row.
        view->setCurrentIndex(view->model()->index(3, 0));
        QTest::keyClick(view, Qt::Key_F2);
        // The editor of that cell is where the keyboard is now.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && view->isAncestorOf(editor));
        QTest::keyClicks(editor, QStringLiteral("s.test/d"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QV_TRY_COMPARE(cell(page, 3, 0), QStringLiteral("http://s.test/d"));
        // Four rows become five, since the filled entry row is followed by a new one.
        QCOMPARE(view->model()->rowCount(), 5);
        QCOMPARE(cell(page, 4, 0), QString());
    }

    void theDeleteKeyRules()
    {
        TfPageAnalysis page(settings);
        page.show();
        auto* view = named<QTableView>(page, "sgPagesKeywords");
        auto* model = view->model();
        const auto press = [&](int row) {
            view->setCurrentIndex(model->index(row, 2)); // the score cell opens no editor
            QTest::keyClick(view, Qt::Key_Delete);
        };
        // Each address goes into the last row, which adds a new entry row below it: after three
        // addresses there are four rows.
        for (const char* p : {"http://a.test/", "http://b.test/", "http://c.test/"})
            model->setData(model->index(model->rowCount() - 1, 0), QString::fromLatin1(p));
        QCOMPARE(model->rowCount(), 4);
        press(1); // a middle row goes
        QCOMPARE(column(page, 0), (QStringList{"http://a.test/", "http://c.test/", QString()}));
        press(2); // the last row stays
        QCOMPARE(model->rowCount(), 3);
        // A keyword alone also turns the entry row into a data row, so a fourth row appears.
        model->setData(model->index(2, 1), QStringLiteral("typed"));
        QCOMPARE(model->rowCount(), 4);
        // The last row is the entry row again, and Delete leaves it alone.
        press(3);
        QCOMPARE(model->rowCount(), 4);
        // The first press removes c.test; the row with the typed keyword moves up to 1 and goes
        // with the second press.
        press(1);
        press(1);
        QCOMPARE(column(page, 0), (QStringList{"http://a.test/", QString()}));
        press(0); // the only data row: back to the entry hint
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(),
                 QStringLiteral("Enter web address here or use the Import from Sitemap button below."));
    }

    void reportLinksScrollToTheirSectionAndOutsideLinksGoToTheDesktopBrowser()
    {
        FixtureServer pages;
        pages.serveText("/p1", PaGoodPage().toStdString());
        pages.serveText("/sitemap.xml", sitemap(pages, 1, 1).toStdString(), "text/xml");
        // The user's own template, with links of every kind beside the sections.
        const QString userTemplate = ReportsFolder() + PageAnalysisReport::TemplateName;
        QFile::remove(userTemplate);
        {
            QFile f(userTemplate);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray filler;
            // Makes the report much longer than the viewer, so that jumping to a section really
            // moves the scroll bar.
            for (int i = 0; i < 200; ++i)
                filler += "<p>line " + QByteArray::number(i) + "</p>";
            // The placeholder is filled in with the grade, so "End A+" in the viewer shows that
            // this template was used and the page was graded.
            f.write("<html><body><a name=\"top\"></a><p><a href=\"#end\">To the end</a> "
                    "<a href=\"https://site.test/guide\">Guide</a> <a href=\"javascript:alert(1)\">Script</a> "
                    "<a href=\"file:///etc/passwd\">Local</a></p>"
                    + filler + "<h3><a name=\"end\"></a>End %%score%%</h3><a href=\"#top\">[ Top ]</a>" + filler
                    + "</body></html>");
        }

        DialogRecorder dialogs;
        TfPageAnalysis page(settings);
        page.resize(1366, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, HangGuard::LimitMs()));
        importSitemap(dialogs, page, pages.url(QStringLiteral("/sitemap.xml")), true);
        QV_TRY_VERIFY(!page.IsBusy());
        QTest::mouseClick(named<QPushButton>(page, "btnAnalyze"), Qt::LeftButton);
        QV_TRY_VERIFY(!page.IsBusy());
        auto* urls = named<QComboBox>(page, "cbUrls");
        QCOMPARE(urls->count(), 1);
        urls->setCurrentIndex(0);
        auto* tabs = named<QTabWidget>(page, "pPageReport");
        const int reportTab = tabs->indexOf(named<QWidget>(page, "pReportSummary"));
        // Clicks the middle of the tab, as a user would, instead of setting the index.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(reportTab).center());
        QCOMPARE(tabs->currentIndex(), reportTab);
        auto* browser = named<TBrowserView>(page, "wbReport");
        QV_TRY_VERIFY(browser->toPlainText().contains(QLatin1String("End A+")));
        // Remembered to show later that no link has replaced the report in the viewer.
        const QString address = browser->Address();
        QScrollBar* scroll = browser->verticalScrollBar();
        scroll->setValue(0);

        // A section link scrolls within the report, which stays loaded.
        QVERIFY(clickLink(*browser, QStringLiteral("#end")));
        QV_TRY_VERIFY(scroll->value() > 0);
        // The position at the end of the jump serves as the measure for the way back.
        const int atEnd = scroll->value();
        QCOMPARE(browser->Address(), address);
        QVERIFY(browser->toPlainText().contains(QLatin1String("End A+")));
        QVERIFY(clickLink(*browser, QStringLiteral("#top")));
        QV_TRY_VERIFY(scroll->value() < atEnd / 4); // the anchor sits below the top margin

        // An outside web address goes to the desktop browser; other kinds nowhere.
        for (const char* href : {"https://site.test/guide", "javascript:alert(1)", "file:///etc/passwd"}) {
            // Returns to the top, where these links stand, before each click.
            scroll->setValue(0);
            QVERIFY2(clickLink(*browser, QLatin1String(href)), href);
        }
        // Three clicks but one entry: the script and the local file were not passed on.
        QCOMPARE(dialogs.opened, QStringList{QStringLiteral("https://site.test/guide")});
        QCOMPARE(browser->Address(), address);
        // The template lies outside the folder that init() clears, so it has to be removed here or
        // later reports would use it.
        QFile::remove(userTemplate);
    }

    void theSettingsButtonEditsTheOwnersSettings()
    {
        // The settings are shared with the other tests, so the switches are kept here and put back
        // at the end.
        const TAnalysisSwitches before = settings.AnalysisSwitches();
        QSignalSpy changed(&settings, &TAppSettings::changed);
        DialogRecorder dialogs;
        // The user turns the word ignore list off and saves.
        dialogs.answerWith([](QDialog& d) {
            auto* box = named<QCheckBox>(d, "cbUseIgnoreList");
            // A click would turn a cleared box on. Leaving here without saving makes the checks
            // below fail instead.
            if (!box->isChecked())
                return int(QDialog::Rejected);
            box->click();
            named<QPushButton>(d, "btnSave")->click();
            return d.result();
        });
        TfPageAnalysis page(settings);
        QTest::mouseClick(named<QPushButton>(page, "bSettings"), Qt::LeftButton);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().caption, QStringLiteral("Analysis Settings"));
        QVERIFY(!settings.AnalysisSwitches().UseIgnoreList);
        // Saving in the dialog announces the change once, through the same settings object that
        // was passed to the page.
        QCOMPARE(changed.count(), 1);
        QVERIFY(settings.SetAnalysisSwitches(before));
    }

    void fitsTheSmallScreen()
    {
        TfPageAnalysis page(settings);
        // The page is only a part of the window: of 1366 by 768 it may need at most 1166 by 618.
        QVERIFY(page.minimumSizeHint().width() <= 1366 - 200);
        QVERIFY(page.minimumSizeHint().height() <= 768 - 150);
    }
};

QV_UI_TEST_MAIN(TestPageAnalysisPage)
#include "test_pa_page.moc"
