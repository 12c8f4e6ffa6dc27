#pragma once

#include "storage/TdbDataModule.h"

// A project catalogue (table `projects`): opened at creation and brought up
// to date by UpgradeCatalog.
class TdbCatalog : public TdbDataModule
{
public:
    // The default every project of an older catalogue gets as its location.
    static inline const QString DefaultGoogleLoc = QStringLiteral("United States");

    // Opens the catalogue (laid out from its template when missing) and upgrades it.
    void DataModuleCreate();

    // Adds the column `googleloc` when the catalogue lacks it and sets it to
    // "United States" in every row (one transaction).
    void UpgradeCatalog();

protected:
    using TdbDataModule::TdbDataModule;
};
