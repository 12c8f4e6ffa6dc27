// Stowmere's window driven offscreen: every dialog is answered in advance,
// the process table and the sibling programs are the test's own.
#include "FolderSnapshot.h"
#include "QtHangGuard.h"
#include "ScriptedDialogs.h"
#include "SettingsSample.h"
#include "TestHome.h"
#include "ZipCraft.h"

#include "core/ArchiveWriter.h"
#include "core/DataBackup.h"
#include "core/SettingsFile.h"
#include "window/PlatformDialogs.h"
#include "window/TfMain.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The texts below are compared whole with what the window hands to its dialogs, so a wording
// changed in the window must be changed here as well.
const QString kNoDataFolder = QStringLiteral("Quorvane directory does not exists. Closing down...");
const QString kBackupDone =
    QStringLiteral("Backup is done. Do you want to open Quorvane? This will close Backup Restore Tool.");
const QString kRestoreWarning =
    QStringLiteral("This will delete you Quorvane files. Make sure to back it up first. In case you want to "
                   "recover it, it is in recycle bin. Do you want to continue?");
const QString kRestoreDone =
    QStringLiteral("Restore is done. Do you want to open Quorvane? This will close Backup Restore Tool.");
const QString kOpenQuorvane =
    QStringLiteral("This will open Quorvane and close Backup Restore Tool. Do you want to continue?");

// The data folder as init() writes it before each test. Only databases/searchengines.adb also
// occurs in kBackedUpData, with other content, so a comparison after a restore notices a file that
// was not overwritten, one that is missing and one left over from before.
const TFolderSnapshot kCurrentData{
    {QStringLiteral("databases/searchengines.adb"), "catalogue of today"},
    {QStringLiteral("databases/se_project3.adb"), "project three"},
    {QStringLiteral("reports/se_main.html"), "<html>today</html>"},
};

// What an older backup holds. The name with an umlaut has to survive the way into the zip, back to
// disk and into the progress text.
const TFolderSnapshot kBackedUpData{
    {QStringLiteral("databases/searchengines.adb"), "catalogue of last week"},
    {QStringLiteral("databases/se_project1.adb"), "project one"},
    {QStringLiteral("pageanalysis/Müller/page.pap"), "analysis"},
};

} // namespace

// Each test queues its answers in FDialogs, makes a window with MakeWindow(), calls FormCreate()
// and then triggers an action, by button or directly. Afterwards it compares what FDialogs
// recorded and what lies on disk. An answer has to be queued before the action that asks for it,
// because the action runs through its dialogs before it returns.
class TestStowmereWindow : public QObject
{
    Q_OBJECT
public:
    explicit TestStowmereWindow(const TTestHome& home) : FHome(home) {}

private slots:
    void init();
    void cleanup();

    void noDataFolderClosesDown();
    void backupSuggestsADatedNameAndShowsEachItem();
    void backupCancelledDoesNothing();
    void backupDoneCanOpenQuorvane();
    void runningQuorvaneRefusesBackupAndRestore();
    void restoreReplacesTheFolderRunsTheUpdaterAndOffersQuorvane();
    void restoreWithoutUpdaterOrQuorvaneInstalled_data();
    void restoreWithoutUpdaterOrQuorvaneInstalled();
    void restoreDeclinedTouchesNothing();
    void hostileArchiveIsRefusedAndSaysWhy();
    void restoreOfAVanishedFolderSaysSo();
    void settingsTravelWithTheData();
    void settingsThatCannotBePutBackAreShownAndTheRestoreGoesOn();
    void openLinkAsksFirst();
    void windowLooksTidy();
    void platformBoxesReadPlainTextAndClosingMeansNo();
    void platformSaveDialogAddsTheZipSuffix();

private:
    QString Scratch(const QString& name) const { return FHome.Scratch() + QLatin1Char('/') + name; }
    // The folder the window is told it runs from. Tests put shell scripts named Quorvane or
    // Mendrel here to stand in for the sibling programs.
    QString ProgramFolder() const { return Scratch(QStringLiteral("bin")); }
    std::unique_ptr<TfMain> MakeWindow(bool quorvaneRunning = false, const QString& settingsFile = {});
    QString BackedUpArchive();
    void CheckIdle(TfMain& window);

