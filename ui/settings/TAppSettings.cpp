#include "settings/TAppSettings.h"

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
    if (!SettingsIO::Load(m_values))
        qWarning("The settings could not be read; the defaults are used.");
    if (!(before == m_values))
        emit changed();
}

bool TAppSettings::Change(const std::function<void(TSettingsValues&)>& edit)
{
    const TSettingsValues before = m_values;
    edit(m_values);
    m_values.SEDelay = std::clamp(m_values.SEDelay, 1, 60);
    const bool saved = SettingsIO::Save(m_values);
    if (!saved)
        qWarning("The settings could not be saved.");
    if (!(before == m_values))
        emit changed();
    return saved;
}

void TAppSettings::SetSearchDelay(int seconds)
{
    Change([seconds](TSettingsValues& v) { v.SEDelay = seconds; });
}

void TAppSettings::SetCheckUpdates(bool on)
{
    Change([on](TSettingsValues& v) { v.CheckUpdates = on; });
}

void TAppSettings::SetGoogleLocation(const QString& name)
{
    Change([&name](TSettingsValues& v) { v.GoogleLoc = name; });
}

void TAppSettings::SetProxy(const TProxySettings& proxy)
{
    Change([&proxy](TSettingsValues& v) { v.Proxy = proxy; });
}

void TAppSettings::SetDefaultBrowserPages(bool on)
{
    Change([on](TSettingsValues& v) { v.DefaultBrowserPages = on; });
}

void TAppSettings::SetDefaultBrowserVideos(bool on)
{
    Change([on](TSettingsValues& v) { v.DefaultBrowserVideos = on; });
}

bool TAppSettings::SetAnalysisSwitches(const TAnalysisSwitches& switches)
{
    return Change([&switches](TSettingsValues& v) { v.Analysis = switches; });
}
