#pragma once

#include "storage/TDBClass.h"
#include "storage/TDbConnection.h"

// The connection to one project's database file, and the gateway over it.
// Every object opens the file under a database name of its own
// (kind + id + "_" + a number unique in the process), so a project object, a
// running task and a dialog can each hold the same project open at once.
// An object is used by one thread at a time.
class TdbProject : public TDBClass
{
public:
    // Opens DatabasesFolder() + kind + id + ".adb" (kind "se_project" or
    // "ppc_project"), laying it out from its template when missing. Id -1
    // opens nothing: Connection() stays closed and Database() empty.
    // Raises TDbError when the file cannot be created or opened.
    TdbProject(bool isSE, int projectId);
    ~TdbProject() override;
    TdbProject(const TdbProject&) = delete;
    TdbProject& operator=(const TdbProject&) = delete;

    TDbConnection& Connection() { return m_connection; }
    int ProjectId() const { return m_projectId; }
    bool IsSE() const { return m_isSE; }

    // "se_project" or "ppc_project".
    static QString Kind(bool isSE);
    // DatabasesFolder() + kind + id + ".adb".
    static QString FileName(bool isSE, int projectId);

private:
    TDbConnection m_connection;
    bool m_isSE;
    int m_projectId;
};
