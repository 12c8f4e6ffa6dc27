#pragma once

#include "storage/TdbCatalog.h"

// The catalogue of search-engine projects, "searchengines.adb", known as the
// database "searchengines". Creating the module opens (and, when missing,
// lays out) the file and upgrades it; raises TDbError when that fails.
class TdbSEProjects : public TdbCatalog
{
public:
    static inline const QString DatabaseName = QStringLiteral("searchengines");

    TdbSEProjects();

    TDbConnection& SEDatabase() { return Connection(); }
};
