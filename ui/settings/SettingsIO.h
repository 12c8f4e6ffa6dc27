#pragma once

#include "net/ProxyPort.h"

#include <QString>
#include <QStringList>

// The proxy the program's HTTP clients go through.
struct TProxySettings
{
    QString Username;
    QString Password;
    QString Host;
    int Port = ProxyPort::Default;
    bool BasicAuthentication = false;

    bool operator==(const TProxySettings&) const = default;
};

// The switches of a page analysis. Each is on until the user turns it off:
// a switch never written counts as on.
struct TAnalysisSwitches
{
    bool FetchGoogle = true;
    bool FetchAlexa = true;
    bool AnalyzeWords = true;
    bool UseIgnoreList = true;

    bool operator==(const TAnalysisSwitches&) const = default;
};

// Every value of the program's own settings, as stored.
struct TSettingsValues
{
    TProxySettings Proxy;
    bool DefaultBrowserPages = false;
    bool DefaultBrowserVideos = false;
    int SEDelay = 1;
    bool CheckUpdates = true;
    QString GoogleLoc = QStringLiteral("United States");
    TAnalysisSwitches Analysis;

    bool operator==(const TSettingsValues&) const = default;
};

// Moves the settings between the settings store and memory.
namespace SettingsIO {

// The location names the default Google location may take, in order.
const QStringList& GoogleLocations();

// Reads the store into `values` (missing values keep their defaults, the delay
// is clamped to 1..60, a "ProxyPort" that is no port from 1 to 65535 is
// refused for the default and named in `refused`). Writes only what must
// exist: "DefaultBrowserPages", "DefaultBrowserVideos" and
// "ProxyBasicAuthentication" as false when missing, and "United States" over
// a "GoogleLoc" that names no location. False when the store cannot be
// opened: `values` is then unchanged.
bool Load(TSettingsValues& values, QStringList* refused = nullptr);
// Writes all values at once, the proxy password protected. False when the
// store could not be written, with the reason in `error`.
bool Save(const TSettingsValues& values, QString* error = nullptr);

} // namespace SettingsIO
