#pragma once

#include <QSettings>
#include <QString>

#include <functional>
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

// Opens the file, lets `read` read it and closes it again, all under one
// process-wide lock: what worker threads read (service addresses, the
// proxy) goes through here, so their reads of the file's cache, which Qt
// shares between threads, take turns in a way every tool can see.
void Read(const std::function<void(const QSettings&)>& read);

} // namespace SettingsStore
