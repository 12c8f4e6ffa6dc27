/*
 * Drives the tool's window. A backup or restore first checks that Quorvane is not running, then
 * asks for the archive, does the work on a second thread while a nested event loop keeps the
 * window alive, and finally offers to open Quorvane. FBusy is set during that work and holds off a
 * second task and the closing of the window. FormCreate has to succeed before the handlers are of
 * use, because it finds the data folder they work on.
 */
#include "window/TfMain.h"

#include "core/DataBackup.h"
#include "core/DataFolder.h"
#include "core/DataRestore.h"
#include "core/SettingsFile.h"
#include "core/SiblingProgram.h"
#include "window/Artwork.h"
#include "window/Dialogs.h"
#include "window/ProgressRelay.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

// The ".exe" may stay on: the process check and the program lookup both strip it.
const QString kQuorvane = QStringLiteral("Quorvane.exe");
const QString kMendrel = QStringLiteral("Mendrel.exe");

const QString kNoDataFolder = QStringLiteral("Quorvane directory does not exists. Closing down...");
const QString kRunningBackup =
    QStringLiteral("Quorvane is running... Please close it first before backing up your files.");
const QString kRunningRestore =
    QStringLiteral("Quorvane is running... Please close it first before restoring  your files.");
const QString kBackupDone =
    QStringLiteral("Backup is done. Do you want to open Quorvane? This will close Backup Restore Tool.");
const QString kRestoreWarning =
    QStringLiteral("This will delete you Quorvane files. Make sure to back it up first. In case you want to "
                   "recover it, it is in recycle bin. Do you want to continue?");
const QString kRestoreDone =
    QStringLiteral("Restore is done. Do you want to open Quorvane? This will close Backup Restore Tool.");
const QString kRecycleFailed = QStringLiteral("Quorvane folder does not exists.");
const QString kOpenQuorvane =
    QStringLiteral("This will open Quorvane and close Backup Restore Tool. Do you want to continue?");
const QString kNotInstalled = QStringLiteral(" is not installed. Please try to reinstall Quorvane.");
const QString kFilesUnchanged = QStringLiteral("Your Quorvane files were not changed.");
const QString kSettingsNotRestored =
    QStringLiteral("Your Quorvane files were restored, but the settings could not be put back.");

// Both spellings are listed because file name filters can be case-sensitive on Linux.
const QString kZipFilter = QStringLiteral("Zip Archives (*.zip *.ZIP)");

QProgressBar* MakeMeter(const QString& name, QWidget* parent)
{
    auto* meter = new QProgressBar(parent);
    meter->setObjectName(name);
    // The relay sends whole percents, so its values go into the meter unscaled.
    meter->setRange(0, 100);
    meter->setTextVisible(true);
    meter->setMinimumWidth(260);
    return meter;
}

// The button copies the action's text and tooltip once, but follows its enabled state from then
// on. Disabling the action is therefore enough to disable the button, which is how SetBusy does
// it.
QPushButton* MakeButton(QAction* action, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(name);
    button->setMinimumSize(120, 34);
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // With the button as context object the connection ends when the button is destroyed, so the
    // lambda never touches a dead one.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

} // namespace

