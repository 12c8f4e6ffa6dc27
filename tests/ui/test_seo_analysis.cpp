/*
 * Checks the SEO analysis page as a user drives it: a phrase is typed, the run started and
 * awaited, and then the grid, the rating, the report and the saving of a site as competitor are
 * compared with expected values. SeoPage wraps the page and finds its widgets by object name,
 * SeoServices answers the lookups, and DialogRecorder answers and records dialogs. Tests that run
 * an analysis declare the services before the page, so that the services outlive it, and set up
 * hit counts, failures and stored phrases before the run. Two data-driven tests need no page and
 * check the score and the report's file name directly. The data folder is shared between tests, so
 * leftover state is removed explicitly.
 */
#include "DialogRecorder.h"
#include "FindNamed.h"
#include "LayoutCheck.h"
#include "MenuKeys.h"
#include "UiTestMain.h"
#include "test_se_support.h"

#include "test_seo_support.h"

#include "base/DialogSeam.h"
#include "seoanalysis/DifficultyRating.h"
#include "seoanalysis/RecentPhrases.h"
#include "seoanalysis/SeoAnalysisReport.h"
#include "seoanalysis/SeoPictures.h"
#include "seoanalysis/TSeoAnalysisModel.h"
#include "seoanalysis/TfSeoAnalysis.h"
#include "storage/TDBClass.h"
#include "storage/TdbSEProject.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>

// QTest::addColumn takes only types known to Qt's meta-type system. Declaring the element type
// covers QList of it too, which is what the rating table's "pages" column holds. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(DifficultyRating::TPage)

namespace {

// The page as the main window builds it, shown at the size it has there.
struct SeoPage
{
    // The page's callback writes addedTo and calls added through the captured this, so both are
    // declared before page: they are built before it and destroyed after it. Moving page above
    // them would let the callback reach members that do not exist yet or are already gone.
    QList<int> addedTo;
    TfSeoAnalysis::TCompetitorAdded added;
    TfSeoAnalysis page{[this](int id) {
        addedTo << id;
        if (added)
            added(id);
    }};

    explicit SeoPage(TfSeoAnalysis::TCompetitorAdded whenAdded = {})
        : added(std::move(whenAdded))
    {
        page.resize(1150, 640);
        page.show();
    }

    QComboBox* Phrase() const { return named<QComboBox>(page, "cbPhrase"); }
    QPushButton* Analyze() const { return named<QPushButton>(page, "btnAnalyze"); }
    QTableView* Grid() const { return named<QTableView>(page, "sgResults"); }
    QAbstractItemModel* Model() const { return Grid()->model(); }
    QString Cell(int row, int column) const { return Model()->index(row, column).data().toString(); }
    // Gives the yes/no state behind an icon cell: SeoPictures::Yes when the check succeeded, -1
    // when the answer is unknown. An index that has no such data would give 0, because an invalid
    // QVariant converts to 0.
    int Indicator(int row, int column) const
    {
        return Model()->index(row, column).data(TSeoAnalysisModel::IndicatorRole).toInt();
    }
    QString Text(const char* label) const { return named<QLabel>(page, label)->text(); }
    bool Shown(const char* widget) const { return named<QWidget>(page, widget)->isVisible(); }

