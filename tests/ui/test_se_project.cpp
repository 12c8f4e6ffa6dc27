// The search-engine project dialog and the project navigator.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "test_se_support.h"

#include "base/TdClipboardPaste.h"
#include "project/TdScheduleEditor.h"
#include "seproject/TSEPositionsModel.h"
#include "seproject/TdModifySEProj.h"
#include "storage/TDBClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>

namespace {

// The defaults form a complete set of entries that the dialog accepts, so a test overrides only
// the field it is about and any refusal comes from that field.
struct DialogInput
{
    QString name = QStringLiteral("My site");
    QString domain = QStringLiteral("www.mysite.com");
    // Chooses between the dialog's two radio buttons. A saved project reports the opposite value
    // through UrlStartsWith().
    bool specificPage = false;
    QStringList keywords{QStringLiteral("blue shoes")};
    // The state the Google box should end in, not an instruction to click it; fill() works out
    // whether a click is needed.
    bool google = true;
};

// Enters the values through the dialog's own widgets, apart from the keywords, which go straight
// to AddKeywords(). It does not save, so the caller can make further changes before pressing
// btnSave or btnClose.
void fill(TdModifySEProj& d, const DialogInput& in)
{
    named<QLineEdit>(d, "eProjectName")->setText(in.name);
    named<QLineEdit>(d, "eProjectDomain")->setText(in.domain);
    named<QRadioButton>(d, in.specificPage ? "rbSpecificPage" : "rbAnyPage")->click();
    d.AddKeywords(in.keywords);
    // A click toggles the box, so it is made only when the present state differs from the wanted
    // one. Clicking without the test would untick a box that is already ticked.
    if (named<QCheckBox>(d, "cbGoogle")->isChecked() != in.google)
        named<QCheckBox>(d, "cbGoogle")->click();
}

// Builds a new project object from the id. Tests compare against it to see what was really stored,
// since the navigator's own object could hold changes that never reached the database. The caller
// owns the result.
std::unique_ptr<TSearchEngineProject> stored(int id)
{
    return std::make_unique<TSearchEngineProject>(id);
}

} // namespace

// The tests drive the dialog either on its own, with a project object they hold themselves, or
// through the navigator's buttons on a full set of pages. Modal dialogs are answered by a
// DialogRecorder, whose answers have to be queued before the click that opens the dialog, because
// that click does not return until the dialog is closed.
class TestSEProject : public QObject
{
    Q_OBJECT

    std::unique_ptr<SEPagesHost> host;

private slots:
    // Qt Test calls this before each test function and each data row, so no open project or
    // scheduled event in the pages carries over from one to the next.
    void init() { host = std::make_unique<SEPagesHost>(); }
    // Runs after a failed test too, so the pages are destroyed before the next init() builds new
    // ones.
    void cleanup() { host.reset(); }

