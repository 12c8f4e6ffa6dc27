#pragma once

#include <QString>

// The programs of the suite are named "Name.exe" where they are asked for;
// on Linux the executable is "Name".
QString LinuxProgramName(const QString& fileName);

// Full path of a program that stands in the given folder (the tool's own).
QString SiblingProgramPath(const QString& folder, const QString& fileName);

// True when that path is an executable file.
bool SiblingProgramExists(const QString& folder, const QString& fileName);

// Starts the program with its own path as its only argument (no shell), in a
// process group of its own, and waits however long it runs. False when it
// could not be started; its exit code does not matter.
bool RunAndWait(const QString& path);

// Starts the program and leaves it running on its own.
bool StartDetached(const QString& path);
