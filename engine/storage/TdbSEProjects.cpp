/*
 * Opens and upgrades the search-engine catalogue on construction.
 */
#include "storage/TdbSEProjects.h"

TdbSEProjects::TdbSEProjects() : TdbCatalog(QStringLiteral("searchengines"), DatabaseName, QStringLiteral("projects"))
{
    DataModuleCreate();
}
