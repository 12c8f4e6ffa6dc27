#pragma once

#include <QString>
#include <QtGlobal>

// Quorvane's settings file as Quorvane itself finds it: $XDG_CONFIG_HOME (or
// ~/.config when unset) + "/Quorvanev3/Quorvanev3.conf". It lives outside the
// data folder, so a backup carries a copy of it as an entry of its own.
QString SettingsFilePath();

// The key that seals the proxy password where no keychain answers: a file
// beside the settings file. It is a secret and never goes into an archive.
QString SettingsKeyFilePath(const QString& settingsFile);

// The stored name of the settings copy. Every data entry is a clean path
// relative to the data folder, and no clean path begins with "./", so no
// file of the data folder can ever take this name.
inline constexpr char kSettingsEntryName[] = "./settings/Quorvanev3.conf";

// A settings file is a few kilobytes; an entry declaring more is refused
// rather than read into memory.
inline constexpr qint64 kMostSettingsBytes = 4 * 1024 * 1024;
