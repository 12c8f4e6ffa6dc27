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

    // Each change stores all values (a failed write is logged and gives
    // false) and emits `changed` when a value differs from before.
    void SetSearchDelay(int seconds);
    void SetCheckUpdates(bool on);
    void SetGoogleLocation(const QString& name);
    void SetProxy(const TProxySettings& proxy);
    void SetDefaultBrowserPages(bool on);
    void SetDefaultBrowserVideos(bool on);
    bool SetAnalysisSwitches(const TAnalysisSwitches& switches);
    // Several values in one store.
    bool Change(const std::function<void(TSettingsValues&)>& edit);

signals:
    void changed();

private:
    TSettingsValues m_values;
};