    // Held by reference, so the home must outlive the test object.
    const TTestHome& FHome;
    TScriptedDialogs FDialogs;
};

void TestStowmereWindow::init()
{
    // The reset comes first, so that the files and folders made below start from a clean home and
    // are not wiped again.
    FHome.Reset();
    // Drops answers and recorded texts of the previous test; a leftover answer would otherwise be
    // given to the wrong dialog.
    FDialogs = TScriptedDialogs();
    WriteFiles(FHome.DataFolder(), kCurrentData);
    QVERIFY(QDir().mkpath(ProgramFolder()));
    // An empty process table means that no Quorvane is running; MakeWindow(true) adds one.
    QVERIFY(QDir().mkpath(Scratch(QStringLiteral("proc"))));
}

void TestStowmereWindow::cleanup()
{
    // Checked here for every test, so that the tests need not look for unexpected dialogs
    // themselves.
    QCOMPARE(FDialogs.Unexpected, QStringList());
    // Override cursors belong to the whole application. One that an action forgot to take back
    // would stay on for the tests that follow.
    QVERIFY(!QApplication::overrideCursor());
}

// Only builds the window. The tests call FormCreate() themselves, which lets them check its result
// or change the disk before or after it. The fixed date 2010-05-31 makes the suggested backup name
// predictable.
std::unique_ptr<TfMain> TestStowmereWindow::MakeWindow(bool quorvaneRunning, const QString& settingsFile)
{
    const QString proc = Scratch(QStringLiteral("proc"));
    // Imitates Linux's /proc, where a folder named after the process id holds a comm file with the
    // program's name and a newline.
    if (quorvaneRunning)
        WriteFiles(proc, {{QStringLiteral("31337/comm"), "Quorvane\n"}});
    // No PATH: a Quorvane installed on the machine is never found or started.
    TToolEnvironment environment{TProcessCheck(proc), ProgramFolder(), [] { return QDate(2010, 5, 31); },
                                 settingsFile, QStringList()};
    return std::make_unique<TfMain>(FDialogs, environment);
}

// Zips kBackedUpData without going through the window, so the restore tests do not depend on its
// backup action. The folder "last week" is left in place, and restore tests compare the data
// folder with it. Returns an empty string if the archive could not be written.
QString TestStowmereWindow::BackedUpArchive()
{
    const QString source = Scratch(QStringLiteral("last week"));
    WriteFiles(source, kBackedUpData);
    const QString archive = Scratch(QStringLiteral("Quorvane_Backup_2010-05-24.zip"));
    if (!TArchiveWriter().Write(source, archive).Ok())
        return {};
    return archive;
}

// The state the window must return to after an action, whether it succeeded, was declined or
// failed. A failing check returns only from this helper, not from the test that called it, which
// is why the calls are wrapped in QV_CHECKED.
void TestStowmereWindow::CheckIdle(TfMain& window)
{
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblItem"))->text(), QString());
    QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("AbMeter1"))->value(), 0);
    QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("AbMeter2"))->value(), 0);
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("btnBackup"))->isEnabled());
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("btnRestore"))->isEnabled());
}

void TestStowmereWindow::noDataFolderClosesDown()
{
    // The folder has to go before FormCreate(), which looks for it and returns false when it is
    // missing.
    QDir(FHome.DataFolder()).removeRecursively();
    auto window = MakeWindow();
    QVERIFY(!window->FormCreate());
    QCOMPARE(FDialogs.Messages, QStringList{kNoDataFolder});
}

