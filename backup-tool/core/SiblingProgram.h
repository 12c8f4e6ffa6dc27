#pragma once

#include <QString>
#include <QStringList>

// The programs of the suite are named "Name.exe" where they are asked for;
// on Linux the executable is "Name".
QString LinuxProgramName(const QString& fileName);

// Full path of a program that stands in the given folder (the tool's own).
QString SiblingProgramPath(const QString& folder, const QString& fileName);

// True when that path is an executable file.
bool SiblingProgramExists(const QString& folder, const QString& fileName);

// Where a program of the suite is, seen from the tool's own folder: first
// as Quorvane finds this tool, beside it (an installed layout, both in bin/)
// and then in the build tree's layout (this tool in backup-tool/, Quorvane
// in ui/); then in the folders of `searchPath` (the PATH). A program that is
// not part of the suite ("Mendrel") is looked for beside the tool only.
// Empty when it is nowhere.
QString FindProgram(const QString& folder, const QString& fileName, const QStringList& searchPath);

// The folders of the PATH, in order.
QStringList SystemSearchPath();

// Starts the program with its own path as its only argument (no shell), in a
// process group of its own, and waits however long it runs. False when it
// could not be started; its exit code does not matter.
bool RunAndWait(const QString& path);

// Starts the program and leaves it running on its own.
bool StartDetached(const QString& path);
