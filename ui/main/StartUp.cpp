/*
 * Sets up the look, the data folders and the crash log, then shows the splash while two checks
 * decide whether to go on: neither helper tool may be running, and this process must claim the
 * single instance. After that the main window is built, its update dialog is linked to the splash,
 * and the event loop runs until the program quits.
 */
#include "main/StartUp.h"

#include "base/CutCellToolTips.h"
#include "base/MessageDialogs.h"
#include "base/UiLook.h"
#include "main/CrashLog.h"
#include "main/TSingleInstance.h"
#include "main/TdSplash.h"
#include "main/TfMain.h"
#include "settings/ProxyPassword.h"
#include "softwareupdate/TdSoftwareUpdate.h"
#include "util/SystemHelpers.h"
#include "util/UntGlobal.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace {
// The splash stays up this long (seven pauses of 150 ms) after the windows exist.
constexpr int kSplashMs = 7 * 150;
} // namespace

int RunProgram(QApplication& app)
{
    UiLook::ApplyApplicationStyle(app);
    CutCellToolTips::Install(app);
    InitDataFolders();
    CrashLog::Install();
    ProxyPassword::InstallProvider();

    auto splash = std::make_unique<TdSplash>();
    splash->show();
    QApplication::processEvents();

    if (IsExeRunning(QStringLiteral("Stowmere.exe")) || IsExeRunning(QStringLiteral("Mendrel.exe"))) {
        ShowInfoMessage(QStringLiteral("Ooops! unable not open Quorvane.<br>Database Updater or Backup Restore tool is "
                                       "running"));
        return 0;
    }

    InitProgressAppearance();
    QApplication::processEvents();

    TSingleInstance instance;
    if (!instance.Claim())
        return 0;

    std::unique_ptr<TfMain> mainWindow;
    try {
        mainWindow = std::make_unique<TfMain>();
        TdSoftwareUpdate* update = mainWindow->UpdateDialog();
        update->SetSplash(splash.get());
        QObject::connect(update, &TdSoftwareUpdate::StartUpStatus, splash.get(), &TdSplash::SetStatus);
        QObject::connect(&instance, &TSingleInstance::RaiseRequested, mainWindow.get(), [w = mainWindow.get()] {
            // A minimized window has to be restored first, since raising alone would leave it
            // minimized.
            if (w->isMinimized())
                w->showNormal();
            w->show();
            w->raise();
            w->activateWindow();
        });
        mainWindow->show();
        splash->raise();
        update->CheckForUpdates(true);
    } catch (const std::exception& e) {
        // If the exception came after the window was made, mainWindow stays set and the event loop
        // still runs with it.
        qCritical("Quorvane could not start: %s", e.what());
    }

    // The splash goes after its pauses whatever happened above; a message
    // that opens meanwhile does not hold it up.
    QTimer::singleShot(kSplashMs, splash.get(), [&splash, &mainWindow] {
        // The locals captured by reference are still alive here, because the event loop runs
        // inside this function.
        if (mainWindow)
            mainWindow->UpdateDialog()->SetSplash(nullptr);
        splash->hide();
    });

    const int code = mainWindow ? app.exec() : 0;
    mainWindow.reset();
    return code == 0 ? 0 : code;
}