void TestStowmereWindow::backupSuggestsADatedNameAndShowsEachItem()
{
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    // Attached after FormCreate(), so that only texts of the backup itself are collected.
    QSignalSpy shown(window.get(), &TfMain::itemTextChanged);
    const QString archive = Scratch(QStringLiteral("chosen.zip"));
    FDialogs.FileAnswers << archive;
    // Declines to open Quorvane, which keeps the window in use for the idle check at the end.
    FDialogs.ConfirmAnswers << false;

    window->findChild<QPushButton*>(QStringLiteral("btnBackup"))->click();

    QCOMPARE(FDialogs.SaveRequests.size(), 1);
    const TFileDialogOptions request = FDialogs.SaveRequests.first();
    QCOMPARE(request.Title, QStringLiteral("Save Backup File"));
    QCOMPARE(QFileInfo(request.SuggestedPath).fileName(), QStringLiteral("Quorvane_Backup_2010-05-31.zip"));
    QCOMPARE(request.DefaultSuffix, QStringLiteral("zip"));
    QVERIFY(request.Filter.contains(QStringLiteral("Zip Archives (*.zip")));
    QCOMPARE(FDialogs.Confirmations, QStringList{kBackupDone});
    QCOMPARE(FDialogs.Messages, QStringList());

    QStringList items;
    // Empty texts are skipped: they clear the label and name no item.
    for (const QList<QVariant>& signal : shown)
        if (!signal.first().toString().isEmpty())
            items << signal.first().toString();
    QStringList expected;
    for (const QString& name : kCurrentData.keys())
        expected << QStringLiteral("Backing up... ") + name;
    // Items may be reported in whatever order the folder is read, so they are sorted before being
    // compared with the names from keys().
    items.sort();
    QCOMPARE(items, expected);
    // Three files must give exactly three entries. This test writes no settings, so no entry for
    // them is expected either.
    QCOMPARE(ZipEntryNames(archive).size(), kCurrentData.size());
    QV_CHECKED(CheckIdle(*window));
}

void TestStowmereWindow::backupCancelledDoesNothing()
{
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    // An empty file name is how a cancelled file dialog answers.
    FDialogs.FileAnswers << QString();
    window->aBackupExecute();
    QCOMPARE(FDialogs.SaveRequests.size(), 1);
    QCOMPARE(FDialogs.Confirmations, QStringList());
    // init() makes only folders in the scratch folder, so a plain file there could only be an
    // archive written despite the cancel.
    QCOMPARE(QDir(FHome.Scratch()).entryList(QDir::Files), QStringList());
}

void TestStowmereWindow::backupDoneCanOpenQuorvane()
{
    const QString started = Scratch(QStringLiteral("quorvane-started"));
    // Stands in for Quorvane and proves that it was started by leaving a file behind.
    QVERIFY(WriteScript(ProgramFolder() + QStringLiteral("/Quorvane"), "echo yes > '" + QFile::encodeName(started) + "'\n"));
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    window->show();
    FDialogs.FileAnswers << Scratch(QStringLiteral("b.zip"));
    FDialogs.ConfirmAnswers << true;

    window->aBackupExecute();
    // Quorvane runs as a process of its own, so its file may appear only after the action has
    // returned; the check therefore waits.
    QV_TRY_VERIFY(QFileInfo::exists(started));
    QVERIFY(!window->isVisible());
    QCOMPARE(FDialogs.Messages, QStringList());
}

void TestStowmereWindow::runningQuorvaneRefusesBackupAndRestore()
{
    // No answers are queued in this test, because both actions must refuse before they open a file
    // dialog. The snapshot shows that the refused restore left the data alone.
    const TFolderSnapshot before = SnapshotFolder(FHome.DataFolder());
    auto window = MakeWindow(true);
    QVERIFY(window->FormCreate());
    window->aBackupExecute();
    window->aRestoreExecute();
    QCOMPARE(FDialogs.Messages,
             (QStringList{QStringLiteral("Quorvane is running... Please close it first before backing up your files."),
                          QStringLiteral("Quorvane is running... Please close it first before restoring  your files.")}));
    QVERIFY(FDialogs.SaveRequests.isEmpty());
    QVERIFY(FDialogs.OpenRequests.isEmpty());
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), before);
    QCOMPARE(QDir(FHome.Scratch()).entryList(QDir::Files), QStringList());
}

