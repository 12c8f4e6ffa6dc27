#pragma once

#include "storage/TdbCatalog.h"

// The catalogue of pay-per-click projects, "ppcprojects.adb", known as the
// database "ppcprojects". Creating the module opens (and, when missing, lays
// out) the file and upgrades it; raises TDbError when that fails.
class TdbPPCProjects : public TdbCatalog
{
public:
    static inline const QString DatabaseName = QStringLiteral("ppcprojects");

    TdbPPCProjects();

    TDbConnection& PPCDatabase() { return Connection(); }
};
