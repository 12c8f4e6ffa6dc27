/*
 * Copies the program's settings between the QSettings store and a TSettingsValues, value by value
 * under fixed names. Load works on a copy, replaces what is out of range or unknown, and hands the
 * copy over at the end; Save writes the whole set, syncs, and turns a bad store status into a
 * message. The password passes through ProxyPassword in both directions, so the store receives
 * only its protected form. A new setting needs a line in both functions under the same name.
 */
#include "settings/SettingsIO.h"

#include "net/ProxyPort.h"
#include "settings/ProxyPassword.h"
#include "util/RegistryHelpers.h"
#include "util/SettingsStore.h"

#include <algorithm>

namespace {

// A Boolean that must exist: read it, or write false when missing.
void loadOrCreateBool(QSettings& s, const QString& name, bool& value)
{
    if (s.contains(name))
        value = ReadRegBool(s, name, false);
    else
        s.setValue(name, 0);
}

} // namespace

namespace SettingsIO {

const QStringList& GoogleLocations()
{
    static const QStringList names = {
        QStringLiteral("Australia"),    QStringLiteral("Brazil"),         QStringLiteral("Canada"),
        QStringLiteral("China"),        QStringLiteral("France"),         QStringLiteral("Germany"),
        QStringLiteral("India"),        QStringLiteral("Japan"),          QStringLiteral("New Zealand"),
        QStringLiteral("South Africa"), QStringLiteral("Spain"),          QStringLiteral("United Kingdom"),
        QStringLiteral("United States")};
    return names;
}

bool Load(TSettingsValues& values, QStringList* refused)
{
    auto s = SettingsStore::open();
    if (s->status() != QSettings::NoError)
        return false;
    // Everything is read into this copy, so `values` changes in one assignment at the end.
    TSettingsValues v = values;
    v.Proxy.Username = ReadRegString(*s, QStringLiteral("ProxyUsername"), QString());
    // Unprotect also remembers the password, so loading the settings is enough for Remembered() to
    // return it.
    v.Proxy.Password = ProxyPassword::Unprotect(ReadRegString(*s, QStringLiteral("ProxyPassword"), QString()));
    v.Proxy.Host = ReadRegString(*s, QStringLiteral("ProxyAddr"), QString());
    bool badPort = false;
    // The flag lands in a local first because the caller may pass no `refused` list.
    v.Proxy.Port = ProxyPort::Read(*s, &badPort);
    if (badPort && refused)
        refused->append(QStringLiteral("ProxyPort"));

    loadOrCreateBool(*s, QStringLiteral("DefaultBrowserPages"), v.DefaultBrowserPages);
    loadOrCreateBool(*s, QStringLiteral("DefaultBrowserVideos"), v.DefaultBrowserVideos);
    loadOrCreateBool(*s, QStringLiteral("ProxyBasicAuthentication"), v.Proxy.BasicAuthentication);

    // A missing delay reads as 1, a stored 0 becomes 1 and 90 becomes 60. The store keeps its own
    // number until the next Save.
    v.SEDelay = std::clamp(ReadRegInteger(*s, QStringLiteral("SEDelay"), 1), 1, 60);
    v.CheckUpdates = ReadRegBool(*s, QStringLiteral("CheckUpdates"), true);

    v.Analysis.FetchGoogle = ReadRegBool(*s, QStringLiteral("AS-FetchGoogle"), true);
    v.Analysis.FetchAlexa = ReadRegBool(*s, QStringLiteral("AS-FetchAlexa"), true);
    v.Analysis.AnalyzeWords = ReadRegBool(*s, QStringLiteral("AS-AnalyzeWords"), true);
    v.Analysis.UseIgnoreList = ReadRegBool(*s, QStringLiteral("AS-WordIgnoreList"), true);

    const QString location = ReadRegString(*s, QStringLiteral("GoogleLoc"), QStringLiteral("United States"));
    // The list's own spelling is taken, so "canada" gives "Canada". Only a name that matches
    // nothing is also replaced in the store.
    const auto known = std::find_if(GoogleLocations().begin(), GoogleLocations().end(), [&](const QString& name) {
        return name.compare(location, Qt::CaseInsensitive) == 0;
    });
    if (known != GoogleLocations().end()) {
        v.GoogleLoc = *known;
    } else {
        v.GoogleLoc = QStringLiteral("United States");
        s->setValue(QStringLiteral("GoogleLoc"), v.GoogleLoc);
    }
    s->sync();
    values = v;
    return true;
}

bool Save(const TSettingsValues& v, QString* error)
{
    auto s = SettingsStore::open();
    s->setValue(QStringLiteral("CheckUpdates"), v.CheckUpdates ? 1 : 0);
    s->setValue(QStringLiteral("GoogleLoc"), v.GoogleLoc);
    s->setValue(QStringLiteral("ProxyUsername"), v.Proxy.Username);
    // Protect may put the password into the keychain, and then only the marker "keychain:" goes
    // into the file.
    s->setValue(QStringLiteral("ProxyPassword"), ProxyPassword::Protect(v.Proxy.Password));
    s->setValue(QStringLiteral("ProxyAddr"), v.Proxy.Host);
    s->setValue(QStringLiteral("ProxyPort"), v.Proxy.Port);
    s->setValue(QStringLiteral("DefaultBrowserPages"), v.DefaultBrowserPages ? 1 : 0);
    s->setValue(QStringLiteral("DefaultBrowserVideos"), v.DefaultBrowserVideos ? 1 : 0);
    s->setValue(QStringLiteral("ProxyBasicAuthentication"), v.Proxy.BasicAuthentication ? 1 : 0);
    s->setValue(QStringLiteral("SEDelay"), v.SEDelay);
    s->setValue(QStringLiteral("AS-FetchGoogle"), v.Analysis.FetchGoogle);
    s->setValue(QStringLiteral("AS-FetchAlexa"), v.Analysis.FetchAlexa);
    s->setValue(QStringLiteral("AS-AnalyzeWords"), v.Analysis.AnalyzeWords);
    s->setValue(QStringLiteral("AS-WordIgnoreList"), v.Analysis.UseIgnoreList);
    // sync writes the pending values out and updates the status, so the check has to follow it.
    s->sync();
    if (s->status() == QSettings::NoError)
        return true;
    // Set only on failure: a caller that reuses its string must clear it first, as
    // TAppSettings::Change does.
    if (error)
        *error = s->fileName() + (s->status() == QSettings::AccessError ? QStringLiteral(" cannot be written")
                                                                          : QStringLiteral(" is damaged"));
    return false;
}

} // namespace SettingsIO