void TestStowmereWindow::restoreReplacesTheFolderRunsTheUpdaterAndOffersQuorvane()
{
    const QString archive = BackedUpArchive();
    QVERIFY(!archive.isEmpty());
    // The updater notes how it was called and what the data folder held then.
    const QString ran = Scratch(QStringLiteral("mendrel-ran"));
    // Writes its own path first and then the listing of the databases folder, so one file shows
    // both which program ran and what it found.
    QVERIFY(WriteScript(ProgramFolder() + QStringLiteral("/Mendrel"),
                "printf '%s\\n' \"$0\" > '" + QFile::encodeName(ran) + "'\nls '"
                    + QFile::encodeName(FHome.DataFolder()) + "/databases' >> '" + QFile::encodeName(ran) + "'\n"));
    const QString started = Scratch(QStringLiteral("quorvane-started"));
    QVERIFY(WriteScript(ProgramFolder() + QStringLiteral("/Quorvane"), "echo yes > '" + QFile::encodeName(started) + "'\n"));

    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    window->show();
    QSignalSpy shown(window.get(), &TfMain::itemTextChanged);
    FDialogs.FileAnswers << archive;
    // The first Yes accepts the warning, the second opens Quorvane.
    FDialogs.ConfirmAnswers << true << true;

    window->findChild<QPushButton*>(QStringLiteral("btnRestore"))->click();

    QCOMPARE(FDialogs.OpenRequests.size(), 1);
    QCOMPARE(FDialogs.OpenRequests.first().Title, QStringLiteral("Select file to Restore"));
    QVERIFY(FDialogs.OpenRequests.first().Filter.contains(QStringLiteral("*.ZIP")));
    QCOMPARE(FDialogs.Confirmations, (QStringList{kRestoreWarning, kRestoreDone}));
    QCOMPARE(FDialogs.Messages, QStringList());
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), SnapshotFolder(Scratch(QStringLiteral("last week"))));
    // The replaced folder must lie whole in the trash. se_project3.adb exists only in the old
    // data, so finding it there shows that the old folder was moved and not the new one.
    QCOMPARE(SnapshotFolder(FHome.TrashFiles() + QStringLiteral("/Quorvanev3")).value(
                 QStringLiteral("databases/se_project3.adb")),
             QByteArray("project three"));

    // The listing holds se_project1.adb but not se_project3.adb, so the updater ran after the
    // folder was replaced. There is no waiting here: the updater must have finished before the
    // click returns. The names are in byte order, as ls sorts them in the C locale: after "se",
    // '_' (95) comes before 'a' (97).
    QCOMPARE(QString::fromUtf8(ReadAll(ran)), ProgramFolder() + QStringLiteral("/Mendrel\nse_project1.adb\nsearchengines.adb\n"));
    QVERIFY(shown.contains({QStringLiteral("Restoring... pageanalysis/Müller/page.pap")}));
    QV_TRY_VERIFY(QFileInfo::exists(started));
    QVERIFY(!window->isVisible());
}

// After a restore the tool offers Quorvane: not installed anywhere it looks,
// it says so; started from the build tree (the tool in backup-tool/), it
// finds Quorvane where the build put it (ui/), as Quorvane finds the tool.
void TestStowmereWindow::restoreWithoutUpdaterOrQuorvaneInstalled_data()
{
    // The column quorvane is a path below the scratch folder, empty when no Quorvane is to be
    // found; messages lists the texts the user must then see.
    QTest::addColumn<QString>("quorvane");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("not installed") << QString()
                                   << QStringList{"Quorvane is not installed. Please try to reinstall Quorvane."};
    // The program folder is bin in the scratch folder, so ui/Quorvane lies in a folder next to it.
    QTest::newRow("in the build tree") << QStringLiteral("ui/Quorvane") << QStringList();
}

void TestStowmereWindow::restoreWithoutUpdaterOrQuorvaneInstalled()
{
    QFETCH(QString, quorvane);
    QFETCH(QStringList, messages);
    const QString archive = BackedUpArchive();
    const QString started = Scratch(QStringLiteral("quorvane-started"));
    if (!quorvane.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(Scratch(quorvane)).absolutePath()));
        QVERIFY(WriteScript(Scratch(quorvane), "echo yes > '" + QFile::encodeName(started) + "'\n"));
    }
    // No Mendrel script is written in either row. The restore must go through without the updater
    // and show no message about it.
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    window->show();
    FDialogs.FileAnswers << archive;
    FDialogs.ConfirmAnswers << true << true;

    window->aRestoreExecute();
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), SnapshotFolder(Scratch(QStringLiteral("last week"))));
    QCOMPARE(FDialogs.Confirmations, (QStringList{kRestoreWarning, kRestoreDone}));
    QCOMPARE(FDialogs.Messages, messages);
    if (!quorvane.isEmpty())
        QV_TRY_VERIFY(QFileInfo::exists(started));
    // Holds for both rows: after a Yes the window closes even when Quorvane could not be found.
    QVERIFY(!window->isVisible());
}

