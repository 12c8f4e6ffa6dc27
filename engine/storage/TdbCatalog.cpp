/*
 * Opens a catalogue, then adds the column googleloc if it is missing. The column's presence is the
 * only mark that the upgrade was done.
 */
#include "storage/TdbCatalog.h"

#include "storage/TDBClass.h"
#include "storage/TDbTransaction.h"

#include <QStringList>

void TdbCatalog::DataModuleCreate()
{
    OpenDatabase();
    UpgradeCatalog();
}

void TdbCatalog::UpgradeCatalog()
{
    TDBClass db(DatabaseName());
    QStringList columns;
    db.GetColumn(QStringLiteral("SELECT name FROM pragma_table_info('projects')"), QStringLiteral("name"), columns);
    if (columns.contains(QStringLiteral("googleloc"), Qt::CaseInsensitive))
        return;
    // One transaction: a catalogue must never keep the new column without its values.
    TDbTransaction transaction(db);
    // SQLite can roll back ALTER TABLE, so a failing UPDATE takes the new column with it and the
    // next opening tries again.
    db.ExecuteScript({{QStringLiteral("ALTER TABLE projects ADD COLUMN googleloc VARCHAR(40)"), {}},
                      {QStringLiteral("UPDATE projects SET googleloc=:S0"), {DefaultGoogleLoc}}});
    transaction.Commit();
}
