#pragma once

#include <QSettings>
#include <QString>

// Reads of the program's settings (SettingsStore) with defaults. The caller
// opens the store and enters the group it wants; Name is the value name as the
// program has always written it. A value that is missing, or that holds
// something that is not of the asked kind, gives Default.
int ReadRegInteger(const QSettings& registry, const QString& name, int defaultValue);
bool ReadRegBool(const QSettings& registry, const QString& name, bool defaultValue);
QString ReadRegString(const QSettings& registry, const QString& name, const QString& defaultValue);
