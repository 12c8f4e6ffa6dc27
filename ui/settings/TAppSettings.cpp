/*
 * Holds the settings in memory and keeps the store in step with them. Load fills m_values through
 * SettingsIO; each setter passes a small edit to Change, which applies it, clamps the delay, saves
 * the whole set and emits `changed` if something differs. Memory is updated first and is not
 * rolled back when the save fails.
 */
#include "settings/TAppSettings.h"

#include "util/ProgramLog.h"
#include "util/SettingsStore.h"

#include <QtGlobal>

#include <algorithm>

TAppSettings::TAppSettings(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("TAppSettings"));
}

void TAppSettings::Load()
{
    const TSettingsValues before = m_values;
    QStringList refused;
    // On failure m_values stays as it was, which on a first load means the defaults.
    if (!SettingsIO::Load(m_values, &refused))
        ProgramLog::LogFailure(QStringLiteral("Settings"), SettingsStore::filePath()
                                                               + QStringLiteral(" could not be read; the defaults are used"));
    // Refused as the settings page refuses what it cannot hold: the value in
    // use is the default, which the page shows.
    for (const QString& name : refused)
        ProgramLog::LogFailure(QStringLiteral("Settings"),
                               QStringLiteral("%1 in %2 holds no value the program can use; the default is used")
                                   .arg(name, SettingsStore::filePath()));
    if (!(before == m_values))
        emit changed();
}

bool TAppSettings::Change(const std::function<void(TSettingsValues&)>& edit)
{
    const TSettingsValues before = m_values;
    edit(m_values);
    // Done after the edit so that it covers every caller: SetSearchDelay(90) stores 60.
    m_values.SEDelay = std::clamp(m_values.SEDelay, 1, 60);
    m_saveError.clear();
    const bool saved = SettingsIO::Save(m_values, &m_saveError);
    if (!saved)
        ProgramLog::LogFailure(QStringLiteral("Settings"), QStringLiteral("The settings could not be saved: ") + m_saveError);
    // Emitted after the save, failed or not, so listeners find the new values and this store's
    // SaveError().
    if (!(before == m_values))
        emit changed();
    return saved;
}

bool TAppSettings::SetSearchDelay(int seconds)
{
    return Change([seconds](TSettingsValues& v) { v.SEDelay = seconds; });
}

bool TAppSettings::SetCheckUpdates(bool on)
{
    return Change([on](TSettingsValues& v) { v.CheckUpdates = on; });
}

bool TAppSettings::SetGoogleLocation(const QString& name)
{
    // Capturing by reference works because Change runs the edit before it returns. The name is not
    // checked here; one outside GoogleLocations() is replaced at the next Load.
    return Change([&name](TSettingsValues& v) { v.GoogleLoc = name; });
}

bool TAppSettings::SetProxy(const TProxySettings& proxy)
{
    return Change([&proxy](TSettingsValues& v) { v.Proxy = proxy; });
}

bool TAppSettings::SetDefaultBrowserPages(bool on)
{
    return Change([on](TSettingsValues& v) { v.DefaultBrowserPages = on; });
}

bool TAppSettings::SetDefaultBrowserVideos(bool on)
{
    return Change([on](TSettingsValues& v) { v.DefaultBrowserVideos = on; });
}

bool TAppSettings::SetAnalysisSwitches(const TAnalysisSwitches& switches)
{
    return Change([&switches](TSettingsValues& v) { v.Analysis = switches; });
}