void TestStowmereWindow::restoreDeclinedTouchesNothing()
{
    const QString archive = BackedUpArchive();
    const TFolderSnapshot before = SnapshotFolder(FHome.DataFolder());
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());

    // One queue serves two calls: the first takes the empty name and stops there, the second takes
    // the archive and reaches the warning. That is why a single confirmation answer is enough.
    FDialogs.FileAnswers << QString() << archive;
    FDialogs.ConfirmAnswers << false;
    window->aRestoreExecute(); // file dialog cancelled
    window->aRestoreExecute(); // warning answered No
    QCOMPARE(FDialogs.OpenRequests.size(), 2);
    QCOMPARE(FDialogs.Confirmations, QStringList{kRestoreWarning});
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), before);
    // Not even the trash folder may exist, which shows that nothing was moved away before the user
    // agreed.
    QVERIFY(!QFileInfo::exists(FHome.TrashFiles()));
    QV_CHECKED(CheckIdle(*window));
}

void TestStowmereWindow::hostileArchiveIsRefusedAndSaysWhy()
{
    const QString archive = Scratch(QStringLiteral("hostile.zip"));
    // One ordinary entry and one whose name climbs two folders up. The ordinary one comes first,
    // so unpacking entry by entry straight into the data folder would already have changed it
    // before the second was met.
    QVERIFY(WriteCraftedZip(archive, {{"databases/searchengines.adb", "fine"}, {"../../evil.txt", "boo"}}));
    QVERIFY(WriteScript(ProgramFolder() + QStringLiteral("/Mendrel"), "touch '" + QFile::encodeName(Scratch("mendrel-ran")) + "'\n"));
    const TFolderSnapshot before = SnapshotFolder(FHome.DataFolder());
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    FDialogs.FileAnswers << archive;
    FDialogs.ConfirmAnswers << true;

    window->aRestoreExecute();
    QCOMPARE(FDialogs.Messages.size(), 1);
    // The user must be told which entry was the reason, with its name in quotes.
    QVERIFY2(FDialogs.Messages.first().contains(QStringLiteral("\"../../evil.txt\"")), qPrintable(FDialogs.Messages.first()));
    QVERIFY(FDialogs.Messages.first().endsWith(QStringLiteral("Your Quorvane files were not changed.")));
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), before);
    // Nothing half unpacked may remain beside the data folder.
    QCOMPARE(Neighbours(FHome.DataFolder()), QStringList());
    QVERIFY(!QFileInfo::exists(Scratch(QStringLiteral("mendrel-ran"))));
    QV_CHECKED(CheckIdle(*window));
}

void TestStowmereWindow::restoreOfAVanishedFolderSaysSo()
{
    const QString archive = BackedUpArchive();
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    // Removed only after FormCreate() has found the folder, so the restore must look for it again
    // by itself. It must not create the folder anew either.
    QDir(FHome.DataFolder()).removeRecursively();
    FDialogs.FileAnswers << archive;
    FDialogs.ConfirmAnswers << true;

    window->aRestoreExecute();
    QCOMPARE(FDialogs.Messages, QStringList{QStringLiteral("Quorvane folder does not exists.")});
    QVERIFY(!QFileInfo::exists(FHome.DataFolder()));
    QV_CHECKED(CheckIdle(*window));
}

