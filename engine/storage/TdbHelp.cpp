/*
 * Binds the shared data module to the help database and opens it.
 */
#include "storage/TdbHelp.h"

TdbHelp::TdbHelp() : TdbDataModule(QStringLiteral("qv_help"), DatabaseName, QStringLiteral("FirstUse"))
{
    DataModuleCreate();
}

void TdbHelp::DataModuleCreate()
{
    OpenDatabase();
}
