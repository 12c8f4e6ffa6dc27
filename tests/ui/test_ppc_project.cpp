// The PPC project dialog and the PPC project navigator: cleaning and saving,
// adding, editing, opening and deleting projects, the schedule binding, the
// refusals while the project's ads are fetched, and the close rule.
#include "UiTestMain.h"

#include "FakeClock.h"
#include "LayoutCheck.h"
#include "test_ppc_support.h"

#include "base/MakerSite.h"
#include "base/TdClipboardPaste.h"
#include "main/TfMain.h"
#include "main/ToolPages.h"
#include "ppc/TdModifyPPCProj.h"
#include "project/TdScheduleEditor.h"
#include "storage/TDBClass.h"
#include "util/UntGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>

namespace {

// Fills the dialog as a user does and clicks "Save".
int saveWith(QDialog& dialog, const QString& name, const QStringList& keywords, const QString& country = QString())
{
    // The cast is to a reference, so a dialog of another type throws std::bad_cast here instead of
    // being filled in and saved by mistake.
    auto& d = dynamic_cast<TdModifyPPCProj&>(dialog);
    named<QLineEdit>(d, "eProjectName")->setText(name);
    // Without a country the combo box keeps what SetProject put there, so a caller that leaves it
    // out saves the project's own location.
    if (!country.isEmpty())
        named<QComboBox>(d, "cbGoogleLocation")->setCurrentText(country);
    d.AddKeywords(keywords);
    // click() runs the save before it returns, so result() already holds the outcome: Accepted
    // after a save, Rejected when a rule refused it. The recorder hands this value on as the
    // dialog's answer.
    named<QPushButton>(d, "btnSave")->click();
    return d.result();
}

// Clicks a button of the dialog's keywords page and gives the list's entries after it.
QStringList keywordsAfterClicking(TdModifyPPCProj& d, const char* button)
{
    // Index 1 is the " Keywords " tab and index 0 the "  General  " one, the order
    // addProjectThroughTheNavigator reads from the tab captions.
    named<QTabWidget>(d, "pcPages")->setCurrentIndex(1);
    named<QPushButton>(d, button)->click();
    // An import reads its file in the background with the dialog disabled.
    if (!QTest::qWaitFor([&d] { return d.isEnabled(); }, HangGuard::LimitMs()))
        qWarning("The dialog stayed disabled after clicking %s", button);
    // The list is read after the wait, since entries read earlier could miss the import. A timeout
    // gives a warning and the list as it stands, so the caller's comparison decides whether the
    // test fails.
    auto* list = named<QListWidget>(d, "lbKeywords");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    return shown;
}

// Asks the catalogue database itself, past the navigator and its list, so a deletion that merely
// emptied the combo box would still be noticed. MissingInt is the answer for an id without a row.
bool catalogued(int id)
{
    return TDBClass(TdbPPCProjects::DatabaseName)
               .GetInteger(QStringLiteral("SELECT id FROM projects WHERE id=:S0"), {id})
           != TDBClass::MissingInt;
}

// The name carries the id and not the project's name, so two projects called "Same" have two
// files. It has to match the name the storage uses: if the two drift apart, the test for a new
// file fails, but the tests for a removed file would pass without proving anything.
QString projectFile(int id)
{
    return DatabasesFolder() + QStringLiteral("ppc_project%1.adb").arg(id);
}

} // namespace

// Tests of the dialog alone build a TdModifyPPCProj on a project of their own. Tests of the
// navigator go through the host's buttons, with a DialogRecorder answering the dialogs those open.
// Qt Test calls init and cleanup around each test function and each data row, so clock, server and
// host are new every time and no open project carries over.
class TestPPCProject : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    // Has to outlive the host, whose fetches are answered by it.
    std::unique_ptr<FixtureServer> server;
    // Null after mainWindowAndCloseRule lets it go; the other tests keep it until cleanup.
    std::unique_ptr<PPCKeywordsHost> host;