// The window does not own the dialogs object, which has to outlive it; main declares it first for
// that. CustomizeWindowHint limits the title bar to the parts listed, so there is no maximize
// button.
TfMain::TfMain(TDialogs& dialogs, TToolEnvironment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FDialogs(dialogs), FEnvironment(std::move(environment))
{
    // Parts of the environment that the caller left unset get the real values here; the ones
    // supplied are kept.
    if (FEnvironment.ProgramFolder.isEmpty())
        FEnvironment.ProgramFolder = QCoreApplication::applicationDirPath();
    if (!FEnvironment.Today)
        FEnvironment.Today = [] { return QDate::currentDate(); };
    if (FEnvironment.SettingsFile.isEmpty())
        FEnvironment.SettingsFile = SettingsFilePath();
    // This asks whether a list was given, not whether it has entries: an empty list stays, and
    // FindProgram then searches no PATH folders.
    if (!FEnvironment.SearchPath)
        FEnvironment.SearchPath = SystemSearchPath();
    setObjectName(QStringLiteral("TfMain"));
    setWindowTitle(QStringLiteral("Quorvane Backup Restore Tool"));
    setWindowIcon(QIcon(ToolPicture(64, 2.0)));
    BuildControls();
}

void TfMain::BuildControls()
{
    // The actions come before the buttons, since MakeButton reads their text and tooltip. The
    // window is the parent of the controls and deletes them.
    aBackup = new QAction(QStringLiteral("Backup"), this);
    aBackup->setObjectName(QStringLiteral("aBackup"));
    aBackup->setToolTip(QStringLiteral("Save every Quorvane file into one zip archive"));
    connect(aBackup, &QAction::triggered, this, &TfMain::aBackupExecute);
    aRestore = new QAction(QStringLiteral("Restore"), this);
    aRestore->setObjectName(QStringLiteral("aRestore"));
    aRestore->setToolTip(QStringLiteral("Replace the Quorvane files with those of a backup archive"));
    connect(aRestore, &QAction::triggered, this, &TfMain::aRestoreExecute);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgLeft"));
    picture->setPixmap(ToolPicture(72, devicePixelRatioF()));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* heading = new QLabel(QStringLiteral("Quorvane - Backup and Restore Tool"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont headingFont = heading->font();
    // Scaled from the user's own font: 10 points become 14.5.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.45);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    auto* hint = new QLabel(QStringLiteral("Click the button below to perform the task you want to do."), this);
    hint->setObjectName(QStringLiteral("lblHint"));

    // The href only makes the text a link; the handler does not look at its value.
    lblOpenQV = new QLabel(QStringLiteral("<a href=\"open\">Click here to open Quorvane</a>"), this);
    lblOpenQV->setObjectName(QStringLiteral("lblOpenQV"));
    lblOpenQV->setTextFormat(Qt::RichText);
    lblOpenQV->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblOpenQV->setCursor(Qt::PointingHandCursor);
    connect(lblOpenQV, &QLabel::linkActivated, this, &TfMain::lblOpenQVClick);

    btnBackup = MakeButton(aBackup, QStringLiteral("btnBackup"), this);
    btnRestore = MakeButton(aRestore, QStringLiteral("btnRestore"), this);
    btnBackup->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(btnBackup);
    buttons->addWidget(btnRestore);
    buttons->addStretch();

    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    text->addWidget(heading);
    text->addWidget(hint);
    text->addWidget(lblOpenQV);
    text->addSpacing(8);
    text->addLayout(buttons);

    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(picture);
    top->addLayout(text, 1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    lblItem = new QLabel(this);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    // A long entry name must not widen the window, whose size follows its layout, so the label's
    // wish for width is ignored. ShowItemText shortens the text to the width it gets.
    lblItem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Entry names come from files and archives, and one that looks like markup has to appear as it
    // is written.
    lblItem->setTextFormat(Qt::PlainText);
    // Reserves a line while the text is empty, so the window keeps its height when an item name
    // appears.
    lblItem->setMinimumHeight(lblItem->fontMetrics().height());

    AbMeter1 = MakeMeter(QStringLiteral("AbMeter1"), this);
    AbMeter2 = MakeMeter(QStringLiteral("AbMeter2"), this);
    auto* meters = new QGridLayout;
    meters->setHorizontalSpacing(12);
    meters->setVerticalSpacing(8);
    meters->addWidget(new QLabel(QStringLiteral("Item Progress:"), this), 0, 0);
    meters->addWidget(AbMeter1, 0, 1);
    meters->addWidget(new QLabel(QStringLiteral("Archive Progress:"), this), 1, 0);
    meters->addWidget(AbMeter2, 1, 1);
    meters->setColumnStretch(1, 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(22, 20, 22, 20);
    root->setSpacing(12);
    root->addLayout(top);
    root->addWidget(rule);
    root->addWidget(lblItem);
    root->addLayout(meters);
    // The window takes the size its layout asks for, and the user cannot resize it.
    root->setSizeConstraint(QLayout::SetFixedSize);
}

// Has to be called before the window is shown. On false the user has already been told why, and
// main ends the program.
bool TfMain::FormCreate()
{
    FDataFolder = LocateDataFolder();
    if (FDataFolder.isEmpty()) {
        FDialogs.ShowMessage(this, kNoDataFolder);
        return false;
    }
    ResetProgress();
    return true;
}

void TfMain::aBackupExecute()
{
    // FBusy is tested first because the nested loop in RunOffWindowThread goes on delivering
    // events while a task runs.
    if (FBusy || RefusedWhileQuorvaneRuns(kRunningBackup))
        return;
    // Year, month, day order makes the offered names sort by age.
    const QString suggested = QStringLiteral("Quorvane_Backup_")
                              + FEnvironment.Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip");
    const QString archive = FDialogs.SaveFileName(
        this, {QStringLiteral("Save Backup File"), QStringLiteral("Zip Archives (*.zip)"), QStringLiteral("zip"),
               QDir::home().filePath(suggested)});
    if (archive.isEmpty())
        return;

    // Written by the worker thread and read here only after RunOffWindowThread has waited for that
    // thread, so it needs no lock.
    TArchiveResult result;
    RunOffWindowThread(
        [&](TArchiveObserver& observer) {
            result = BackupDataFolder(FDataFolder, archive, &observer, FEnvironment.SettingsFile);
        },
        &TfMain::AbZipKitArchiveItemProgress);
    if (result.Ok())
        OfferToOpenQuorvane(kBackupDone);
    else
        EndWithMessage(result.Error);
}

void TfMain::aRestoreExecute()
{
    if (FBusy || RefusedWhileQuorvaneRuns(kRunningRestore))
        return;
    const QString archive = FDialogs.OpenFileName(
        this, {QStringLiteral("Select file to Restore"), kZipFilter, QStringLiteral("zip"), QDir::homePath() + QLatin1Char('/')});
    // The warning appears only after a file has been chosen, and up to this point nothing has been
    // changed.
    if (archive.isEmpty() || !FDialogs.Confirm(this, kRestoreWarning))
        return;

    TRestoreOutcome outcome;
    RunOffWindowThread(
        [&](TArchiveObserver& observer) {
            outcome = RestoreDataFolder(archive, FDataFolder, &observer, FEnvironment.SettingsFile);
        },
        &TfMain::AbUnZipperArchiveItemProgress);
    // rsDone and rsSettingsFailed both leave the restored data in place and go on below the
    // switch; the other three steps end the task here.
    switch (outcome.Step) {
    case TRestoreStep::rsDone:
        break;
    case TRestoreStep::rsRecycleFailed:
        EndWithMessage(kRecycleFailed);
        return;
    case TRestoreStep::rsArchiveRefused:
    case TRestoreStep::rsSwapFailed:
        // The reason from the restore comes first, then the assurance that the data were left as
        // they were.
        EndWithMessage(outcome.Error + QStringLiteral("\n\n") + kFilesUnchanged);
        return;
    case TRestoreStep::rsSettingsFailed:
        // The data are in place, so the restore goes on to the updater.
        FDialogs.ShowMessage(this, kSettingsNotRestored + QStringLiteral("\n\n") + outcome.Error);
        break;
    }

    // The database updater is a separate program that a Linux install may
    // not carry; it runs only where it stands beside the tool.
    if (SiblingProgramExists(FEnvironment.ProgramFolder, kMendrel))
        OpenProgram(kMendrel, true);
    // OpenProgram was told to wait, so the updater has ended before Quorvane is offered. Its
    // result is not used: the offer comes even if the updater did not start.
    OfferToOpenQuorvane(kRestoreDone);
}

void TfMain::lblOpenQVClick()
{
    if (FBusy || !FDialogs.Confirm(this, kOpenQuorvane))
        return;
    OpenQuorvaneAndClose();
}

// Tests and reports in one: true means the user has seen the message and the caller must stop.
bool TfMain::RefusedWhileQuorvaneRuns(const QString& message)
{
    if (!FEnvironment.Processes.IsProcessRunning(kQuorvane))
        return false;
    FDialogs.ShowMessage(this, message);
    return true;
}

void TfMain::OfferToOpenQuorvane(const QString& question)
{
    // The meters stay full while the question is open and are cleared after the answer.
    const bool open = FDialogs.Confirm(this, question);
    ResetProgress();
    if (open)
        OpenQuorvaneAndClose();
}

// The tool closes even when Quorvane could not be found; OpenProgram has shown a message by then.
void TfMain::OpenQuorvaneAndClose()
{
    OpenProgram(kQuorvane, false);
    close();
}

void TfMain::EndWithMessage(const QString& message)
{
    // Cleared before the message, unlike after a success, so that a failure is not shown over
    // half-filled meters.
    ResetProgress();
    FDialogs.ShowMessage(this, message);
}

void TfMain::AbZipKitArchiveItemProgress(const QString& entryName)
{
    ShowItemText(QStringLiteral("Backing up... ") + entryName);
}

void TfMain::AbUnZipperArchiveItemProgress(const QString& entryName)
{
    ShowItemText(QStringLiteral("Restoring... ") + entryName);
}

// Calls must come in pairs, true and then false, because Qt keeps override cursors on a stack and
// each restore takes one off.
void TfMain::SetBusy(bool busy)
{
    FBusy = busy;
    aBackup->setEnabled(!busy);
    aRestore->setEnabled(!busy);
    lblOpenQV->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Runs the job on a new thread and returns when it has ended and its progress has been shown. To
// the caller this is an ordinary blocking call, yet the window still repaints and receives events
// meanwhile. Jobs must not touch widgets; they report through the observer they are given.
void TfMain::RunOffWindowThread(const std::function<void(TArchiveObserver&)>& job, TItemHandler itemHandler)
{
    SetBusy(true);
    // The relay emits from the worker thread while the receivers live in the window's thread, so
    // Qt queues the calls. A new relay for each run also starts with no percentage remembered from
    // the last one.
    TProgressRelay relay;
    connect(&relay, &TProgressRelay::itemStarted, this, itemHandler);
    connect(&relay, &TProgressRelay::itemPercent, AbMeter1, &QProgressBar::setValue);
    connect(&relay, &TProgressRelay::archivePercent, AbMeter2, &QProgressBar::setValue);

    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] { job(relay); }));
    // This call is queued as well and is delivered once the loop runs, so a job that ends before
    // exec() cannot leave the loop waiting forever.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal comes shortly before the thread has really ended, and destroying a
    // QThread that still runs aborts the program.
    worker->wait();
    // Progress still queued belongs to this run; show it before moving on.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Queued calls are posted to their receiver, so each meter needs its own flush besides the
    // window.
    QCoreApplication::sendPostedEvents(AbMeter1, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(AbMeter2, QEvent::MetaCall);
    // Cleared last, so events handled in the loop or by the flushes above still find the window
    // busy.
    SetBusy(false);
}

// Returns whether the program was started. With wait the window is hidden until the program ends;
// otherwise the call returns at once.
bool TfMain::OpenProgram(const QString& fileName, bool wait)
{
    // The search path can be dereferenced because the constructor fills it in when the caller gave
    // none.
    const QString path = FindProgram(FEnvironment.ProgramFolder, fileName, *FEnvironment.SearchPath);
    if (path.isEmpty()) {
        FDialogs.ShowMessage(this, LinuxProgramName(fileName) + kNotInstalled);
        return false;
    }
    if (!wait)
        return StartDetached(path);
    // A window that was not visible before must not appear afterwards.
    const bool wasVisible = isVisible();
    hide();
    const bool started = RunAndWait(path);
    if (wasVisible)
        show();
    return started;
}

void TfMain::ResetProgress()
{
    AbMeter1->setValue(0);
    AbMeter2->setValue(0);
    ShowItemText(QString());
}

void TfMain::ShowItemText(const QString& text)
{
    // Long paths are shortened in the middle so both ends stay readable.
    const int width = lblItem->contentsRect().width();
    // Without a width to fit, the text is set whole. The tooltip and the signal carry the full
    // text in either case.
    lblItem->setText(width > 0 ? lblItem->fontMetrics().elidedText(text, Qt::ElideMiddle, width) : text);
    lblItem->setToolTip(text);
    emit itemTextChanged(text);
}

void TfMain::closeEvent(QCloseEvent* event)
{
    // Leaving halfway would leave a half-written archive or staging folder.
    if (FBusy)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TfMain::paintEvent(QPaintEvent* event)
{
    // The colours come from the palette, so the background follows a light or dark theme.
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, palette().color(QPalette::Base));
    background.setColorAt(1, palette().color(QPalette::Window));
    painter.fillRect(rect(), background);
    QWidget::paintEvent(event);
}

void TfMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is shown again after the updater has run; the flag keeps it where the user has
    // moved it since.
    if (!FCentred && screen()) {
        FCentred = true;
        // Uses the area left free by panels. In 1920 x 1040 at the origin the centre is (959,
        // 519); a 400 x 300 window has its own at (199, 149), so its corner goes to (760, 370).
        move(screen()->availableGeometry().center() - rect().center());
    }
}
