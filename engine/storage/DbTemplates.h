#pragma once

#include <QString>

// The database templates carried inside the program: SQL text that lays a
// fresh file out (tables, indexes, fixed rows). Names do not depend on case:
// "searchengines", "ppcprojects", "qv_help", "se_project", "ppc_project".

// The SQL text of a template; empty when there is none of that name.
QString DbTemplateSql(const QString& name);

// Lays a database out from the template `name` at `filePath`. The file is
// built beside the target and moved into place only while no file of that
// name exists, so an existing file is never overwritten (also when two
// threads race to create it). Returns true when this call created the file;
// false with `error` set otherwise (the file exists, the folder is missing or
// not writable, no such template).
bool ExtractTemplate(const QString& name, const QString& filePath, QString* error = nullptr);

// ExtractTemplate(name, DatabasesFolder() + name + ".adb").
bool ExtractDB(const QString& name, QString* error = nullptr);
