#pragma once

#include "core/ProcessCheck.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class TArchiveObserver;
class TDialogs;

// What the window needs from its surroundings; tests hand in their own.
struct TToolEnvironment
{
    TProcessCheck Processes;
    QString ProgramFolder;        // where Quorvane and Mendrel are looked for from; the tool's own folder when empty
    std::function<QDate()> Today; // the current date when empty
    QString SettingsFile;         // Quorvane's settings file, found as Quorvane finds it when empty
    // Where Quorvane is looked for when it is neither beside the tool nor in
    // the build tree's layout; the PATH when not set.
    std::optional<QStringList> SearchPath;
};

// The tool's only window: it shows the two commands and their progress and
// starts the windowless backup and restore, which run off the window thread.
class TfMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfMain(TDialogs& dialogs, TToolEnvironment environment = {}, QWidget* parent = nullptr);

    // Finds the data folder; false (after saying so) when there is none and
    // the tool must end.
    bool FormCreate();

    QString DataFolder() const { return FDataFolder; }

public slots:
    void aBackupExecute();
    void aRestoreExecute();
    void lblOpenQVClick();

signals:
    void itemTextChanged(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void AbZipKitArchiveItemProgress(const QString& entryName);
    void AbUnZipperArchiveItemProgress(const QString& entryName);

private:
    using TItemHandler = void (TfMain::*)(const QString&);

    void BuildControls();
    void SetBusy(bool busy);
    // Runs the job on a thread of its own with the window busy, showing its
    // progress, and returns when it is done.
    void RunOffWindowThread(const std::function<void(TArchiveObserver&)>& job, TItemHandler itemHandler);
    bool RefusedWhileQuorvaneRuns(const QString& message);
    void OfferToOpenQuorvane(const QString& question);
    void OpenQuorvaneAndClose();
    void EndWithMessage(const QString& message);
    bool OpenProgram(const QString& fileName, bool wait);
    void ResetProgress();
    void ShowItemText(const QString& text);

    TDialogs& FDialogs;
    TToolEnvironment FEnvironment;
    QString FDataFolder;
    bool FBusy = false;
    bool FCentred = false;

    QAction* aBackup = nullptr;
    QAction* aRestore = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnRestore = nullptr;
    QLabel* lblOpenQV = nullptr;
    QLabel* lblItem = nullptr;
    QProgressBar* AbMeter1 = nullptr;
    QProgressBar* AbMeter2 = nullptr;
};
