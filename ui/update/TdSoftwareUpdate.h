#pragma once

#include "base/TfBase.h"
#include "update/TDownloadUpdate.h"
#include "update/TUpdateCheck.h"

#include <QPointer>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Checks for a newer version (silently at start-up when allowed, or on
// request), offers the download, shows its progress, verifies the downloaded
// program's signature and starts it, ending this program.
class TdSoftwareUpdate : public TfBase
{
    Q_OBJECT
public:
    explicit TdSoftwareUpdate(QWidget* parent = nullptr);
    ~TdSoftwareUpdate() override;

    void CheckForUpdates(bool atStartUp);

    // Where the update is downloaded to, and its signature.
    static QString TargetPath();
    static QString SignaturePath();

    TUpdateCheck* UpdateCheck() const { return m_updateCheck; }
    TDownloadUpdate* Download() const { return m_download; }
    bool ReportNoUpdate() const { return m_reportNoUpdate; }

    QLabel* lbVersion = nullptr;
    QLabel* lbNewV = nullptr;
    QLabel* lbPercentDone = nullptr;
    QPlainTextEdit* mDetails = nullptr;
    QPushButton* bDownload = nullptr;
    QPushButton* bCancel = nullptr;
    QAction* aDownloadUpdate = nullptr;
    QAction* aCancel = nullptr;

public slots:
    void aDownloadUpdateExecute();
    void aCancelExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc closes like "Cancel".
    void reject() override;

private:
    void UpdateCheckTerminate();
    void DownloadTerminate();
    void DownloadProgress(qint64 fileSize, const QString& percent);
    void aDownloadUpdateUpdate();
    void FormClose();
    void Abandon(TBaseUpdater* thread);
    void ShowUpdateError();
    void StartVerifiedUpdate(const QString& program);

    QPointer<TUpdateCheck> m_updateCheck;
    QPointer<TDownloadUpdate> m_download;
    bool m_reportNoUpdate = false;
};

extern TdSoftwareUpdate* SoftwareUpdate;
