/*
 * Points the process at a temporary home before Qt starts, then, once the application exists, sets
 * up folders, password storage, dialogs and tooltips; the order matters because the environment
 * must be in place before anything looks up its paths.
 */
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "base/CutCellToolTips.h"
#include "base/UiLook.h"
#include "settings/ProxyPassword.h"
#include "settings/TSecretStore.h"
#include "util/UntGlobal.h"

#include <QLocale>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
QTemporaryDir* g_home = nullptr;
}

namespace UiTestEnvironment {

void PrepareProcess()
{
    g_home = new QTemporaryDir();
    // Without a valid folder the paths below would lead outside a temporary directory, so the run
    // stops here.
    if (!g_home->isValid())
        std::abort();
    const QByteArray base = g_home->path().toLocal8Bit();
    setenv("XDG_DATA_HOME", (base + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").constData(), 1);
    setenv("HOME", base.constData(), 1);
    // The final 0 keeps a platform the caller has already set, such as xcb, while the 1 above
    // overwrites.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Number and date texts then don't vary with the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void PrepareApplication()
{
    InitDataFolders();
    InitProgressAppearance();
    // No desktop keychain in tests: the sealed form is used.
    ProxyPassword::SetKeychain(nullptr);
    ProxyPassword::InstallProvider();
    DialogRecorder::InstallDefaults();
    // The grids show what they cut as the program's do.
    CutCellToolTips::Install(*qApp);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        delete g_home;
        g_home = nullptr;
    });
}

} // namespace UiTestEnvironment