void TestStowmereWindow::settingsTravelWithTheData()
{
    const QVariantMap backedUp = SampleSettings(QStringLiteral("a"));
    WriteSettings(FHome.SettingsFile(), backedUp);
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    const QString archive = Scratch(QStringLiteral("chosen.zip"));
    FDialogs.FileAnswers << archive;
    FDialogs.ConfirmAnswers << false;
    window->findChild<QPushButton*>(QStringLiteral("btnBackup"))->click();
    // The settings travel as one extra entry in the archive, next to the data files.
    QCOMPARE(ZipEntryNames(archive).count(QString::fromLatin1(kSettingsEntryName)), 1);

    // A week later the schedules and the proxy are different; the restore
    // brings the backed-up ones back, with this machine's own password.
    const QVariantMap changed = SampleSettings(QStringLiteral("b"));
    WriteSettings(FHome.SettingsFile(), changed);
    FDialogs.FileAnswers << archive;
    FDialogs.ConfirmAnswers << true << false;
    window->findChild<QPushButton*>(QStringLiteral("btnRestore"))->click();

    QCOMPARE(FDialogs.Messages, QStringList());
    // FDialogs keeps recording across both actions, so the list starts with the question from the
    // backup.
    QCOMPARE(FDialogs.Confirmations, (QStringList{kBackupDone, kRestoreWarning, kRestoreDone}));
    // The backed-up values come back without their secrets. The two secret values are expected
    // from the changed settings instead, since those are what this machine held when the restore
    // began.
    QVariantMap expected = WithoutSecrets(backedUp);
    expected.insert(QStringLiteral("ProxyPassword"), changed.value(QStringLiteral("ProxyPassword")));
    expected.insert(QStringLiteral("Services/update/publicKey"), changed.value(QStringLiteral("Services/update/publicKey")));
    QCOMPARE(ReadSettings(FHome.SettingsFile()), expected);
    // The data were not touched between backup and restore, so the restored folder must equal the
    // one in the trash. An unpacked settings entry left among the data would show up here as a
    // difference.
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), SnapshotFolder(FHome.TrashFiles() + QStringLiteral("/Quorvanev3")));
    QV_CHECKED(CheckIdle(*window));
}

void TestStowmereWindow::settingsThatCannotBePutBackAreShownAndTheRestoreGoesOn()
{
    // The settings live under the data folder, where the restored data hold
    // a file in place of their folder.
    const QString settingsFile = FHome.DataFolder() + QStringLiteral("/config/Quorvanev3.conf");
    WriteSettings(settingsFile, SampleSettings(QStringLiteral("a")));
    const QString source = Scratch(QStringLiteral("other"));
    // After the restore "config" is a file, so config/Quorvanev3.conf can no longer be created
    // below it.
    WriteFiles(source, {{QStringLiteral("config"), "a file where the settings folder was"}});
    const QString archive = Scratch(QStringLiteral("backup.zip"));
    // Takes the data from one folder and the settings from another, which gives an archive whose
    // settings cannot be written back once its data are in place.
    QVERIFY(BackupDataFolder(source, archive, nullptr, settingsFile).Ok());
    const QString ran = Scratch(QStringLiteral("mendrel-ran"));
    QVERIFY(WriteScript(ProgramFolder() + QStringLiteral("/Mendrel"), "touch '" + QFile::encodeName(ran) + "'\n"));

    auto window = MakeWindow(false, settingsFile);
    QVERIFY(window->FormCreate());
    FDialogs.FileAnswers << archive;
    FDialogs.ConfirmAnswers << true << false;
    window->findChild<QPushButton*>(QStringLiteral("btnRestore"))->click();

    QCOMPARE(FDialogs.Messages.size(), 1);
    const QString message = FDialogs.Messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("Your Quorvane files were restored, but the settings could not be put back.")),
             qPrintable(message));
    QVERIFY2(message.contains(settingsFile), qPrintable(message));
    QCOMPARE(FDialogs.Confirmations, (QStringList{kRestoreWarning, kRestoreDone}));
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), SnapshotFolder(source));
    // Failing to put the settings back must not keep the updater from running.
    QVERIFY(QFileInfo::exists(ran));
    QV_CHECKED(CheckIdle(*window));
}

void TestStowmereWindow::openLinkAsksFirst()
{
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    window->show();
    // The No leaves the window open. The Yes finds no Quorvane in this setup, so it brings the
    // message and still closes the window.
    FDialogs.ConfirmAnswers << false << true;

    window->lblOpenQVClick();
    QVERIFY(window->isVisible());
    QCOMPARE(FDialogs.Messages, QStringList());

    window->lblOpenQVClick();
    QCOMPARE(FDialogs.Confirmations, (QStringList{kOpenQuorvane, kOpenQuorvane}));
    QCOMPARE(FDialogs.Messages, QStringList{QStringLiteral("Quorvane is not installed. Please try to reinstall Quorvane.")});
    QVERIFY(!window->isVisible());
}