    // Each row pairs a raw line with the keyword expected from it. Together they fix the rules:
    // letters become lower case, characters outside the permitted set vanish without a
    // replacement, and blanks at either end go.
    void keywordsAreCleaned_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("brackets and blanks") << "  Best (Cheap) [Shoes]!  "
                                             << "best cheap shoes";
        QTest::newRow("kept punctuation") << "Mixed-Case.Term 2"
                                          << "mixed-case.term 2";
        QTest::newRow("ascii between Z and a survives") << "a_b^c`d\\e"
                                                        << "a_b^c`d\\e";
        // An accented letter is dropped, not turned into its plain form: the first word loses its
        // last letter and the second its first, while the blank between them remains.
        QTest::newRow("non-ascii dropped") << QString::fromUtf8("Café Über") << "caf ber";
        // Removing the symbols leaves just the blank between them, and trimming that gives an
        // empty keyword.
        QTest::newRow("only symbols") << "!!! ***"
                                      << "";
        // Taking out the bullet exposes a blank at the front, so trimming must happen after the
        // removal; trimming first would leave " running shoes".
        QTest::newRow("bullet before a blank") << QString::fromUtf8("\u2022 running shoes") << "running shoes";
        QTest::newRow("removed characters around blanks") << QString::fromUtf8("\"red car\" !") << "red car";
    }
    void keywordsAreCleaned()
    {
        QFETCH(QString, line);
        QFETCH(QString, keyword);
        QCOMPARE(TdModifySEProj::CleanKeyword(line), keyword);
    }

    // The five lines passed in exercise both sides of the length limit, a duplicate and an empty
    // line in a single call.
    void keywordLengthLimitAndDuplicates()
    {
        // Declared before the dialog so that it is destroyed after it; the dialog is given only a
        // pointer to this object.
        TSearchEngineProject project(-1);
        TdModifySEProj d;
        d.SetProject(&project);
        DialogRecorder rec;
        const QString k75(75, QLatin1Char('k'));
        const QString k76(76, QLatin1Char('m'));
        // The 75-character keyword is kept and the 76-character one is reported. "Shoes" and
        // "shoes " both clean to "shoes" and count once, and the empty line is skipped without a
        // message, which leaves two entries.
        d.AddKeywords({k75, k76, QStringLiteral("Shoes"), QStringLiteral("shoes "), QString()});
        QCOMPARE(named<QListWidget>(d, "lbKeywords")->count(), 2);
        // The pending additions must agree with the visible list; a duplicate missing from the
        // list but recorded here would show up as a third addition.
        QCOMPARE(project.Changes().getAdded().size(), 2);
        QCOMPARE(rec.captions(), QStringList{QStringLiteral("Keyword to long")});
        QCOMPARE(rec.texts().value(0),
                 QStringLiteral("The keyword \"") + k76 + QStringLiteral("\" is to long and has been skipped"));
    }

    // Four pasted lines, one of them blank and one a repeat, must end as two keywords.
    void pasteDialogAddsItsLines()
    {
        TSearchEngineProject project(-1);
        TdModifySEProj d;
        d.SetProject(&project);
        DialogRecorder rec;
        rec.answerWith([](QDialog& dialog) {
            // Any other dialog is refused, so nothing is added and the count below fails, instead
            // of the lookups running on the wrong widget.
            if (!qobject_cast<TdClipboardPaste*>(&dialog))
                return int(QDialog::Rejected);
            named<QPlainTextEdit>(dialog, "mClipboard")->setPlainText(QStringLiteral("red car\nBlue Car\n\nred car"));
            named<QPushButton>(dialog, "btnOK")->click();
            return dialog.result();
        });
        named<QPushButton>(d, "btnAddKeywords")->click();
        QCOMPARE(named<QListWidget>(d, "lbKeywords")->count(), 2);
        // "red car" was pasted first, yet "blue car" is expected in row 0 and in lower case: the
        // list does not follow the order of the pasted lines.
        QCOMPARE(named<QListWidget>(d, "lbKeywords")->item(0)->text(), QStringLiteral("blue car"));
        QVERIFY(named<QListWidget>(d, "lbKeywords")->item(0)->isSelected());
    }

    // The dialog's import shares the keyword finder's reader: a lone CR ends a line.
    void importSplitsAtALoneCR()
    {
        TSearchEngineProject project(-1);
        TdModifySEProj d;
        d.SetProject(&project);
        DialogRecorder rec;
        rec.pickInFileDialog(QStringLiteral(QV_FIXTURES_DIR "/keywords/import-lone-cr.txt"));
        named<QPushButton>(d, "btnImportKeywords")->click();
        // The list is read only once the dialog is enabled again, so the test does not depend on
        // the import being complete when click() returns.
        QV_TRY_VERIFY(d.isEnabled());
        auto* list = named<QListWidget>(d, "lbKeywords");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("c3"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("d4"));
    }

    // Each refused row spoils one input and leaves the others valid, so the expected message can
    // come from one check only. An empty error means that the save must succeed, and only then is
    // savedDomain compared.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<bool>("specificPage");
        QTest::addColumn<bool>("keywords");
        QTest::addColumn<bool>("google");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("savedDomain");
        const QString invalid = QStringLiteral("Project domain is invalid looking");
        // The name consists of blanks, so it must be judged after trimming and not merely by being
        // empty.
        QTest::newRow("no name") << "  "
                                 << "www.a.com" << false << true << true << "No project name given"
                                 << "";
        QTest::newRow("no domain") << "n"
                                   << " " << false << true << true << "No project domain given"
                                   << "";
        QTest::newRow("domain without dot") << "n"
                                            << "localhost" << false << true << true << invalid << "";
        // This text contains a dot, so it is the length that is refused: four characters are too
        // few when a specific page is chosen. The next row does the same for a plain domain of
        // three characters.
        QTest::newRow("page of four chars") << "n"
                                            << "a.bc" << true << true << true << invalid << "";
        QTest::newRow("domain of three chars") << "n"
                                               << "a.b" << false << true << true << invalid << "";
        // The text has dots and is long enough, so only the question mark can cause the refusal,
        // and it has a message of its own.
        QTest::newRow("query in domain") << "n"
                                         << "www.a.com?x=1" << false << true << true
                                         << "Please enter only the domain for your project url, eg www.example.com<br>"
                                            "Please remove any trailing ? or # sign"
                                         << "";
        QTest::newRow("no keyword") << "n"
                                    << "www.a.com" << false << false << true << "You need to enter at least one keyword"
                                    << "";
        QTest::newRow("no engine") << "n"
                                   << "www.a.com" << false << true << false
                                   << "You must select at lest one search engine"
                                   << "";
        // With the next row this pins the limit from both sides: 66 characters are refused and 65
        // are saved.
        QTest::newRow("name of 66") << QString(66, QLatin1Char('n')) << "www.a.com" << false << true << true
                                    << "Your project name is to long"
                                    << "";
        QTest::newRow("name of 65") << QString(65, QLatin1Char('n')) << "www.a.com" << false << true << true << ""
                                    << "www.a.com";
        QTest::newRow("scheme and slash dropped") << "n"
                                                  << "http://www.a.com/" << false << true << true << ""
                                                  << "www.a.com";
        // Only the scheme is removed here. In specific-page mode the path and its closing slash
        // belong to the address, whereas the row above loses its slash.
        QTest::newRow("page kept whole") << "n"
                                         << "https://www.a.com/shop/" << true << true << true << ""
                                         << "www.a.com/shop/";
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, domain);
        QFETCH(bool, specificPage);
        QFETCH(bool, keywords);
        QFETCH(bool, google);
        QFETCH(QString, error);
        QFETCH(QString, savedDomain);
        TSearchEngineProject project(-1);
        TdModifySEProj d;
        d.SetProject(&project);
        DialogInput in;
        in.name = name;
        in.domain = domain;
        in.specificPage = specificPage;
        in.google = google;
        // DialogInput starts with one keyword, so the case without keywords has to empty the list
        // explicitly.
        if (!keywords)
            in.keywords.clear();
        fill(d, in);
        // Created after the fields are filled, so the messages counted below are those of the save
        // alone.
        DialogRecorder rec;
        named<QPushButton>(d, "btnSave")->click();
        if (error.isEmpty()) {
            QCOMPARE(rec.shown.size(), 0);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(project.Domain(), savedDomain);
            QCOMPARE(project.UrlStartsWith(), !specificPage);
        } else {
            QCOMPARE(rec.captions(), QStringList{QStringLiteral("Unable to save project")});
            QCOMPARE(rec.texts().value(0), error);
            // A refused save must not accept the dialog, otherwise its caller would go on as if
            // the project had been saved.
            QVERIFY(d.result() != QDialog::Accepted);
        }
    }

    // SaveError() is called directly because the line edit cuts text at its maximum length, so an
    // over-long domain could not be entered through the field.
    void domainLimitMatchesTheCatalogue()
    {
        TdModifySEProj d;
        QCOMPARE(named<QLineEdit>(d, "eProjectDomain")->maxLength(), TdModifySEProj::MaxDomainLength);
        // 4 + 77 + 4 gives 85 characters, which is refused. The last 80 of them, 76 letters and
        // ".com", are accepted further down, so the limit lies from 80 to 84.
        const QString longDomain = QStringLiteral("www.") + QString(77, QLatin1Char('a')) + QStringLiteral(".com");
        QCOMPARE(TdModifySEProj::SaveError(QStringLiteral("n"), longDomain, true, 1, 1),
                 QStringLiteral("Your project domain is to long. Must be domain only"));
        QVERIFY(TdModifySEProj::SaveError(QStringLiteral("n"), longDomain.right(80), true, 1, 1).isEmpty());
    }

    void competitorChecks()
    {
        TSearchEngineProject project(-1);
        TdModifySEProj d;
        d.SetProject(&project);
        DialogRecorder rec;
        // Four entries leave one competitor and two messages. "Rival.com" is stored in lower case
        // and "rival.com " repeats it once trimmed; the messages fit the entry with a path and the
        // one without a dot.
        for (const char* text : {"Rival.com", "rival.com ", "rival.com/page", "rivalcom"}) {
            named<QLineEdit>(d, "eCompetition")->setText(QString::fromLatin1(text));
            named<QPushButton>(d, "btnAddCompetition")->click();
        }
        QCOMPARE(d.Competitors(), QStringList{QStringLiteral("rival.com")});
        QCOMPARE(rec.captions(), (QStringList{QStringLiteral("Invalid domain"), QStringLiteral("Invalid domain")}));
        // Refused text stays in the field, so the user can correct it instead of typing it again.
        QCOMPARE(named<QLineEdit>(d, "eCompetition")->text(), QStringLiteral("rivalcom"));
    }

    void unknownCountryOpensAsUnitedStates()
    {
        const int id = MakeSEProject(QStringLiteral("p"), QStringLiteral("www.p.com"), {seGoogle},
                                     {QStringLiteral("k")});
        auto project = stored(id);
        // Changes the object that is handed to the dialog, which then has to show a country its
        // list does not contain.
        project->SetGoogleLocation(QStringLiteral("Atlantis"));
        TdModifySEProj d;
        d.SetProject(project.get());
        // The unknown name must not be added to the choices; that would make 39 entries.
        QCOMPARE(named<QComboBox>(d, "cbGoogleLocation")->count(), 38);
        QCOMPARE(named<QComboBox>(d, "cbGoogleLocation")->currentText(), QStringLiteral("United States"));
        QVERIFY(named<QRadioButton>(d, "rbAnyPage")->isChecked());
    }

    void addProjectThroughTheNavigator()
    {
        DialogRecorder rec;
        QString keywordsTab;
        // The lambda runs inside the button click below and writes the tab caption into the local
        // variable it captured by reference, so the caption can be checked after the dialog is
        // gone.
        rec.answerWith([&keywordsTab](QDialog& dialog) {
            auto& d = dynamic_cast<TdModifySEProj&>(dialog);
            auto* pages = named<QTabWidget>(d, "pcPages");
            for (int i = 0; i < pages->count(); ++i)
                if (pages->tabText(i).trimmed() == QLatin1String("Keywords"))
                    keywordsTab = pages->tabText(i);
            DialogInput in;
            in.keywords = {QStringLiteral("alpha"), QStringLiteral("beta")};
            fill(d, in);
            // A second engine, so that two keywords produce four rows and the grouping by colour
            // can be seen.
            named<QCheckBox>(d, "cbMsnLive")->click();
            named<QLineEdit>(d, "eCompetition")->setText(QStringLiteral("rival.com"));
            named<QPushButton>(d, "btnAddCompetition")->click();
            named<QPushButton>(d, "btnSave")->click();
            return d.result();
        });
        host->OnNav<QPushButton>("btnAddProject")->click();
        // The tab was found by its trimmed text; this comparison also covers the two blanks on
        // either side of the caption.
        QCOMPARE(keywordsTab, QStringLiteral("  Keywords  "));
        TSearchEngineProject* open = host->nav->Project();
        QVERIFY(open);
        QCOMPARE(open->Name(), QStringLiteral("My site"));
        QCOMPARE(open->Competition(), QStringList{QStringLiteral("rival.com")});
        QCOMPARE(host->OnNav<QComboBox>("cbProjects")->currentText(), QStringLiteral("My site"));
        // Two keywords on two engines: the first group in the grid's colour, the second in #F9F9F9.
        TSEPositionsModel* model = host->positions->Model();
        // Two keywords times two engines. An invalid QColor in rows 0 and 1 means that the row
        // sets no colour of its own.
        QCOMPARE(model->rowCount(), 4);
        QVERIFY(!model->RowAt(0).Colour.isValid());
        QVERIFY(!model->RowAt(1).Colour.isValid());
        QCOMPARE(model->RowAt(2).Colour, QColor(0xF9, 0xF9, 0xF9));
        QCOMPARE(model->RowAt(3).Colour, QColor(0xF9, 0xF9, 0xF9));
        QVERIFY(!host->OnPage<QTableWidget>("sgSubResults")->isHidden());
    }

    // Edits the keywords, engines, competitors and name, then closes without saving. The result is
    // checked twice: in the project the navigator still has open, and in a fresh object read from
    // the database.
    void cancelAfterEditsStoresNothing()
    {
        const int id = MakeSEProject(QStringLiteral("keep"), QStringLiteral("www.keep.com"), {seGoogle},
                                     {QStringLiteral("one")}, {QStringLiteral("rival.com")});
        host->nav->LoadProjectList();
        host->nav->LoadProject(id, false);
        QVERIFY(host->nav->Project());
        DialogRecorder rec;
        rec.answerWith([](QDialog& dialog) {
            auto& d = dynamic_cast<TdModifySEProj&>(dialog);
            d.AddKeywords({QStringLiteral("two")});
            named<QCheckBox>(d, "cbGoogle")->click();
            named<QCheckBox>(d, "cbYahoo")->click();
            // The delete button works on the list's current entry, so a row is selected first.
            named<QListWidget>(d, "lbCompetition")->setCurrentRow(0);
            named<QPushButton>(d, "btnDeleteCompetition")->click();
            named<QLineEdit>(d, "eProjectName")->setText(QStringLiteral("renamed"));
            named<QPushButton>(d, "btnClose")->click();
            return d.result();
        });
        host->OnNav<QPushButton>("btnEditProject")->click();
        const TSearchEngineProject* open = host->nav->Project();
        QCOMPARE(open->Keywords(), QStringList{QStringLiteral("one")});
        QCOMPARE(open->SearchEngines(), (TSearchEngines{seGoogle}));
        QCOMPARE(open->Competition(), QStringList{QStringLiteral("rival.com")});
        // Edits left pending in the open project would be written by a later save even though the
        // user had cancelled them.
        QVERIFY(open->Changes().IsEmpty());
        auto again = stored(id);
        QCOMPARE(again->Keywords(), QStringList{QStringLiteral("one")});
        QCOMPARE(again->Name(), QStringLiteral("keep"));
        QCOMPARE(again->Competition(), QStringList{QStringLiteral("rival.com")});
    }

    // No keyword, engine or competitor is touched, so a save that looked only at those lists would
    // find nothing to do and lose the new country and mode.
    void countryAndModeAloneAreSaved()
    {
        const int id = MakeSEProject(QStringLiteral("loc"), QStringLiteral("www.loc.com"), {seGoogle},
                                     {QStringLiteral("k")});
        host->nav->LoadProjectList();
        host->nav->LoadProject(id, false);
        DialogRecorder rec;
        rec.answerWith([](QDialog& dialog) {
            auto& d = dynamic_cast<TdModifySEProj&>(dialog);
            named<QComboBox>(d, "cbGoogleLocation")->setCurrentText(QStringLiteral("Germany"));
            named<QRadioButton>(d, "rbSpecificPage")->click();
            named<QPushButton>(d, "btnSave")->click();
            return d.result();
        });
        host->OnNav<QPushButton>("btnEditProject")->click();
        // The edit dialog itself is the one recorded entry; a second would mean that a message had
        // appeared.
        QCOMPARE(rec.shown.size(), 1);
        auto again = stored(id);
        QCOMPARE(again->GoogleLocation(), QStringLiteral("Germany"));
        QVERIFY(!again->UrlStartsWith());
        QCOMPARE(host->nav->Project()->GoogleLocation(), QStringLiteral("Germany"));
    }

    // Covers loading the project that is already open, refusing to switch, agreeing to switch, and
    // asking for an id that does not exist. Both projects share a name, so they can be told apart
    // only by id.
    void loadingAsksBeforeClosingTheOpenProject()
    {
        const int a = MakeSEProject(QStringLiteral("Same"), QStringLiteral("www.a.com"), {seGoogle},
                                    {QStringLiteral("k")});
        const int b = MakeSEProject(QStringLiteral("Same"), QStringLiteral("www.b.com"), {seGoogle},
                                    {QStringLiteral("k")});
        host->nav->LoadProjectList();
        DialogRecorder rec;
        host->nav->LoadProject(a, false);
        // Loading the id that is already open asks nothing.
        host->nav->LoadProject(a, false);
        QCOMPARE(rec.shown.size(), 0);
        host->nav->LoadProject(b, false); // answered No
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Close the currently open project?")});
        QCOMPARE(host->nav->Project()->Id(), a);
        rec.answer(QDialog::Accepted);
        host->nav->LoadProject(b, false);
        QCOMPARE(host->nav->Project()->Id(), b);
        // Names repeat: the entry of the loaded id is the one selected.
        QCOMPARE(host->OnNav<QComboBox>("cbProjects")->currentData().toInt(), b);
        // A failed load leaves no project open: the one loaded before is closed even though
        // nothing replaces it.
        host->nav->LoadProject(9999, true);
        QVERIFY(!host->nav->Project());
        QCOMPARE(rec.texts().last(), QStringLiteral("Unable to locate this project"));
    }

    // Without keywords there are no rows, and without competitors their grid is hidden; the print
    // button is hidden as well.
    void emptyProjectAndCompetitorGrid()
    {
        const int id = MakeSEProject(QStringLiteral("bare"), QStringLiteral("www.bare.com"), {seGoogle}, {});
        host->nav->LoadProject(id, true);
        QCOMPARE(host->positions->Model()->rowCount(), 0);
        QVERIFY(host->OnPage<QTableWidget>("sgSubResults")->isHidden());
        QVERIFY(host->OnPage<QPushButton>("btnPrint")->isHidden());
    }

    void deleteRemovesScheduleAndEntry()
    {
        const int a = MakeSEProject(QStringLiteral("A first"), QStringLiteral("www.a.com"), {seGoogle},
                                    {QStringLiteral("k")});
        const int b = MakeSEProject(QStringLiteral("B second"), QStringLiteral("www.b.com"), {seGoogle},
                                    {QStringLiteral("k")});
        host->nav->LoadProjectList();
        host->nav->LoadProject(b, true);
        // Scheduled events are tied to a project only by this name with the id at its end. Both
        // projects get one, to show that deleting b leaves the event of a alone.
        host->events.Add(QStringLiteral("SE_project%1").arg(b));
        host->events.Add(QStringLiteral("SE_project%1").arg(a));
        DialogRecorder rec;
        rec.answer(QDialog::Accepted);
        host->OnNav<QPushButton>("btnDeleteProject")->click();
        QVERIFY(!host->nav->Project());
        QCOMPARE(host->nav->FindProjectItem(b), -1);
        // The remaining entry becomes the selected one, but it is not loaded: the navigator has no
        // open project at this point.
        QCOMPARE(host->OnNav<QComboBox>("cbProjects")->currentIndex(), 0);
        QCOMPARE(host->OnNav<QComboBox>("cbProjects")->currentData().toInt(), a);
        QCOMPARE(host->events.Count(), 1);
        QCOMPARE(host->events.Event(0).Name, QStringLiteral("SE_project%1").arg(a));
        // MissingInt is what the query gives when no row matches, so this shows that the project's
        // row is gone from the database.
        QCOMPARE(TDBClass(TdbSEProjects::DatabaseName)
                     .GetInteger(QStringLiteral("SELECT id FROM projects WHERE id=:S0"), {b}),
                 TDBClass::MissingInt);
    }

    // Opens the scheduler four times: cancelled without a schedule, confirmed, cancelled with a
    // schedule, and deleted. Each step relies on the events the one before it left behind.
    void schedulerCancelKeepsOrDrops()
    {
        const int id = MakeSEProject(QStringLiteral("S"), QStringLiteral("www.s.com"), {seGoogle},
                                     {QStringLiteral("k")});
        host->nav->LoadProject(id, true);
        DialogRecorder rec;
        host->OnNav<QPushButton>("btnScheduler")->click(); // cancelled
        QCOMPARE(host->events.Count(), 0);
        rec.answerWith([](QDialog& dialog) {
            auto& e = dynamic_cast<TdScheduleEditor&>(dialog);
            // A project without a schedule opens as daily, every weekday, at midnight.
            if (!named<QRadioButton>(e, "rbDaily")->isChecked()
                || !named<QRadioButton>(e, "rbDailyEveryWeekDay")->isChecked()
                || named<QPushButton>(e, "btnDelete")->isVisibleTo(&e)
                || named<QLabel>(e, "lbDueRun")->text() != TdScheduleEditor::kNoTime)
                return int(QDialog::Rejected);
            // Only the start time is changed; everything else keeps the defaults checked above. If
            // one of those was wrong, the dialog was rejected and the event count below fails.
            named<QTimeEdit>(e, "dtpDayFreqOneshot")->setTime(QTime(6, 30));
            named<QPushButton>(e, "btnOK")->click();
            return e.result();
        });
        host->OnNav<QPushButton>("btnScheduler")->click();
        QCOMPARE(host->events.Count(), 1);
        TScheduledEvent& event = host->events.Event(0);
        QCOMPARE(event.Name, QStringLiteral("SE_project%1").arg(id));
        QVERIFY(event.IsRunning());
        // Start times are milliseconds since midnight: 21,600,000 for six hours plus 1,800,000 for
        // thirty minutes gives 23,400,000.
        QCOMPARE(event.Schedule.DayFrequency.StartTime, 6 * 3600 * 1000 + 30 * 60 * 1000);
        // A copy, not a reference: a reference would follow any change to the event, and the later
        // comparison would compare the schedule with itself.
        const TSchedule before = event.Schedule;
        rec.answerWith([](QDialog& dialog) {
            auto& e = dynamic_cast<TdScheduleEditor&>(dialog);
            if (!named<QPushButton>(e, "btnDelete")->isVisibleTo(&e))
                return int(QDialog::Accepted);
            // Makes a real change in the editor before cancelling, so the comparison afterwards
            // shows that the edit was discarded and the old schedule kept.
            named<QRadioButton>(e, "rbWeekly")->click();
            return int(QDialog::Rejected);
        });
        host->OnNav<QPushButton>("btnScheduler")->click();
        QCOMPARE(host->events.Count(), 1);
        QCOMPARE(host->events.Event(0).Schedule, before);
        rec.answerWith([](QDialog& dialog) {
            auto& e = dynamic_cast<TdScheduleEditor&>(dialog);
            named<QPushButton>(e, "btnDelete")->click();
            return e.result();
        });
        host->OnNav<QPushButton>("btnScheduler")->click();
        QCOMPARE(host->events.Count(), 0);
    }
};

QV_UI_TEST_MAIN(TestSEProject)
#include "test_se_project.moc"
