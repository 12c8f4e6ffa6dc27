#pragma once

#include "base/TfBase.h"
#include "update/TDownloadUpdate.h"
#include "update/TUpdateCheck.h"

#include <QPointer>

class IProgramWindow;
class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TAppSettings;

// Checks for a newer version (silently at start-up when allowed, or on
// request), offers the download, shows its progress, verifies the downloaded
// program's signature and starts it, ending this program. The proxy and the
// automatic-check choice come from the program's settings object.
class TdSoftwareUpdate : public TfBase
{
    Q_OBJECT
public:
    // `program`: the main window it hides while downloading and asks before
    // starting the new version (none in tests of the dialog alone).
    TdSoftwareUpdate(TAppSettings& settings, IProgramWindow* program, QWidget* parent = nullptr);
    ~TdSoftwareUpdate() override;

    // A start-up check runs only when the settings allow it, and a failure
    // of it is only logged: the user did not ask for it. A check the user
    // asked for reports every outcome.
    void CheckForUpdates(bool atStartUp);

    // The splash window shown while the program starts (nullptr once it is
    // gone): a start-up check writes its status there (StartUpStatus).
    void SetSplash(QWidget* splash);

    // Where the update is downloaded to, and its signature.
    static QString TargetPath();
    static QString SignaturePath();

    TUpdateCheck* UpdateCheck() const { return m_updateCheck; }
    TDownloadUpdate* Download() const { return m_download; }
    bool ReportNoUpdate() const { return m_reportNoUpdate; }

signals:
    // The splash's status line while the start-up check runs.
    void StartUpStatus(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc closes like "Cancel".
    void reject() override;

private:
    void aDownloadUpdateExecute();
    void aCancelExecute();
    void UpdateCheckTerminate();
    void DownloadTerminate();
    void DownloadProgress(qint64 fileSize, const QString& percent);
    void aDownloadUpdateUpdate();
    void FormClose();
    void HideProgramWindow();
    void Abandon(TBaseUpdater* thread);
    // The update error message with why it happened; the reason is logged too.
    void ShowUpdateError(const QString& reason);
    void StartVerifiedUpdate(const QString& program);
    // Starts the verified program and ends this one.
    void StartProgram(const QString& program);

    TAppSettings& m_settings;
    IProgramWindow* m_program = nullptr;
    QPointer<QWidget> m_splash;
    bool m_atStartUp = false;
    QLabel* lbVersion = nullptr;
    QLabel* lbNewV = nullptr;
    QLabel* lbPercentDone = nullptr;
    QPlainTextEdit* mDetails = nullptr;
    QPushButton* bDownload = nullptr;
    QPushButton* bCancel = nullptr;
    QAction* aDownloadUpdate = nullptr;
    QAction* aCancel = nullptr;
    QPointer<TUpdateCheck> m_updateCheck;
    QPointer<TDownloadUpdate> m_download;
    bool m_reportNoUpdate = false;
};