    // Types the phrase, picks the number of results and clicks Analyze.
    void Start(const QString& phrase, const QString& top = QStringLiteral("10 results"))
    {
        // Selecting everything first makes the typed phrase replace the one a previous run wrote
        // back, so Start can be called again on the same page.
        Phrase()->lineEdit()->selectAll();
        QTest::keyClicks(Phrase()->lineEdit(), phrase);
        auto* results = named<QComboBox>(page, "cbGetTop");
        results->setCurrentIndex(results->findText(top));
        // The same button reads "Abort" during a run and would end it, so Start is for an idle
        // page. QVERIFY leaves only this helper when it fails, which is why the tests call Start
        // through QV_CHECKED.
        QVERIFY(Analyze()->isEnabled());
        QTest::mouseClick(Analyze(), Qt::LeftButton);
    }
    // Waits for the end of the analysis.
    bool Ended()
    {
        // The spy is in place before the state is read, and no events are processed in between, so
        // the signal cannot slip through. A run that is already over would never signal again,
        // hence the IsRunning check. The result is false when the time limit passes first.
        QSignalSpy ended(&page, &TfSeoAnalysis::analysisEnded);
        return page.IsRunning() ? ended.wait(HangGuard::LimitMs()) : true;
    }
    // Right-clicks a cell and picks an entry of the grid's menu.
    void ChooseFromMenu(int row, const char* action)
    {
        QWidget* viewport = Grid()->viewport();
        // visualRect answers in viewport coordinates, so the event goes to the viewport rather
        // than to the table, with the global position mapped from the same point.
        const QPoint at = Grid()->visualRect(Model()->index(row, TSeoAnalysisModel::WebsiteColumn)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        // sendEvent returns only after the event has been handled, so the keys that pick the entry
        // are sent after the right-click has taken effect.
        QApplication::sendEvent(viewport, &event);
        QV_CHECKED(ChooseByKeys(named<QMenu>(page, "pmResults"), named<QAction>(page, action)));
    }
    QList<bool> GreyStars() const
    {
        QList<bool> grey;
        // The pictures are compared as images, pixel by pixel, because QPixmap has no comparison
        // of its own. Grey stars stand for difficulty: an "Extremely Difficult" phrase has all
        // five grey, an "Easy" one has none.
        const QImage greyStar = SeoPictures::Star(true).toImage();
        for (const char* star : {"iStar1", "iStar2", "iStar3", "iStar4", "iStar5"})
            grey << (named<QLabel>(page, star)->pixmap().toImage() == greyStar);
        return grey;
    }
};

// Ten pages alike, the first one changed by `first`.
QList<DifficultyRating::TPage> TenPages(const DifficultyRating::TPage& each, const DifficultyRating::TPage& first)
{
    // Copies `each` into as many places as the rating looks at, then overwrites only the top one.
    // Passing the same page twice gives a uniform list, whose score is ten times that of one page
    // unless a cap applies.
    QList<DifficultyRating::TPage> pages(DifficultyRating::RatedPages, each);
    pages[0] = first;
    return pages;
}

DifficultyRating::TPage Page(int pr, int age, int bl, int tbl, bool dmoz, bool yahd, bool title, bool h1)
{
    DifficultyRating::TPage p;
    // Pages are complete unless a test clears the flag; a single incomplete page among the ten
    // leaves the phrase unrated.
    p.Complete = true;
    p.PageRank = pr;
    p.Age = age;
    p.Backlinks = bl;
    p.EduGovBacklinks = tbl;
    p.InDmoz = dmoz;
    p.InYahooDirectory = yahd;
    p.PhraseInTitle = title;
    p.PhraseInH1 = h1;
    return p;
}

// With QV_SCREENSHOT_DIR set, the widget as it shows is saved there to be looked at.
void SaveShot(QWidget& widget, const QString& name)
{
    // Without the variable this does nothing, so a normal run writes no pictures. The folder must
    // already exist, since saving a pixmap does not create one.
    const QByteArray folder = qgetenv("QV_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Deletes the databases folder with everything in it, so it is called before a catalogue is
// opened, never while one is in use. Tests that need projects call it themselves, because init()
// clears only the recent phrases.
void ResetCatalog()
{
    InitDataFolders();
    QDir(DatabasesFolder()).removeRecursively();
    InitDataFolders();
}

// Two projects, "Another" and "Blue shop" (whose id is returned), in a
// catalogue the caller has opened on a fresh data folder.
int MakeTwoProjects()
{
    MakeSEProject(QStringLiteral("Another"), QStringLiteral("another.example"), {seGoogle}, {});
    return MakeSEProject(QStringLiteral("Blue shop"), QStringLiteral("own.example"), {seGoogle}, {kPhrase});
}

// The next "Save Competition" dialog as a user answers it: the project is
// chosen from the list (both projects listed by name) and saved; a dialog
// that stays open after Save is then cancelled.
void AnswerSaveCompetition(DialogRecorder& dialogs, const QString& project)
{
    // The answer runs later, when the dialog opens, so the project name is captured by value. A
    // list other than the expected two projects rejects the dialog at once, and the caller then
    // fails on the captions or texts it compares.
    dialogs.answerWith([project](QDialog& d) {
        auto* projects = named<QComboBox>(d, "cbProjects");
        if (projects->count() != 2 || projects->itemText(0) != QStringLiteral("Another"))
            return int(QDialog::Rejected);
        projects->setCurrentIndex(projects->findText(project));
        named<QPushButton>(d, "btnSave")->click();
        // An accepted save has already closed the dialog with its result. Otherwise it is still
        // open, and without the click on Cancel the test would hang in it.
        if (d.result() != QDialog::Accepted)
            named<QPushButton>(d, "btnCancel")->click();
        return d.result();
    });
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Each test that needs a page
// builds its own, so only files in the data folder can carry over from one to the next.
class TestSeoAnalysis : public QObject
{
    Q_OBJECT

private slots:
    // Called before every test and also before every data row. The page fills its phrase list from
    // this file, so phrases from an earlier test would otherwise show up in the next.
    void init() { QFile::remove(RecentPhrases::FileName()); }

    void ratingFollowsTheWorkedExamples_data()
    {
        QTest::addColumn<QList<DifficultyRating::TPage>>("pages");
        QTest::addColumn<bool>("rated");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("greyStars");
        const auto all = Page(4, 3, 60, 0, true, false, true, true);
        // Each page is worth 5 points here, and ten of them make 50.
        QTest::newRow("every indicator but the Yahoo directory") << TenPages(all, all) << true << 50
                                                                  << "Very Difficult" << 4;
        const auto bare = Page(4, 3, 60, 0, true, false, false, false);
        // With no phrase in any title or heading the number of on-page matches is 0, and the score
        // ends at 11. Nine matches, in a later row, are held at 21 instead, so the lower cap needs
        // fewer matches than the first.
        QTest::newRow("no title or H1 caps the score twice") << TenPages(bare, bare) << true << 11 << "Relatively Easy"
                                                             << 1;
        const auto young = Page(0, 10, 5, 0, false, false, true, true);
        // Age 10 adds nothing beside PageRank 0 and 5 links, so the ten pages stay at 0.
        QTest::newRow("age counts only with PageRank or links") << TenPages(young, young) << true << 0 << "Easy" << 0;
        const auto one = Page(2, 0, 0, 0, false, false, true, true);
        QTest::newRow("10 is still easy") << TenPages(one, one) << true << 10 << "Easy" << 0;
        // Nine pages bring 1 point each and the changed first page 2, so 9 + 2 = 11. Together with
        // the row above this pins the step between "Easy" and "Relatively Easy" to the exact
        // point.
        QTest::newRow("11 is relatively easy") << TenPages(one, Page(4, 0, 0, 0, false, false, true, true)) << true
                                               << 11 << "Relatively Easy" << 1;
        // PageRank 7: 3 + 3, plus title and H1, the four link steps and the directory pair.
        const auto strong = Page(7, 9, 300, 5, true, true, true, true);
        QTest::newRow("the strongest pages") << TenPages(strong, strong) << true << 120 << "Extremely Difficult" << 5;
        // Five titles and five headings (count 10) are not capped; four and five (9) are.
        const auto half = Page(7, 0, 0, 0, false, false, false, false);
        auto fiveEach = TenPages(half, half);
        for (int i = 0; i < 5; ++i)
            fiveEach[i].PhraseInTitle = fiveEach[i].PhraseInH1 = true;
        QTest::newRow("ten on-page matches keep the score") << fiveEach << true << 60 << "Very Difficult" << 4;
        // Taking one heading away leaves 5 titles + 4 headings = 9 matches, one below the limit,
        // and the score drops from 60 to 21.
        fiveEach[0].PhraseInH1 = false;
        QTest::newRow("nine on-page matches cap it to 21") << fiveEach << true << 21 << "Medium Difficulty" << 2;
        auto incomplete = TenPages(all, all);
        incomplete[9].Complete = false;
        // The nine complete pages still add up to 9 x 5 = 45, but Rated is false, the text is
        // empty and no star is grey. A list that is too short, as in the next row, is not added up
        // at all and gives 0.
        QTest::newRow("a top-ten page without details") << incomplete << false << 45 << "" << 0;
        QTest::newRow("nine pages") << TenPages(all, all).mid(0, 9) << false << 0 << "" << 0;
    }
    void ratingFollowsTheWorkedExamples()
    {
        QFETCH(QList<DifficultyRating::TPage>, pages);
        QFETCH(bool, rated);
        QFETCH(int, score);
        QFETCH(QString, text);
        QFETCH(int, greyStars);
        const DifficultyRating::TRating rating = DifficultyRating::Rate(pages);
        QCOMPARE(rating.Rated, rated);
        QCOMPARE(rating.Score, score);
        QCOMPARE(rating.Text, text);
        QCOMPARE(rating.GreyStars, greyStars);
    }

    void reportFileNameFromThePhrase_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("file");
        // Each character that is replaced gets its own underscore and runs are not merged: the
        // comma and the space after it become two.
        QTest::newRow("comma") << "blue, widgets" << "blue__widgets.html";
        QTest::newRow("quotes") << "blue \"widgets\"" << "blue__widgets_.html";
        QTest::newRow("hyphen kept") << "blue-widgets" << "blue-widgets.html";
    }
    void reportFileNameFromThePhrase()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, file);
        QCOMPARE(SeoAnalysisReport::SuggestedFileName(phrase), file);
    }

    void anAnalysisFillsTheGridAndRatesThePhrase()
    {
        SeoServices services;
        // Site() counts from 1 and grid rows from 0, so site 3 is the row with index 2, the one
        // expected to show "-" in the GCA column below.
        services.DropCache(services.Site(3));
        SeoPage p;
        DialogRecorder dialogs;
        QVERIFY(!p.Shown("lbRating"));
        QVERIFY(!p.Shown("btnSave"));
        QV_CHECKED(p.Start(QStringLiteral("  Blue Widgets ")));
        // The page must show its running state as soon as the click returns, before any answer has
        // come in.
        QCOMPARE(p.Analyze()->text(), QStringLiteral("Abort"));
        QVERIFY(!p.Phrase()->isEnabled());
        QVERIFY(p.Shown("advProgress"));
        QVERIFY(p.Ended());
        QVERIFY(dialogs.shown.isEmpty());

        // The phrase went out trimmed and lower-cased and is written back.
        QCOMPARE(p.Phrase()->currentText(), kPhrase);
        QCOMPARE(p.Model()->rowCount(), 10);
        QCOMPARE(p.Model()->headerData(TSeoAnalysisModel::BLSColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("Number of back links for whole site"));
        for (int r = 0; r < 10; ++r) {
            const QString row = QString::number(r);
            QVERIFY2(p.Model()->index(r, 0).data(TSeoAnalysisModel::FilledRole).toBool(), qPrintable(row));
            QCOMPARE(p.Cell(r, TSeoAnalysisModel::RankColumn), QString::number(r + 1));
            QCOMPARE(p.Cell(r, TSeoAnalysisModel::WebsiteColumn), services.Site(r + 1));
            QCOMPARE(p.Cell(r, TSeoAnalysisModel::PRColumn), QStringLiteral("4"));
            QCOMPARE(p.Cell(r, TSeoAnalysisModel::AgeColumn), QStringLiteral("1"));
            QCOMPARE(p.Cell(r, TSeoAnalysisModel::TBLColumn), QStringLiteral("2"));
            QCOMPARE(p.Cell(r, TSeoAnalysisModel::CEXTColumn), QStringLiteral("34"));
            QCOMPARE(p.Cell(r, TSeoAnalysisModel::GCAColumn), r == 2 ? QStringLiteral("-") : QStringLiteral("3"));
            // Relies on the indicator columns standing next to each other in the enum, from Dmoz
            // to H1. A column added between them is checked here too.
            for (int c = TSeoAnalysisModel::DmozColumn; c <= TSeoAnalysisModel::H1Column; ++c)
                QCOMPARE(p.Indicator(r, c), int(SeoPictures::Yes));
            QVERIFY(!p.Model()->index(r, TSeoAnalysisModel::DmozColumn).data(Qt::DecorationRole).isNull());
        }
        QCOMPARE(p.Cell(0, TSeoAnalysisModel::BLColumn), QStringLiteral("101"));
        QCOMPARE(p.Cell(0, TSeoAnalysisModel::BLSColumn), QStringLiteral("9000"));
        // A site count below the page's is swapped with it.
        QCOMPARE(p.Cell(1, TSeoAnalysisModel::BLColumn), QStringLiteral("9000"));
        // Both counts for this page were read as 9001 for the page and 9000 for the whole site. A
        // site cannot have fewer links than one of its pages, so the larger number ends up in the
        // site column; row 0, with 101 and 9000, is left alone.
        QCOMPARE(p.Cell(1, TSeoAnalysisModel::BLSColumn), QStringLiteral("9001"));

        // Per page 2 (PageRank) + 1 (title and H1) + 1 (50 links) + 1 (edu/gov links) + 1 (both
        // directories), and 1 more for the second page's 300 links: 61, the top step.
        QVERIFY(p.Shown("lbRating"));
        // One point less would change the result: the table above rates 60 as "Very Difficult"
        // with four grey stars.
        QCOMPARE(p.Text("lbRating"), QStringLiteral("Extremely Difficult"));
        QCOMPARE(p.GreyStars(), (QList<bool>{true, true, true, true, true}));
        QVERIFY(p.Shown("lbSECompetition"));
        QCOMPARE(p.Text("lbGoogleCompetingCount"), QStringLiteral("1,230,000"));
        QCOMPARE(p.Text("lbYahooCompetingCount"), QStringLiteral("45,600"));
        QCOMPARE(p.Analyze()->text(), QStringLiteral("Analyze"));
        QVERIFY(p.Shown("btnSave"));
        QVERIFY(!p.Shown("advProgress"));
        QVERIFY(p.Text("lbStatus").isEmpty());

        // The menu acts only on a row that was right-clicked.
        QVERIFY(!named<QAction>(p.page, "aCopyWebsite")->isEnabled());
        QVERIFY(!named<QAction>(p.page, "aSaveCompetition")->isEnabled());
        // Double-click opens the address; the menu copies it.
        const QRect cell = p.Grid()->visualRect(p.Model()->index(3, TSeoAnalysisModel::WebsiteColumn));
        // The table view reports a double-click only on the cell that took the press before it, so
        // a single click on the same cell goes first.
        QTest::mouseClick(p.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(p.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dialogs.opened, QStringList{services.Site(4)});
        QV_CHECKED(p.ChooseFromMenu(4, "aCopyWebsite"));
        QCOMPARE(QApplication::clipboard()->text(), services.Site(5));
    }

    void aPageThatCouldNotBeReadLeavesThePhraseUnrated()
    {
        SeoServices services;
        services.Break(QStringLiteral("/site4/page.html"));
        SeoPage p;
        DialogRecorder dialogs;
        QV_CHECKED(p.Start(kPhrase, QStringLiteral("20 results")));
        QVERIFY(p.Ended());
        // Twenty results were asked for, but the search offers ten, and no empty rows are added to
        // make up the number.
        QCOMPARE(p.Model()->rowCount(), 10);
        // Its lookups are shown; its own checks are not guessed as "no".
        QCOMPARE(p.Cell(3, TSeoAnalysisModel::CEXTColumn), QStringLiteral("34"));
        QCOMPARE(p.Indicator(3, TSeoAnalysisModel::DmozColumn), int(SeoPictures::Yes));
        // -1 means unknown. The directory answers come from a separate lookup and stay valid,
        // while title and heading can only be read from the page itself.
        QCOMPARE(p.Indicator(3, TSeoAnalysisModel::TitleColumn), -1);
        QVERIFY(p.Model()->index(3, 1).data(Qt::ToolTipRole).toString().contains(QLatin1String("404")));
        QVERIFY(p.Model()->index(2, 1).data(Qt::ToolTipRole).isNull());
        QVERIFY(!p.Shown("lbRating"));
        QVERIFY(!p.Shown("iStar1"));
        QVERIFY(!p.Shown("lbGoogleCompetingCount"));
        QVERIFY(p.Text("lbStatus").contains(services.Site(4)));
        // An unrated analysis still has rows worth keeping, so it can be saved; a failed search,
        // in the next test, cannot.
        QVERIFY(p.Shown("btnSave"));
        SaveShot(p.page, QStringLiteral("seo_analysis_unrated"));
    }

    void aFailedSearchIsShownAsFailed()
    {
        SeoServices services;
        services.googleFails = true;
        SeoPage p;
        DialogRecorder dialogs;
        QV_CHECKED(p.Start(kPhrase));
        QVERIFY(p.Ended());
        // The only row carries the failure rather than a result, which is why its rank is empty.
        QCOMPARE(p.Model()->rowCount(), 1);
        QVERIFY(p.Cell(0, TSeoAnalysisModel::RankColumn).isEmpty());
        QVERIFY(p.Text("lbStatus").contains(QLatin1String("could not be fetched")));
        QVERIFY(!p.Shown("lbRating"));
        QVERIFY(!p.Shown("btnSave"));
    }

    void abortEndsTheAnalysisAndLeavesThePageIdle()
    {
        SeoServices services;
        // The rows come from the search and their details from later lookups. With those lookups
        // hanging, the run stays open for as long as the test needs to abort it.
        services.hang = true;
        SeoPage p;
        QV_CHECKED(p.Start(kPhrase));
        // Waiting for the rows puts the abort in the middle of the detail lookups. Clicking at
        // once would abort the search itself and leave nothing to check afterwards.
        QV_TRY_COMPARE(p.Model()->rowCount(), 10);
        QTest::mouseClick(p.Analyze(), Qt::LeftButton);
        QVERIFY(p.Ended());
        QVERIFY(!p.page.IsRunning());
        QCOMPARE(p.Analyze()->text(), QStringLiteral("Analyze"));
        QVERIFY(p.Phrase()->isEnabled());
        QVERIFY(!p.Shown("advProgress"));
        QVERIFY(!p.Shown("lbRating"));
        // The rows found stay, without details.
        QCOMPARE(p.Model()->rowCount(), 10);
        QVERIFY(p.Cell(0, TSeoAnalysisModel::PRColumn).isEmpty());
    }

    void aShortPhraseIsRefused()
    {
        SeoServices services;
        SeoPage p;
        DialogRecorder dialogs;
        QTest::keyClicks(p.Phrase()->lineEdit(), QStringLiteral("ab"));
        QVERIFY(!p.Analyze()->isEnabled());
        // Three characters enable the button; trimmed they are still too few.
        QTest::keyClicks(p.Phrase()->lineEdit(), QStringLiteral(" "));
        // The button goes by the raw text, "ab " with 3 characters, while the click goes by the
        // trimmed one, "ab" with 2. Both checks are needed, and only the second shows a message.
        QVERIFY(p.Analyze()->isEnabled());
        QTest::mouseClick(p.Analyze(), Qt::LeftButton);
        QCOMPARE(dialogs.captions(), QStringList{QStringLiteral("Unable to analyze phrase")});
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("Please enter a phrase, and make sure it's longer then 2 characters")});
        QVERIFY(!p.page.IsRunning());
        // The refusal has to come before anything is sent.
        QCOMPARE(services.server.requestCount(), 0);
    }

    void recentPhrasesKeepTheLatestTwenty()
    {
        SeoServices services;
        // With no hits there are no pages to look up, so the runs end quickly. The phrase is
        // remembered all the same.
        services.SetHitCount(0);
        QStringList stored;
        for (int i = 1; i <= 20; ++i)
            stored << QStringLiteral("phrase %1").arg(i);
        // Written before the page is created, because the page reads the list when it is built.
        // The newest phrase comes first.
        QVERIFY(RecentPhrases::Save(RecentPhrases::FileName(), stored));
        SeoPage p;
        QCOMPARE(p.Phrase()->count(), 20);
        QCOMPARE(p.Phrase()->itemText(0), QStringLiteral("phrase 1"));

        // A 21st phrase, started with Enter, pushes the oldest out.
        QTest::keyClicks(p.Phrase()->lineEdit(), QStringLiteral("new phrase"));
        QTest::keyClick(p.Phrase()->lineEdit(), Qt::Key_Return);
        QVERIFY(p.Ended());
        // The new phrase plus the first 19 stored ones make 20 again, and "phrase 20", the last
        // and oldest, drops out.
        QStringList expected = QStringList{QStringLiteral("new phrase")} + stored.mid(0, 19);
        QCOMPARE(RecentPhrases::Load(RecentPhrases::FileName()), expected);
        QFile file(RecentPhrases::FileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("new phrase\r\nphrase 1\r\n"));
        QCOMPARE(p.Phrase()->count(), 20);

        // A phrase already there, in other letters, moves to the top.
        QV_CHECKED(p.Start(QStringLiteral("Phrase 7")));
        QVERIFY(p.Ended());
        // Moving a phrase must not store it twice: one is taken out and one put in front, so the
        // list stays at 20.
        expected.removeAll(QStringLiteral("phrase 7"));
        expected.prepend(QStringLiteral("phrase 7"));
        QCOMPARE(RecentPhrases::Load(RecentPhrases::FileName()), expected);
        QCOMPARE(p.Phrase()->itemText(0), QStringLiteral("phrase 7"));
    }

    void theReportHoldsTheGridAndEscapesThePhrase()
    {
        SeoServices services;
        // One unreadable page leaves the phrase unrated, so the report can be checked for both
        // "Not rated" and empty check cells.
        services.Break(QStringLiteral("/site2/page.html"));
        SeoPage p;
        DialogRecorder dialogs;
        QV_CHECKED(p.Start(QStringLiteral("blue \"widgets\" & <co>")));
        QVERIFY(p.Ended());
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("report.html"));
        QString suggested;
        // Takes the place of the file dialog: it notes the name the page suggests and returns the
        // path to write to.
        DialogSeam::SetFileNameHandler([&](const QString&, const QString& name, const QString&) {
            suggested = name;
            return target;
        });
        QTest::mouseClick(named<QPushButton>(p.page, "btnSave"), Qt::LeftButton);
        // The five characters between "widgets" and "co" (quote, space, ampersand, space,
        // less-than) become five underscores.
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("blue__widgets_____co_.html"));
        QVERIFY(QFileInfo(suggested).isAbsolute());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(QLatin1String("</style>")));
        QVERIFY(html.contains(QLatin1String("<b>Keyword:</b> blue &quot;widgets&quot; &amp; &lt;co&gt;<br /><b>Location</b>: "
                                            "United States<br /><b>Difficulty:</b> Not rated<br /><br />")));
        QVERIFY(html.contains(QLatin1String("<th> Rank</th><th> Website</th>")));
        QVERIFY(html.contains(QLatin1String("<center><b><font color=\"green\">&#10003;</font></b></center>")));
        // The page that could not be read has no answers to its own checks.
        QVERIFY(html.contains(QLatin1String("<center><b>&nbsp;</b></center>")));
        // One header row and ten result rows; the unreadable page keeps its row.
        QCOMPARE(html.count(QStringLiteral("<tr>")), 11);

