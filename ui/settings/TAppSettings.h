#pragma once

#include "settings/SettingsIO.h"

#include <QObject>

#include <functional>

// The program's settings while it runs: the one place every window reads
// them from. The main window creates it, loads it once and hands it to the
// pages it builds; a page that edits a value stores it through here, which
// saves every value at once and tells the others with `changed`.
class TAppSettings : public QObject
{
    Q_OBJECT
public:
    explicit TAppSettings(QObject* parent = nullptr);

    // Reads the store (the first start writes the values that must exist).
    void Load();

    TProxySettings Proxy() const { return m_values.Proxy; }
    QString ProxyUsername() const { return m_values.Proxy.Username; }
    QString ProxyPassword() const { return m_values.Proxy.Password; }
    QString ProxyHost() const { return m_values.Proxy.Host; }
    int ProxyPort() const { return m_values.Proxy.Port; }
    bool ProxyBasicAuthentication() const { return m_values.Proxy.BasicAuthentication; }
    bool DefaultBrowserPages() const { return m_values.DefaultBrowserPages; }
    bool DefaultBrowserVideos() const { return m_values.DefaultBrowserVideos; }
    // Seconds between two searches of an engine without an API, 1..60.
    int SearchDelay() const { return m_values.SEDelay; }
    bool CheckUpdates() const { return m_values.CheckUpdates; }
    QString GoogleLocation() const { return m_values.GoogleLoc; }
    TAnalysisSwitches AnalysisSwitches() const { return m_values.Analysis; }
    const TSettingsValues& Values() const { return m_values; }

    // Each change stores all values and emits `changed` when a value differs
    // from before. A store that fails is logged and gives false, with the
    // reason in SaveError(); the change is still used while the program runs
    // and goes to the file with the next store that succeeds. The window that
    // made the change tells the user (SettingsNotSaved).
    bool SetSearchDelay(int seconds);
    bool SetCheckUpdates(bool on);
    bool SetGoogleLocation(const QString& name);
    bool SetProxy(const TProxySettings& proxy);
    bool SetDefaultBrowserPages(bool on);
    bool SetDefaultBrowserVideos(bool on);
    bool SetAnalysisSwitches(const TAnalysisSwitches& switches);
    // Several values in one store.
    bool Change(const std::function<void(TSettingsValues&)>& edit);
    // Why the last store failed; empty after one that succeeded.
    QString SaveError() const { return m_saveError; }

signals:
    void changed();

private:
    TSettingsValues m_values;
    QString m_saveError;
};
