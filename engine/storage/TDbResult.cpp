/*
 * Looks a column up in a copied row by scanning its fields in order; the two lookups differ only
 * in how they treat a Null.
 */
#include "storage/TDbResult.h"

#include "storage/TDbError.h"

QVariant FieldByName(const TDbResult& row, const QString& name, const QVariant& unchanged)
{
    for (const TDBRecord& field : row.Fields) {
        if (field.FieldName == name) {
            // The first match decides: a Null here raises even when a later field has the same
            // name and a value.
            if (field.Value.isNull())
                throw TDbError(QStringLiteral("FBN DB Eexception - |") + name
                               + QStringLiteral("|, please submit this bug. Sorry."));
            return field.Value;
        }
    }
    return unchanged;
}

QVariant FieldByNameDef(const TDbResult& row, const QString& name, const QVariant& def)
{
    for (const TDBRecord& field : row.Fields) {
        if (field.FieldName == name && !field.Value.isNull())
            return field.Value;
    }
    return def;
}