        // A place that cannot be written is refused with a message.
        DialogSeam::SetFileNameHandler(
            [&](const QString&, const QString&, const QString&) { return folder.filePath(QStringLiteral("missing/report.html")); });
        QTest::mouseClick(named<QPushButton>(p.page, "btnSave"), Qt::LeftButton);
        // The handler refers to local variables of this test, so it is removed before they go out
        // of scope.
        DialogSeam::SetFileNameHandler({});
        // This is the first dialog recorded, so the successful save before it showed none. value()
        // gives an empty string when there is no entry, and the comparison then fails cleanly
        // instead of stopping the program.
        QCOMPARE(dialogs.captions().value(0), QStringLiteral("Unable to save file"));
    }

    void aSiteIsSavedAsCompetitorOnce()
    {
        ResetCatalog();
        // Keeps the catalogue open for the whole test; creating the projects and listing them in
        // the dialog both depend on it.
        TdbSEProjects catalog;
        const int id = MakeTwoProjects();

        SeoServices services;
        services.SetHitCount(3);
        SeoPage p;
        DialogRecorder dialogs;
        QV_CHECKED(p.Start(kPhrase));
        QVERIFY(p.Ended());

        // Saving: the dialog lists the projects by name; the project is chosen and saved.
        AnswerSaveCompetition(dialogs, QStringLiteral("Blue shop"));
        QV_CHECKED(p.ChooseFromMenu(1, "aSaveCompetition"));
        QCOMPARE(dialogs.captions().value(0), QStringLiteral("Save Competition"));
        QCOMPARE(dialogs.captions().value(1), QStringLiteral("Adding of Website to SE Tool Project is OK"));
        QCOMPARE(dialogs.texts().value(1), services.Site(2).toHtmlEscaped() + QStringLiteral(" is added in Blue shop Project Competition"));
        QCOMPARE(p.addedTo, QList<int>{id});
        // Stored as the site's host, which results are matched by.
        TdbSEProject file(id);
        // Read straight from the project's database, so it checks what was stored and not what the
        // page reports.
        QCOMPARE(file.GetString(QStringLiteral("SELECT d.url_domain FROM project_competition p JOIN url_domains d "
                                               "ON d.id=p.domain_id")),
                 QStringLiteral("127.0.0.1"));

        // The same site again: refused, the dialog stays until cancelled.
        dialogs.shown.clear();
        AnswerSaveCompetition(dialogs, QStringLiteral("Blue shop"));
        QV_CHECKED(p.ChooseFromMenu(0, "aSaveCompetition"));
        QCOMPARE(dialogs.texts().value(1), QStringLiteral("This website already exists in the project"));
        QCOMPARE(dialogs.captions().size(), 2);
        // The callback runs only after a successful save, so the refused attempt adds no second
        // id.
        QCOMPARE(p.addedTo, QList<int>{id});
        QCOMPARE(file.GetCount(QStringLiteral("SELECT id FROM project_competition")), 1);
    }

    void theOpenProjectIsReloadedWhenACompetitorIsAdded()
    {
        ResetCatalog();
        // Has to exist before the projects are made, since no TdbSEProjects is opened here. It is
        // also declared before the page, whose callback refers to it.
        SEPagesHost host;
        const int id = MakeTwoProjects();
        host.Open(id);
        QVERIFY(host.nav->Project());
        QVERIFY(host.nav->Project()->Competition().isEmpty());
        SeoServices services;
        services.SetHitCount(1);
        // As the main window wires it.
        SeoPage p([&host](int projectId) { host.nav->ReloadProject(projectId); });
        DialogRecorder dialogs;
        QV_CHECKED(p.Start(kPhrase));
        QVERIFY(p.Ended());
        AnswerSaveCompetition(dialogs, QStringLiteral("Blue shop"));
        QV_CHECKED(p.ChooseFromMenu(0, "aSaveCompetition"));
        QVERIFY(host.nav->Project());
        // The list was empty before the save, so the new host can only be seen if the open project
        // was read again.
        QCOMPARE(host.nav->Project()->Competition(), QStringList{QStringLiteral("127.0.0.1")});
    }

    void savingWithoutProjectsOrCatalogueIsExplained()
    {
        SeoServices services;
        services.SetHitCount(1);
        SeoPage p;
        DialogRecorder dialogs;
        QV_CHECKED(p.Start(kPhrase));
        QVERIFY(p.Ended());
        {
            // Projects left behind by earlier tests would open the dialog instead of the message,
            // so the catalogue is emptied first. It is closed again at the end of the block, which
            // sets up the second case.
            ResetCatalog();
            TdbSEProjects catalog;
            QV_CHECKED(p.ChooseFromMenu(0, "aSaveCompetition"));
        }
        // Without a catalogue open the projects cannot be read: a stop message, not an end.
        QV_CHECKED(p.ChooseFromMenu(0, "aSaveCompetition"));
        QCOMPARE(dialogs.texts().value(0),
                 QStringLiteral("No search engine project available, create first a project in search engine tools."));
        QCOMPARE(dialogs.captions().value(1), QStringLiteral("Unable Load Projects"));
        // Exactly two messages: in neither case did the "Save Competition" dialog open.
        QCOMPARE(dialogs.shown.size(), 2);
    }

    void thePageAndTheDialogFitTheSmallScreenWithData()
    {
        SeoServices services;
        services.SetHitCount(20);
        SeoPage p;
        DialogRecorder dialogs;
        QV_CHECKED(p.Start(kPhrase, QStringLiteral("20 results")));
        QVERIFY(p.Ended());
        QVERIFY(LayoutCheck::Settle(&p.page));
        // Comparing the list of faults with an empty one, rather than testing for emptiness, makes
        // a failure print what is wrong.
        QCOMPARE(LayoutCheck::FaultsOnEveryTab(&p.page), QStringList());
        SaveShot(p.page, QStringLiteral("seo_analysis"));

        ResetCatalog();
        TdbSEProjects catalog;
        MakeSEProject(QStringLiteral("Blue shop"), QStringLiteral("own.example"), {seGoogle}, {kPhrase});
        QStringList faults;
        // The layout can be measured only while the dialog is open, so it is done inside the
        // answer. Rejecting afterwards means nothing is saved.
        dialogs.answerWith([&faults](QDialog& d) {
            LayoutCheck::Settle(&d);
            faults = LayoutCheck::FaultsOnEveryTab(&d);
            SaveShot(d, QStringLiteral("save_competition"));
            return int(QDialog::Rejected);
        });
        QV_CHECKED(p.ChooseFromMenu(0, "aSaveCompetition"));
        // This check matters for the next one: if the dialog had never opened, the list of faults
        // would be empty as well and would pass.
        QCOMPARE(dialogs.captions(), QStringList{QStringLiteral("Save Competition")});
        QCOMPARE(faults, QStringList());
    }
};

// Q_OBJECT is used in a .cpp file, so the generated moc code has to be included at its end, after
// the class. Without it the test slots would not be found and the program would not link.
QV_UI_TEST_MAIN_1366(TestSeoAnalysis)
#include "test_seo_analysis.moc"
