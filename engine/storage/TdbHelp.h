#pragma once

#include "storage/TdbDataModule.h"

// The help database "qv_help.adb", known as the database "HelpDatabase".
// Its table FirstUse holds one row per first-use topic (shortname, title,
// notes, videourl); videourl is the video page's path on the maker's product
// site, to be joined to that site's address. Creating the module opens (and,
// when missing, lays out) the file; raises TDbError when that fails.
class TdbHelp : public TdbDataModule
{
public:
    static inline const QString DatabaseName = QStringLiteral("HelpDatabase");

    TdbHelp();

    void DataModuleCreate();
};
