#pragma once

#include <QString>

// Looks through the running processes for a program. The process table is
// read from a /proc-like folder so that tests can hand in their own.
class TProcessCheck
{
public:
    TProcessCheck();
    explicit TProcessCheck(QString procRoot);

    // True when a running process's executable file name, or its full path,
    // equals fileName without regard to case; "Name.exe" matches "Name".
    // Processes of other users count too: where their executable link
    // cannot be read, the command line and the process name still can.
    bool IsProcessRunning(const QString& fileName) const;

private:
    QString FProcRoot;
};
