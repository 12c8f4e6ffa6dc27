/*
 * Opens and upgrades the pay-per-click catalogue on construction.
 */
#include "storage/TdbPPCProjects.h"

TdbPPCProjects::TdbPPCProjects() : TdbCatalog(QStringLiteral("ppcprojects"), DatabaseName, QStringLiteral("projects"))
{
    DataModuleCreate();
}