void TestStowmereWindow::windowLooksTidy()
{
    auto window = MakeWindow();
    QVERIFY(window->FormCreate());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), HangGuard::LimitMs()));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane Backup Restore Tool"));
    QCOMPARE(window->minimumSize(), window->maximumSize()); // fixed border
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("lblOpenQV"))->cursor().shape() == Qt::PointingHandCursor);

    // Mid-backup look, for the eye: a long item name must not widen the window.
    const QSize size = window->size();
    window->findChild<QProgressBar*>(QStringLiteral("AbMeter1"))->setValue(60);
    window->findChild<QProgressBar*>(QStringLiteral("AbMeter2"))->setValue(35);
    // Called by name through the meta-object system, as a way to show an item without running a
    // backup.
    QMetaObject::invokeMethod(window.get(), "AbZipKitArchiveItemProgress",
                              Q_ARG(QString, QStringLiteral("pageanalysis/a rather long project name/with a page report.html")));
    // Lets pending layout work happen first; otherwise the size would be compared before the long
    // text could have any effect.
    QApplication::processEvents();
    QCOMPARE(window->size(), size);
    QVERIFY(window->grab().save(QStringLiteral(STOWMERE_TEST_OUTPUT "/stowmere-window.png")));
}

// The real boxes, closed by a timer as soon as they are up.
template <typename Box, typename Act>
void WhenModalOpens(Act act)
{
    // Must be called before the dialog is opened, because opening it blocks the caller. The timer
    // fires inside the dialog's own event loop, where act can reach the box. As long as the active
    // modal widget is missing or of another type, the call queues itself again. act is copied into
    // the timer, while locals it refers to stay valid because the caller is still waiting in the
    // dialog.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        if (box)
            act(box);
        else
            WhenModalOpens<Box>(act);
    });
}

void TestStowmereWindow::platformBoxesReadPlainTextAndClosingMeansNo()
{
    TPlatformDialogs dialogs;
    QWidget parent;
    parent.setWindowTitle(QStringLiteral("Quorvane Backup Restore Tool"));
    // Starts as the opposite of the expected value, so the check passes only if the box was really
    // opened and read.
    Qt::TextFormat format = Qt::RichText;
    QString caption;
    WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
        format = box->textFormat();
        caption = box->windowTitle();
        box->close();
    });
    // Text with tags in it must appear as typed. Left to itself, a message box guesses the format
    // and would show this one in bold.
    QVERIFY(!dialogs.Confirm(&parent, QStringLiteral("<b>entry</b> from an archive")));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(caption, parent.windowTitle());

    // The counterpart: only a click on Yes makes Confirm() return true.
    WhenModalOpens<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    QVERIFY(dialogs.Confirm(&parent, kOpenQuorvane));
}

void TestStowmereWindow::platformSaveDialogAddsTheZipSuffix()
{
    TPlatformDialogs dialogs;
    QString title;
    WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        dialog->selectFile(QStringLiteral("typed without suffix"));
        // QFileDialog's accept() is protected, so it is called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const QString chosen = dialogs.SaveFileName(
        nullptr, {QStringLiteral("Save Backup File"), QStringLiteral("Zip Archives (*.zip)"), QStringLiteral("zip"),
                  FHome.Scratch() + QStringLiteral("/Quorvane_Backup_2010-05-31.zip")});
    QCOMPARE(title, QStringLiteral("Save Backup File"));
    // The user typed neither folder nor suffix: the folder comes from the suggested path and
    // ".zip" from the default suffix.
    QCOMPARE(chosen, Scratch(QStringLiteral("typed without suffix.zip")));
}

// Widgets need a QApplication, not just a QCoreApplication. The .moc include must follow because
// the Q_OBJECT class is declared in this .cpp file.
STOWMERE_TEST_MAIN(TestStowmereWindow, QApplication)
#include "tst_StowmereWindow.moc"
