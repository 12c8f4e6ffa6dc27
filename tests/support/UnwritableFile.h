#pragma once

#include <QString>

// Makes a file unwritable (`on`) or writable again in a way that binds the
// superuser too when the tests run as root: the immutable attribute, where
// the file system and the process's capabilities allow it; file permissions
// otherwise. False when neither holds (the caller then skips).
bool MakeUnwritable(const QString& file, bool on);