private slots:
    // The clock is fixed before the host is built, so code that asks it for the time during
    // construction already gets Friday, 1 March 2024, 9:00.
    void init()
    {
        clock = std::make_unique<FakeClock>();
        clock->setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        server = std::make_unique<FixtureServer>();
        host = std::make_unique<PPCKeywordsHost>();
    }
    // Takes things down in the reverse order of init: the host goes while its server still exists,
    // and the clock goes last. Clearing the address overrides keeps the next test from calling a
    // server that is gone. Resetting a host that is already null does no harm.
    void cleanup()
    {
        host.reset();
        server.reset();
        ServiceAddresses::clearOverrides();
        clock.reset();
    }

    void pastedLinesAreCleaned_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("listed");
        // Four rules meet in one line: the outer blanks go, capitals become small, and the
        // brackets and the bang drop out while the word inside the brackets stays.
        QTest::newRow("blanks, case, brackets, bang") << "  Red SHOES (Cheap)!  " << QStringList{"red shoes cheap"};
        QTest::newRow("square brackets go") << "[buy] shoes" << QStringList{"buy shoes"};
        QTest::newRow("dot and hyphen stay") << "e-bike 2.0" << QStringList{"e-bike 2.0"};
        QTest::newRow("nothing left") << "!!!" << QStringList{};
        // Dropping the two stars leaves the blank between them, so the test for an empty keyword
        // has to come after trimming, or a blank entry would be listed.
        QTest::newRow("nothing left but a blank") << QString::fromUtf8("\u2605 \u2605") << QStringList{};
        // The two lines differ until the bullet and its blank are removed. Repeats therefore have
        // to be looked for among the cleaned keywords, not the pasted lines.
        QTest::newRow("bulleted line beside the plain one")
            << QString::fromUtf8("\u2022 running shoes\nrunning shoes") << QStringList{"running shoes"};
    }
    void pastedLinesAreCleaned()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, listed);
        // The id -1 stands for a project that is not stored yet; for such a project the dialog's
        // title is "Add PPC Project".
        TPPCProject project(-1);
        TdModifyPPCProj d;
        d.SetProject(&project);
        DialogRecorder rec;
        rec.answerWith([line](QDialog& dialog) {
            // A message box could reach this answer too, and it has no "mClipboard" to fill. It is
            // turned away, and the list comparison then shows what went wrong. The cast gives both
            // returns the type int, which the lambda's deduced return type requires.
            if (!qobject_cast<TdClipboardPaste*>(&dialog))
                return int(QDialog::Rejected);
            named<QPlainTextEdit>(dialog, "mClipboard")->setPlainText(line);
            named<QPushButton>(dialog, "btnOK")->click();
            return dialog.result();
        });
        QCOMPARE(keywordsAfterClicking(d, "btnAddKeywords"), listed);
        // The project began empty, so its keywords and its pending additions together must equal
        // what is listed. A line that cleaned to nothing must not be left behind in either place.
        QCOMPARE(project.Keywords().size() + project.Changes().getAdded().size(), listed.size());
    }

    // Keywords longer than the keyword column are refused with the
    // search-engine dialog's message; a repeat in another case is listed once.
    void keywordLengthAndRepeats()
    {
        TPPCProject project(-1);
        TdModifyPPCProj d;
        d.SetProject(&project);
        DialogRecorder rec;
        const QString k76(76, QLatin1Char('m'));
        // Of the four entries two are listed: the 75 letters, which is the longest length allowed,
        // and "shoes". The 76 letters are refused, and "shoes " equals "shoes" once trimmed and
        // put in small letters.
        d.AddKeywords({QString(75, QLatin1Char('k')), k76, QStringLiteral("Shoes"), QStringLiteral("shoes ")});
        QCOMPARE(named<QListWidget>(d, "lbKeywords")->count(), 2);
        // One caption for four entries: the repeat is dropped without a message.
        QCOMPARE(rec.captions(), QStringList{QStringLiteral("Keyword to long")});
        QVERIFY(rec.texts().value(0).contains(k76));
    }

    void saveRulesInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("blank name") << "   " << QStringList{"k"} << "No project name given";
        // Breaks two rules at once. One refusal is expected, the one about the name, which fixes
        // the order in which the rules are tried.
        QTest::newRow("blank name and no keyword") << "" << QStringList{} << "No project name given";
        QTest::newRow("no keyword") << "Ads" << QStringList{} << "You need to enter at least one keyword";
        // The longest name that is accepted. An empty refusal marks a row whose save must succeed.
        QTest::newRow("65 characters") << QString(65, QLatin1Char('n')) << QStringList{"k"} << "";
    }
    void saveRulesInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, keywords);
        QFETCH(QString, refusal);
        TPPCProject project(-1);
        TdModifyPPCProj d;
        d.SetProject(&project);
        DialogRecorder rec;
        named<QLineEdit>(d, "eProjectName")->setText(name);
        d.AddKeywords(keywords);
        named<QPushButton>(d, "btnSave")->click();
        // The whole list is compared, so a second message after the first refusal would fail the
        // row as well.
        QCOMPARE(rec.texts(), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
        // A dialog that was not executed starts with the result 0, which equals Rejected, and
        // keeps it until a save accepts the dialog.
        QCOMPARE(d.result(), refusal.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (refusal.isEmpty())
            QCOMPARE(project.Name(), name.trimmed());
    }

    // The edit takes 65 characters; a longer name (typed elsewhere and
    // pasted) is refused by the save rule.
    void nameLimit()
    {
        TdModifyPPCProj d;
        // The edit cuts the 70 characters to its limit of 65 without a message. A name of 66 can't
        // be entered this way, so the rule behind it is asked directly through SaveError.
        named<QLineEdit>(d, "eProjectName")->setText(QString(70, QLatin1Char('x')));
        QCOMPARE(named<QLineEdit>(d, "eProjectName")->text().size(), 65);
        QCOMPARE(TdModifyPPCProj::SaveError(QString(66, QLatin1Char('x')), 1),
                 QStringLiteral("Your project name is to long"));
    }

    void countryListAndUnknownCountry()
    {
        TPPCProject project(-1);
        // A location that is not in the list must not leave the combo box blank: the dialog falls
        // back to "United States". The count of 38 has to be changed along with the country list.
        project.SetGoogleLocation(QStringLiteral("Atlantis"));
        TdModifyPPCProj d;
        d.SetProject(&project);
        QCOMPARE(named<QComboBox>(d, "cbGoogleLocation")->count(), 38);
        QCOMPARE(named<QComboBox>(d, "cbGoogleLocation")->currentText(), QStringLiteral("United States"));
        QCOMPARE(named<QTabWidget>(d, "pcPages")->currentIndex(), 0);
        QCOMPARE(d.windowTitle(), QStringLiteral("Add PPC Project"));
    }

    void importAndExportKeywords()
    {
        TPPCProject project(-1);
        TdModifyPPCProj d;
        d.SetProject(&project);
        DialogRecorder rec;
        const QString in = QDir::temp().filePath(QStringLiteral("qv_ppc_import.txt"));
        {
            // The inner block closes the file at its end. Without that the text could still sit in
            // QFile's buffer when the import opens the same path.
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Alpha One\n\n beta (two)\n");
        }
        // The chooser is a dialog the recorder answers with the file.
        rec.pickInFileDialog(in);
        named<QPushButton>(d, "btnImportKeywords")->click();
        QV_TRY_VERIFY(d.isEnabled());
        auto* list = named<QListWidget>(d, "lbKeywords");
        // Three lines give two entries, because the empty one between them is dropped. The others
        // are cleaned as pasted lines are, so " beta (two)" becomes "beta two".
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("alpha one"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("beta two"));

        const QString out = QDir::temp().filePath(QStringLiteral("qv_ppc_export.txt"));
        // A file left by an earlier run would let the comparison pass even if this export wrote
        // nothing.
        QFile::remove(out);
        rec.chooseFile(out);
        named<QPushButton>(d, "btnExportKeywords")->click();
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is opened without text mode, so these are the bytes as written: a single line
        // feed after each keyword, the last one included.
        QCOMPARE(f.readAll(), QByteArray("alpha one\nbeta two\n"));

        // A file that cannot be read: the message, the list as it was.
        rec.pickInFileDialog(QDir::temp().filePath(QStringLiteral("qv_ppc_missing_file.txt")));
        named<QPushButton>(d, "btnImportKeywords")->click();
        QV_TRY_VERIFY(d.isEnabled());
        QCOMPARE(rec.captions().last(), QStringLiteral("Unable to open that file"));
        QCOMPARE(list->count(), 2);
    }

    // Imports read as the keyword finder reads: any line end, the same size
    // limit (refused with the reason), and lines that clean to nothing dropped.
    void importReadsAsTheFinderDoes_data()
    {
        // An empty file name marks the row whose file is made while the test runs.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("lone CR ends a line")
            << QStringLiteral(QV_FIXTURES_DIR "/keywords/import-lone-cr.txt") << QStringList{"c3", "d4"} << "";
        QTest::newRow("bulleted and symbol-only lines")
            << QStringLiteral(QV_FIXTURES_DIR "/keywords/import-bullets.txt") << QStringList{"running shoes"} << "";
        QTest::newRow("larger than 16 MB")
            << QString() << QStringList{} << "The file is larger than 16 MB, more than a keyword list can be.";
    }
    void importReadsAsTheFinderDoes()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, listed);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        if (file.isEmpty()) {
            file = dir.filePath(QStringLiteral("huge.txt"));
            QFile huge(file);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            // 16 * 1024 * 1024 + 1 is 16777217 bytes, one more than the limit. resize() sets the
            // length without the test having to write the data, and the temporary folder takes the
            // file with it when the test returns.
            QVERIFY(huge.resize(16 * 1024 * 1024 + 1));
        }
        TPPCProject project(-1);
        TdModifyPPCProj d;
        d.SetProject(&project);
        DialogRecorder rec;
        rec.pickInFileDialog(file);
        QCOMPARE(keywordsAfterClicking(d, "btnImportKeywords"), listed);
        if (refusal.isEmpty()) {
            QCOMPARE(rec.shown.size(), 1); // the chooser alone
        } else {
            QCOMPARE(rec.captions().last(), QStringLiteral("Unable to open that file"));
            // The reason has to close the message; what stands before it is left open.
            QVERIFY2(rec.texts().last().endsWith(refusal), qPrintable(rec.texts().last()));
        }
        QVERIFY(d.isEnabled());
    }

    void deleteSelectedKeywords()
    {
        const int id = MakePPCProject(QStringLiteral("Del"),
                                      {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Loaded from storage, so the three keywords are stored ones and not pending additions.
        // That is why removing them is recorded under getDeleted().
        TPPCProject project(id);
        TdModifyPPCProj d;
        d.SetProject(&project);
        auto* list = named<QListWidget>(d, "lbKeywords");
        auto* remove = named<QPushButton>(d, "btnDeleteKeywords");
        // With no entry selected there is nothing to delete, and the button says so by being
        // disabled.
        QVERIFY(!remove->isEnabled());
        list->item(0)->setSelected(true);
        list->item(2)->setSelected(true);
        QVERIFY(remove->isEnabled());
        remove->click();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("b"));
        // The dialog selects a remaining entry by itself, so the button can be used again at once.
        // The two removed keywords wait in the project's changes; nothing in this test saves them.
        QVERIFY(list->item(0)->isSelected());
        QCOMPARE(project.Changes().getDeleted().size(), 2);
    }

    // Add Project: the dialog's project is stored, listed and opened; the
    // window shows its keywords, never checked yet.
    void addProjectThroughTheNavigator()
    {
        DialogRecorder rec;
        QStringList tabs;
        // The tab captions are gathered inside the answer because the dialog exists just while the
        // navigator runs it. The list is captured by reference, which works as the click below
        // returns after the dialog is done.
        rec.answerWith([&tabs](QDialog& dialog) {
            auto* pages = named<QTabWidget>(dialog, "pcPages");
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            return saveWith(dialog, QStringLiteral("Shoes"),
                            {QStringLiteral("red shoes"), QStringLiteral("blue shoes")}, QStringLiteral("Germany"));
        });
        QSignalSpy changed(host->nav, &TePPCProjectNav::projectChanged);
        host->OnNav<QPushButton>("btnAddProject")->click();
        QCOMPARE(tabs, (QStringList{QStringLiteral("  General  "), QStringLiteral(" Keywords ")}));
        TPPCProject* open = host->nav->Project();
        QVERIFY(open);
        QCOMPARE(open->Name(), QStringLiteral("Shoes"));
        QCOMPARE(open->GoogleLocation(), QStringLiteral("Germany"));
        // The signal carries a TBaseProject pointer. QCOMPARE wants both sides of one type, hence
        // the cast.
        QCOMPARE(changed.last().value(0).value<TBaseProject*>(), static_cast<TBaseProject*>(open));
        QCOMPARE(host->OnNav<QComboBox>("cbProjects")->currentText(), QStringLiteral("Shoes"));
        QVERIFY(QFileInfo::exists(projectFile(open->Id())));
        QCOMPARE(host->Model().rowCount(), 2);
        // A keyword without a check shows "0" ads and an empty date, not "Pending update", which
        // belongs to a running fetch.
        QCOMPARE(host->Cell(QStringLiteral("red shoes"), TPPCKeywordsModel::colAdsFound), QStringLiteral("0"));
        QCOMPARE(host->Cell(QStringLiteral("red shoes"), TPPCKeywordsModel::colDateChecked), QString());
        // isHidden() tells whether the button itself was hidden. isVisible() would also depend on
        // the window being shown.
        for (const char* b : {"btnEditProject", "btnDeleteProject", "btnScheduler"})
            QVERIFY2(!host->OnNav<QPushButton>(b)->isHidden(), b);
    }

    // Cancel leaves the open project and the stored one as they were; a
    // change of the country alone is saved.
    void cancelStoresNothingCountryAloneIsSaved()
    {
        const int id = MakePPCProject(QStringLiteral("Keep"), {QStringLiteral("one")});
        host->Open(id);
        DialogRecorder rec;
        rec.answerWith([](QDialog& dialog) {
            auto& d = dynamic_cast<TdModifyPPCProj&>(dialog);
            d.AddKeywords({QStringLiteral("two")});
            named<QLineEdit>(d, "eProjectName")->setText(QStringLiteral("renamed"));
            named<QComboBox>(d, "cbGoogleLocation")->setCurrentText(QStringLiteral("France"));
            named<QPushButton>(d, "btnClose")->click();
            return d.result();
        });
        host->OnNav<QPushButton>("btnEditProject")->click();
        // Two copies are looked at: the navigator's open project here, and below a new object that
        // reads the storage. A cancel that undid the edits in one of them alone would be caught.
        QCOMPARE(host->nav->Project()->Keywords(), QStringList{QStringLiteral("one")});
        QCOMPARE(TPPCProject(id).Name(), QStringLiteral("Keep"));
        QCOMPARE(TPPCProject(id).GoogleLocation(), QStringLiteral("United States"));

        rec.answerWith([](QDialog& dialog) {
            auto& d = dynamic_cast<TdModifyPPCProj&>(dialog);
            named<QComboBox>(d, "cbGoogleLocation")->setCurrentText(QStringLiteral("France"));
            named<QPushButton>(d, "btnSave")->click();
            return d.result();
        });
        host->OnNav<QPushButton>("btnEditProject")->click();
        // Nothing but the country changed, so a save that looked just at the name and the keyword
        // changes would skip it. The stored project and the open one must both have the new value.
        QCOMPARE(TPPCProject(id).GoogleLocation(), QStringLiteral("France"));
        QCOMPARE(host->nav->Project()->GoogleLocation(), QStringLiteral("France"));
    }

    // Loading the open project again does nothing, a forced load reloads it,
    // another project is opened only after Yes, a vanished one is refused.
    void openingRules()
    {
        // Both projects get the same name on purpose: the id alone tells them apart in the list.
        const int a = MakePPCProject(QStringLiteral("Same"), {QStringLiteral("k")});
        const int b = MakePPCProject(QStringLiteral("Same"), {QStringLiteral("k")});
        // The projects were made straight in the storage, so the navigator has to read its list
        // again to know them.
        host->nav->LoadProjectList();
        DialogRecorder rec;
        host->nav->LoadProject(a, false);
        TPPCProject* first = host->nav->Project();
        host->nav->LoadProject(a, false);
        // The same pointer shows that the project was kept and not loaded a second time. A reload
        // would have replaced the object the pages work with.
        QCOMPARE(host->nav->Project(), first);
        QCOMPARE(rec.shown.size(), 0);
        host->nav->LoadProject(b, false); // answered No
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Close the currently open project?")});
        QCOMPARE(host->nav->Project()->Id(), a);
        rec.answer(QDialog::Accepted);
        host->nav->LoadProject(b, false);
        QCOMPARE(host->nav->Project()->Id(), b);
        // Names repeat: the entry of the loaded id is the one selected.
        QCOMPARE(host->OnNav<QComboBox>("cbProjects")->currentData().toInt(), b);
        // The forced load asks no question, and the open project is closed even though the new one
        // can't be found: no project stays open and the grid is empty.
        host->nav->LoadProject(9999, true);
        QVERIFY(!host->nav->Project());
        QCOMPARE(rec.texts().last(), QStringLiteral("Unable to locate this project"));
        QCOMPARE(host->Model().rowCount(), 0);
    }

    // Delete: the schedule, the catalogue row and the file go, the pages are
    // emptied, the next entry is selected.
    void deleteRemovesScheduleRowAndFile()
    {
        const int a = MakePPCProject(QStringLiteral("A first"), {QStringLiteral("k")});
        const int b = MakePPCProject(QStringLiteral("B second"), {QStringLiteral("k")});
        host->Open(b);
        // Both projects get a schedule, so the test can tell removing the deleted project's event
        // from clearing the whole list.
        host->events.Add(QStringLiteral("PPC_project%1").arg(b));
        host->events.Add(QStringLiteral("PPC_project%1").arg(a));
        QCOMPARE(host->Model().rowCount(), 1);
        DialogRecorder rec;
        host->OnNav<QPushButton>("btnDeleteProject")->click(); // No
        QVERIFY(host->nav->Project());
        rec.answer(QDialog::Accepted);
        host->OnNav<QPushButton>("btnDeleteProject")->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Are you sure you want to remove this project?"));
        QVERIFY(!host->nav->Project());
        QCOMPARE(host->Model().rowCount(), 0);
        QCOMPARE(host->nav->FindProjectItem(b), -1);
        // The entry is selected in the list but not opened, so there is still no project and the
        // buttons that need one are hidden.
        QCOMPARE(host->OnNav<QComboBox>("cbProjects")->currentData().toInt(), a);
        QCOMPARE(host->events.Count(), 1);
        QCOMPARE(host->events.Event(0).Name, QStringLiteral("PPC_project%1").arg(a));
        QVERIFY(!catalogued(b));
        QVERIFY(!QFileInfo::exists(projectFile(b)));
        for (const char* name : {"btnEditProject", "btnDeleteProject", "btnScheduler"})
            QVERIFY2(host->OnNav<QPushButton>(name)->isHidden(), name);
    }

    // The scheduler binds "PPC_project<id>" to the navigator's check; the
    // schedule editor lists it under the project's name.
    void schedulerBindsTheProjectsEvent()
    {
        const int id = MakePPCProject(QStringLiteral("Nightly"), {QStringLiteral("k")});
        host->Open(id);
        DialogRecorder rec;
        rec.answerWith([](QDialog& dialog) {
            auto& e = dynamic_cast<TdScheduleEditor&>(dialog);
            // Just the time is set; the rest of the schedule keeps the editor's defaults.
            named<QTimeEdit>(e, "dtpDayFreqOneshot")->setTime(QTime(6, 30));
            named<QPushButton>(e, "btnOK")->click();
            return e.result();
        });
        host->OnNav<QPushButton>("btnScheduler")->click();
        QCOMPARE(host->events.Count(), 1);
        TScheduledEvent& event = host->events.Event(0);
        QCOMPARE(event.Name, QStringLiteral("PPC_project%1").arg(id));
        QVERIFY(event.IsRunning());
        // An event without a handler would come due and do nothing, so the binding is checked as
        // well as the name.
        QVERIFY(event.OnExecute);
        QCOMPARE(host->nav->ScheduledTaskName(event.Name), QStringLiteral("(PPC) Nightly"));
        // Same id, other prefix: the navigator gives an empty name for an event that isn't its
        // own.
        QCOMPARE(host->nav->ScheduledTaskName(QStringLiteral("SE_project%1").arg(id)), QString());
    }

    // A schedule left behind by a project removed meanwhile runs nothing.
    void scheduledCheckOfAVanishedProjectIsSkipped()
    {
        const int id = MakePPCProject(QStringLiteral("Gone"), {QStringLiteral("k")});
        {
            // The inner block ends the project object before the check runs, so no open object of
            // it is left when the event fires.
            TPPCProject p(id);
            p.Delete();
        }
        TScheduledEvent event(QStringLiteral("PPC_project%1").arg(id));
        DialogRecorder rec;
        host->nav->RunScheduledCheck(event);
        QCOMPARE(host->nav->ScheduledRunCount(), 0);
        QCOMPARE(rec.shown.size(), 0);
        // Looking for the vanished project must not leave a new file under its id.
        QVERIFY(!QFileInfo::exists(projectFile(id)));
    }

    // While the page fetches the open project's ads, the navigator refuses
    // to add, edit, delete, schedule or change the project.
    void refusalsWhileFetching()
    {
        AdPages pages(*server, 400);
        const int id = MakePPCProject(QStringLiteral("Busy"), {QStringLiteral("a"), QStringLiteral("b")});
        const int other = MakePPCProject(QStringLiteral("Other"), {QStringLiteral("c")});
        host->Open(id);
        QSignalSpy ended(host->keywords, &TfPPCKeywords::UpdateEnded);
        host->UpdateButton()->click();
        QVERIFY(host->nav->IsBusy());
        {
            DialogRecorder rec;
            for (const char* b : {"btnAddProject", "btnEditProject", "btnDeleteProject", "btnScheduler"})
                host->OnNav<QPushButton>(b)->click();
            host->nav->LoadProject(other, false);
            // Four buttons and one LoadProject call make five refusals, all with the same caption.
            // Just the last one's text speaks of changing to another project.
            QCOMPARE(rec.captions(), QStringList(5, QStringLiteral("Project is updating...")));
            QVERIFY(rec.texts().last().endsWith(QStringLiteral("before you change to another project.")));
        }
        QCOMPARE(host->nav->Project()->Id(), id);
        QCOMPARE(host->events.Count(), 0);
        // No second check of the project: its schedule firing now is skipped.
        TScheduledEvent event(QStringLiteral("PPC_project%1").arg(id));
        host->nav->RunScheduledCheck(event);
        QCOMPARE(host->nav->ScheduledRunCount(), 0);
        // The fetch is stopped and waited for, so that it has ended before cleanup destroys the
        // host and the server.
        host->UpdateButton()->click(); // Abort
        QVERIFY(arrived(ended));
        QVERIFY(!host->nav->IsBusy());
    }

    // The dialog with a long keyword list fits a 1366x768 screen on both
    // pages; so does the navigator with a project open.
    void dialogAndNavigatorAt1366x768()
    {
        QStringList keywords;
        for (int i = 0; i < 60; ++i)
            keywords << QStringLiteral("waterproof trail running shoes for women %1").arg(i);
        const int id = MakePPCProject(QStringLiteral("Trail shoes, women"), keywords, QStringLiteral("New Zealand"));
        host->Open(id);
        // The dialog works on its own object, apart from the one the navigator has open.
        TPPCProject project(id);
        TdModifyPPCProj d;
        d.SetProject(&project);
        QVERIFY(LayoutCheck::Settle(&d));
        QVERIFY2(LayoutCheck::FaultsOnEveryTab(&d).isEmpty(), qPrintable(LayoutCheck::FaultsOnEveryTab(&d).join('\n')));
        // The page is chosen before its picture is taken, whichever tab the layout check ended on.
        // The pictures are there to be looked at; no check reads them.
        named<QTabWidget>(d, "pcPages")->setCurrentIndex(0);
        LayoutCheck::Relayout();
        d.grab().save(QDir::temp().filePath(QStringLiteral("qv_ppc_dialog_general.png")));
        named<QTabWidget>(d, "pcPages")->setCurrentIndex(1);
        LayoutCheck::Relayout();
        d.grab().save(QDir::temp().filePath(QStringLiteral("qv_ppc_dialog_keywords.png")));
        QVERIFY(LayoutCheck::Settle(&host->window));
        QVERIFY2(LayoutCheck::Faults(&host->window).isEmpty(),
                 qPrintable(LayoutCheck::Faults(&host->window).join('\n')));
        host->nav->grab().save(QDir::temp().filePath(QStringLiteral("qv_ppc_navigator.png")));
    }

    // The main window: the PPC section with its navigator and page, the
    // loaded-project label, the buttons only on the keywords page, stored
    // PPC events bound to this navigator, and the close rule's PPC half.
    void mainWindowAndCloseRule()
    {
        AdPages pages(*server, 300);
        // The main window opens the catalogue itself: the test host goes first.
        host.reset();
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server->baseUrl());
        ToolPages::ResetToBuiltIn();
        // The window is destroyed when the test returns, which is before cleanup takes the server
        // away.
        auto window = std::make_unique<TfMain>();
        TfMain& main = *window;
        main.show();
        // The quotes and the tag in the name show where it is escaped: the label and the task name
        // give it as typed, the message of the close rule turns it into entities.
        const int id = MakePPCProject(QStringLiteral("Night \"<b>\""), {QStringLiteral("a"), QStringLiteral("b"),
                                                                        QStringLiteral("c"), QStringLiteral("d")});
        auto* nav = main.FindPage<TePPCProjectNav>();
        auto* page = main.FindPage<TfPPCKeywords>();
        QVERIFY(nav && page);
        QCOMPARE(main.ToolFrame(TMainPage::PPC, 0), page);
        auto* label = main.findChild<QLabel*>(QStringLiteral("lbPPCProjectLoaded"));
        // The home page's "Keywords / Details" link leads to the page.
        auto* homeLink = named<QLabel>(main, "link7");
        QCOMPARE(homeLink->text(), QStringLiteral("Keywords / Details"));
        QTest::mouseClick(homeLink, Qt::LeftButton);
        QCOMPARE(main.CurrentPage(), TMainPage::PPC);
        QCOMPARE(main.CurrentSubIndex(TMainPage::PPC), 0);
        main.ShowPage(TMainPage::Home);
        nav->LoadProjectList();
        auto* projects = named<QComboBox>(*nav, "cbProjects");
        projects->setCurrentIndex(projects->findData(id));
        named<QPushButton>(*nav, "btnLoad")->click();
        QCOMPARE(main.CurrentPage(), TMainPage::PPC);
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("(Night \"<b>\") "));
        QVERIFY(!named<QPushButton>(*nav, "btnEditProject")->isHidden());
        // The project buttons only on the keywords page.
        if (main.ToolFrame(TMainPage::PPC, 1)) {
            // The second page is tested if the section has one, otherwise this part is passed
            // over.
            main.ShowPage(TMainPage::PPC, 1);
            QVERIFY(named<QPushButton>(*nav, "btnEditProject")->isHidden());
            QVERIFY(named<QPushButton>(*nav, "btnAddProject")->isHidden());
            main.ShowPage(TMainPage::PPC, 0);
            QVERIFY(!named<QPushButton>(*nav, "btnEditProject")->isHidden());
        }
        QCOMPARE(main.ScheduledChecks().TaskName(QStringLiteral("PPC_project%1").arg(id)),
                 QStringLiteral("(PPC) Night \"<b>\""));

        // A fetch started on the page: the refusal, shown on the keywords page.
        auto* update = named<QPushButton>(*page, "btnAdd");
        QSignalSpy pageEnded(page, &TfPPCKeywords::UpdateEnded);
        update->click();
        // Leaving the PPC section first makes the return to it, checked after the refusal, a proof
        // that the close rule switched the page.
        main.ShowPage(TMainPage::Home);
        {
            DialogRecorder rec;
            // close() gives false when the window turned the close event down. A fetch started on
            // the page is refused outright, without an offer to stop it.
            QVERIFY(!main.close());
            QCOMPARE(rec.texts(), QStringList{kPPCBusyMessage});
            QCOMPARE(main.CurrentPage(), TMainPage::PPC);
            QCOMPARE(main.CurrentSubIndex(TMainPage::PPC), 0);
        }
        update->click(); // "Abort Update"
        // The page has to be idle before the scheduled part: a running fetch would make the
        // navigator skip the event and the close rule answer with the busy message again.
        QVERIFY(arrived(pageEnded));

        // A scheduled check: offered to stop; Yes closes once it has ended.
        TScheduledEvent event(QStringLiteral("PPC_project%1").arg(id));
        nav->RunScheduledCheck(event);
        QCOMPARE(nav->ScheduledRunCount(), 1);
        QSignalSpy runEnded(nav, &TePPCProjectNav::ScheduledRunEnded);
        {
            DialogRecorder rec;
            // No keeps the window open and leaves the check running.
            rec.answer(QDialog::Rejected);
            QVERIFY(!main.close());
            QCOMPARE(rec.captions(), QStringList{kScheduledCheckCaption});
            QVERIFY(rec.texts().value(0).contains(QStringLiteral("\"Night &quot;&lt;b&gt;&quot;\"")));
            QCOMPARE(nav->ScheduledRunCount(), 1);
            rec.answer(QDialog::Accepted);
            // Even after Yes this close() returns false, because the window waits for the check to
            // stop and then closes by itself. The test therefore waits for the end of the run
            // first and for the window to disappear after it.
            QVERIFY(!main.close());
            QVERIFY(arrived(runEnded));
            QV_TRY_VERIFY(!main.isVisible());
        }
        QVERIFY(main.CloseRequested);
        QCOMPARE(nav->ScheduledRunCount(), 0);
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs its moc output included below it,
// where the class is already known.
QV_UI_TEST_MAIN_1366(TestPPCProject)
#include "test_ppc_project.moc"
