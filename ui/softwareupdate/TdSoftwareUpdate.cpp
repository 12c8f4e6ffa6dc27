/*
 * Takes a program update from check to restart with two background threads: m_updateCheck looks
 * for a newer version, and m_download fetches the program and its signature. Each reports through
 * finished to a handler that reads the outcome, clears the pointer and has the thread deleted
 * later. A finished download is verified, then made executable and started, after which this
 * program quits. Closing the dialog abandons both threads and brings back the program window,
 * which is hidden during a download.
 */
#include "softwareupdate/TdSoftwareUpdate.h"

#include "base/AppVersion.h"
#include "base/FormParts.h"
#include "base/IProgramWindow.h"
#include "base/MakerSite.h"
#include "base/MessageDialogs.h"
#include "base/ProgramRunner.h"
#include "settings/TAppSettings.h"
#include "update/TDownloadUpdate.h"
#include "update/TUpdateCheck.h"
#include "softwareupdate/UpdateSignature.h"
#include "util/Clock.h"
#include "util/ProgramLog.h"
#include "util/UntGlobal.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kChecking = QStringLiteral("  Checking for new software updates... ");
constexpr int kSplashStatusMs = 200;
}

TdSoftwareUpdate::TdSoftwareUpdate(TAppSettings& settings, IProgramWindow* program, QWidget* parent)
    : TfBase(parent)
    , m_settings(settings)
    , m_program(program)
{
    FormCreate();
    setObjectName(QStringLiteral("TdSoftwareUpdate"));
    setWindowTitle(QStringLiteral("  Software Update"));
    // setWindowFlags hides a window that is already visible, so the flags belong here, before the
    // first show().
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(460, 330);

    aDownloadUpdate = new QAction(QStringLiteral("Download"), this);
    aCancel = new QAction(QStringLiteral("Cancel"), this);
    connect(aDownloadUpdate, &QAction::triggered, this, &TdSoftwareUpdate::aDownloadUpdateExecute);
    connect(aCancel, &QAction::triggered, this, &TdSoftwareUpdate::aCancelExecute);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    auto* versions = new QGridLayout;
    versions->addWidget(new QLabel(QStringLiteral("Current Version:"), this), 0, 0);
    lbVersion = new QLabel(QStringLiteral("v") + AppVersion::kFull, this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    versions->addWidget(lbVersion, 0, 1);
    versions->addWidget(new QLabel(QStringLiteral("New version: "), this), 1, 0);
    lbNewV = new QLabel(this);
    lbNewV->setObjectName(QStringLiteral("lbNewV"));
    lbNewV->setTextFormat(Qt::PlainText);
    versions->addWidget(lbNewV, 1, 1);
    versions->setColumnStretch(1, 1);
    layout->addLayout(versions);

    auto* progress = new QGroupBox(this);
    auto* progressLayout = new QVBoxLayout(progress);
    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(new QLabel(QStringLiteral("Downloading percent:"), progress));
    lbPercentDone = new QLabel(QStringLiteral("0%"), progress);
    lbPercentDone->setObjectName(QStringLiteral("lbPercentDone"));
    percentRow->addWidget(lbPercentDone);
    percentRow->addStretch(1);
    progressLayout->addLayout(percentRow);
    mDetails = new QPlainTextEdit(progress);
    mDetails->setObjectName(QStringLiteral("mDetails"));
    mDetails->setReadOnly(true);
    mDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    progressLayout->addWidget(mDetails, 1);
    layout->addWidget(progress, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bDownload = FormParts::ActionButton(aDownloadUpdate, QStringLiteral("bDownload"), this);
    bDownload->hide();
    bCancel = FormParts::ActionButton(aCancel, QStringLiteral("bCancel"), this);
    buttons->addWidget(bDownload);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);

    aDownloadUpdate->setEnabled(false);
}

// QObject deletes its children after this class's own members are gone, so a finished() arriving
// then would reach a half-destroyed dialog. Threads dropped through Abandon lost their connections
// earlier, which leaves just the two current ones.
TdSoftwareUpdate::~TdSoftwareUpdate()
{
    // Threads still running are children of this dialog: their destructors
    // stop them and wait, after they have lost their connections here.
    for (QObject* thread : {static_cast<QObject*>(m_updateCheck.data()), static_cast<QObject*>(m_download.data())})
        if (thread)
            thread->disconnect(this);
}

// TempFolder() has to end with a separator, because the name is simply appended. The signature
// path is built from this one, so the two files stay side by side.
QString TdSoftwareUpdate::TargetPath()
{
    return TempFolder() + QStringLiteral("Quorvane");
}

QString TdSoftwareUpdate::SignaturePath()
{
    return TargetPath() + QStringLiteral(".sig");
}

// Derives the action's state from both pointers, so it has to be called after either is set or
// cleared; calling it before the clearing would leave the action disabled.
void TdSoftwareUpdate::aDownloadUpdateUpdate()
{
    aDownloadUpdate->setEnabled(!m_updateCheck && !m_download);
}

void TdSoftwareUpdate::SetSplash(QWidget* splash)
{
    m_splash = splash;
}

void TdSoftwareUpdate::CheckForUpdates(bool atStartUp)
{
    // Set before the early returns: a manual request during a running start-up check starts no
    // second check, but makes the first one report that nothing was found. m_atStartUp is set
    // further down and describes the check that was really started.
    m_reportNoUpdate = !atStartUp;
    if (m_updateCheck || m_download)
        return;
    if (atStartUp && !m_settings.CheckUpdates())
        return;
    m_atStartUp = atStartUp;
    auto* check = new TUpdateCheck(this);
    const TProxySettings proxy = m_settings.Proxy();
    check->SetProxy(proxy.Username, proxy.Password, proxy.BasicAuthentication, proxy.Port, proxy.Host);
    check->CurrentVersion = AppVersion::kFull;
    check->UpdateUrl = MakerSite::Url(QStringLiteral("/program_interface/updatesv3.php"));
    connect(check, &QThread::finished, this, &TdSoftwareUpdate::UpdateCheckTerminate);
    m_updateCheck = check;
    aDownloadUpdateUpdate();
    if (atStartUp && m_splash) {
        // The splash shows that a check runs for a moment before its answer
        // replaces the line; the check waits that long, the window does not.
        emit StartUpStatus(kChecking);
        // With check as the timer's context, deleting the thread object drops the call. The
        // comparison covers the time before that: a dialog closed within the 200 ms has cleared
        // m_updateCheck, and an abandoned check must not start.
        QTimer::singleShot(kSplashStatusMs, check, [this, check] {
            if (m_updateCheck == check)
                check->start();
        });
        return;
    }
    check->start();
}

// A finished() already queued when Abandon disconnects the thread can still be delivered, hence
// the null test. A check that was asked to stop skips the results and is only cleaned up.
void TdSoftwareUpdate::UpdateCheckTerminate()
{
    TUpdateCheck* check = m_updateCheck;
    if (!check)
        return;
    if (!check->IsTerminated()) {
        lbNewV->setText(QStringLiteral("v") + check->NewVersion());
        mDetails->setPlainText(check->Details());
        switch (check->Status()) {
        case usNewUpdate:
            aDownloadUpdate->setEnabled(true);
            // m_updateCheck stays set while the question is open, so a further CheckForUpdates
            // returns without starting another thread.
            if (AskQuestionCaption(QStringLiteral("New update found"),
                                   QStringLiteral("A new update has been found, do you want to download now?"))) {
                show();
                aDownloadUpdateExecute();
                if (m_splash && m_splash->isVisible())
                    m_splash->hide();
                HideProgramWindow();
            }
            break;
        case usNoUpdate:
            if (m_splash)
                emit StartUpStatus(kChecking + QStringLiteral("no new updates found"));
            if (m_reportNoUpdate)
                ShowInfoMessage(QStringLiteral("No new updates were found"));
            break;
        case usError:
            // A first start offline must not greet the user with an error
            // about a check they never asked for.
            if (m_atStartUp) {
                ProgramLog::LogFailure(QStringLiteral("TdSoftwareUpdate"),
                                       QStringLiteral("The start-up update check failed: ") + check->FailureReason());
            } else {
                ShowUpdateError(check->FailureReason());
            }
            break;
        }
    }
    // The local pointer keeps the object reachable after the member is cleared, and deleteLater
    // puts its deletion off until control is back in the event loop.
    m_updateCheck = nullptr;
    check->deleteLater();
    aDownloadUpdateUpdate();
}

void TdSoftwareUpdate::aDownloadUpdateExecute()
{
    if (m_download)
        return;
    const QString target = TargetPath();
    // Both old files go first, so the later signature check cannot pair a new program with a
    // signature left from an earlier download. The second exists() catches a removal that failed,
    // for example because Windows still has the file open.
    for (const QString& path : {target, SignaturePath()}) {
        if (QFile::exists(path))
            QFile::remove(path);
        if (QFile::exists(path)) {
            ShowStopMessageCaption(QStringLiteral("Update Error"),
                                   QStringLiteral("Unable to delete temp file, please restart your computer."));
            return;
        }
    }
    auto* download = new TDownloadUpdate(this);
    download->DownloadUrl = MakerSite::Url(QStringLiteral("/files/Quorvane"));
    download->LocalPath = target;
    download->SignatureUrl = download->DownloadUrl + QStringLiteral(".sig");
    download->SignaturePath = SignaturePath();
    connect(download, &QThread::finished, this, &TdSoftwareUpdate::DownloadTerminate);
    connect(download, &TDownloadUpdate::Downloading, this, &TdSoftwareUpdate::DownloadProgress);
    m_download = download;
    aDownloadUpdateUpdate();
    download->start();
}

// percent arrives as text, so "42" becomes "42%"; the byte count is not used. Both windows are put
// right on each report, and the calls do nothing once this one is visible and the program's is
// hidden.
void TdSoftwareUpdate::DownloadProgress(qint64, const QString& percent)
{
    if (!isVisible())
        show();
    HideProgramWindow();
    lbPercentDone->setText(percent + QLatin1Char('%'));
}

void TdSoftwareUpdate::DownloadTerminate()
{
    TDownloadUpdate* download = m_download;
    if (!download)
        return;
    if (!download->IsTerminated()) {
        if (download->Status() == dsOk) {
            // dsOk only says that the files arrived. The check reads them from disk at the paths
            // given to the thread, and nothing is started unless it succeeds.
            if (UpdateSignature::VerifyWithReleaseKey(download->LocalPath, download->SignaturePath)) {
                StartVerifiedUpdate(download->LocalPath);
            } else {
                // Never run, never left executable.
                QFile::remove(download->LocalPath);
                ShowUpdateError(QStringLiteral("the downloaded program's signature is not valid"));
            }
        } else {
            ShowUpdateError(download->FailureReason());
        }
    }
    lbPercentDone->setText(QStringLiteral("0%"));
    m_download = nullptr;
    download->deleteLater();
    aDownloadUpdateUpdate();
}

// QueryClose takes the start as a callback, which may run after this method has returned. The
// lambda therefore copies the path: the reference points into the download object, which
// DownloadTerminate has deleted soon after. Without a program window there is nothing to ask, and
// the start is immediate.
void TdSoftwareUpdate::StartVerifiedUpdate(const QString& program)
{
    // A running positions or PPC update must finish or be stopped first.
    if (m_program) {
        m_program->QueryClose([this, program] { StartProgram(program); });
        return;
    }
    StartProgram(program);
}

void TdSoftwareUpdate::StartProgram(const QString& program)
{
    // The execute permission is given only here, behind the signature check, and to the owner
    // alone. This program quits only if the new one has started; otherwise it stays open and shows
    // the error.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (ProgramRunner::Start(program)) {
        ProgramRunner::QuitNow();
        return;
    }
    ShowUpdateError(QStringLiteral("the new program could not be started"));
}

