/*
 * Creates the Qt application with its names, then hands control to RunProgram until the session
 * ends.
 */
#include "main/StartUp.h"
#include "util/ProcessMemory.h"

#include <QApplication>

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setOrganizationName(QStringLiteral("Brindlecott"));
    RunProgram(app);
    return 0;
}
