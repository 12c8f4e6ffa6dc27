#pragma once

#include <QString>

#include <stdexcept>

// Files, processes and the desktop.

// Writes the program's built-in resource ResourceName (a Qt resource path;
// a name without a leading ":" is looked up as ":/" + name) to FileName,
// replacing any file there. True when the file exists afterwards. A missing
// resource or a file that cannot be written throws std::runtime_error.
bool ResourceToFile(const QString& fileName, const QString& resourceName);

// Opens an http/https address in the desktop browser, or one of the program's
// own files or folders (inside the data folder) with the desktop's default
// application. Anything else is refused silently. No result.
void ShellOpen(const QString& target);

// What ShellOpen would hand to the desktop opener: the address or the
// absolute file path, or "" when the target is refused.
QString ShellOpenTarget(const QString& target);

// Starts FileName with Parameters (split like a command line, never through a
// shell) and does not wait for it to end. True when the program started.
bool RunElevated(const QString& fileName, const QString& parameters);

// True when a running process has an executable whose file name or full path
// equals Name, ignoring the case of ASCII letters. "Name.exe" also matches the
// executable "Name".
bool IsExeRunning(const QString& name);
