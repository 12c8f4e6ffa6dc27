// Stowmere: backs Quorvane's data folder up into a zip archive and restores it.
#include "window/PlatformDialogs.h"
#include "window/TfMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stowmere"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvane Backup Restore Tool"));

    TPlatformDialogs dialogs;
    TfMain window(dialogs);
    if (!window.FormCreate())
        return 1;
    window.show();
    return app.exec();
}