void TdSoftwareUpdate::ShowUpdateError(const QString& reason)
{
    ProgramLog::LogFailure(QStringLiteral("TdSoftwareUpdate"), QStringLiteral("The update failed: ") + reason);
    ShowStopMessageCaption(QStringLiteral("Error with the update"),
                           WithReason(QStringLiteral("<b>An error occured while trying to get the update.</b> "
                                                     "<br><br>Please check your connection on the settings page"),
                                      reason));
}

void TdSoftwareUpdate::aCancelExecute()
{
    close();
}

// Escape arrives here. Going through close() makes closeEvent run FormClose, so Escape, Cancel and
// the title bar's button all stop the threads in the same way.
void TdSoftwareUpdate::reject()
{
    close();
}

void TdSoftwareUpdate::closeEvent(QCloseEvent* event)
{
    FormClose();
    // QDialog's own handler would call reject(), which closes again.
    event->accept();
}

void TdSoftwareUpdate::Abandon(TBaseUpdater* thread)
{
    // It loses its handlers here, is asked to stop and frees itself when it
    // ends; the next check or download may start at once.
    thread->disconnect(this);
    thread->Terminate();
    // Connected before isRunning() is tested: in the other order a thread ending between the two
    // steps would never be deleted. If both ways apply, the second deleteLater does no harm.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // One that has ended, or never started (a start-up check still waiting
    // for the splash), sends no finished() any more.
    if (!thread->isRunning())
        thread->deleteLater();
}

// Each pointer is cleared right after Abandon, since the thread then deletes itself; the action
// can be enabled again although an old thread may still be ending. The program window comes back
// unless the program is closing, where showing it would undo that.
void TdSoftwareUpdate::FormClose()
{
    if (m_updateCheck) {
        Abandon(m_updateCheck);
        m_updateCheck = nullptr;
    }
    if (m_download) {
        Abandon(m_download);
        m_download = nullptr;
        lbPercentDone->setText(QStringLiteral("0%"));
    }
    aDownloadUpdateUpdate();
    if (m_program && !m_program->IsClosing())
        m_program->ProgramWindow()->show();
}

void TdSoftwareUpdate::HideProgramWindow()
{
    if (m_program && m_program->ProgramWindow()->isVisible())
        m_program->ProgramWindow()->hide();
}
