#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// Where the program's settings live: an INI file
// $XDG_CONFIG_HOME/Quorvanev3/Quorvanev3.conf (the desktop counterpart of the
// per-user registry key). Value names are kept exactly as the program has
// always written them; the "FirstRun" and "Schedule" sub-keys become groups.
namespace SettingsStore {

QString filePath();

// A fresh QSettings on the file. QSettings objects are not shared between
// threads, so every caller opens its own; they all see the same file.
std::unique_ptr<QSettings> open();

} // namespace SettingsStore
