#pragma once

#include <QString>

// A freedesktop base folder: the variable's value, or `underHome` below the
// home folder when it is unset or empty.
QString XdgBaseFolder(const char* variable, const QString& underHome);
