#include "settings/SettingsIO.h"

#include "settings/ProxyPassword.h"
#include "settings/TfGeneralSettings.h"
#include "settings/TfInternetSettings.h"
#include "util/RegistryHelpers.h"
#include "util/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

bool g_loading = false;

struct LoadingScope
{
    LoadingScope() { g_loading = true; }
    ~LoadingScope() { g_loading = false; }
};

// A Boolean that must exist: read it into the box, or write false when missing.
void loadOrCreateBool(QSettings& s, const QString& name, QCheckBox* box)
{
    if (s.contains(name))
        box->setChecked(ReadRegBool(s, name, false));
    else
        s.setValue(name, 0);
}

} // namespace

bool SettingsLoading()
{
    return g_loading;
}

void LoadSettings()
{
    TfGeneralSettings* general = GeneralSettings;
    TfInternetSettings* internet = InternetSettings;
    if (!general || !internet)
        return;
    LoadingScope loading;
    auto s = SettingsStore::open();
    if (s->status() != QSettings::NoError)
        return;

    internet->eUsername->setText(ReadRegString(*s, QStringLiteral("ProxyUsername"), QString()));
    internet->ePassword->setText(ProxyPassword::Unprotect(ReadRegString(*s, QStringLiteral("ProxyPassword"), QString())));
    internet->eHostName->setText(ReadRegString(*s, QStringLiteral("ProxyAddr"), QString()));
    internet->spPort->setValue(ReadRegInteger(*s, QStringLiteral("ProxyPort"), 3128));

    loadOrCreateBool(*s, QStringLiteral("DefaultBrowserPages"), internet->cbDefaultBrowserPages);
    loadOrCreateBool(*s, QStringLiteral("DefaultBrowserVideos"), internet->cbDefaultBrowserVideos);
    loadOrCreateBool(*s, QStringLiteral("ProxyBasicAuthentication"), internet->cbBasicAuthentication);

    general->spSEDelay->setValue(std::clamp(ReadRegInteger(*s, QStringLiteral("SEDelay"), 1), 1, 60));
    general->cbCheckUpdates->setChecked(ReadRegBool(*s, QStringLiteral("CheckUpdates"), true));

    const QString location = ReadRegString(*s, QStringLiteral("GoogleLoc"), QStringLiteral("United States"));
    const int index = general->cbGoogleLocation->findText(location, Qt::MatchFixedString);
    if (index >= 0) {
        general->cbGoogleLocation->setCurrentIndex(index);
    } else {
        general->cbGoogleLocation->setCurrentText(QStringLiteral("United States"));
        s->setValue(QStringLiteral("GoogleLoc"), QStringLiteral("United States"));
    }
    s->sync();
    internet->aSaveSettings->setEnabled(false);
}

void SaveSettings()
{
    TfGeneralSettings* general = GeneralSettings;
    TfInternetSettings* internet = InternetSettings;
    if (g_loading || !general || !internet)
        return;
    auto s = SettingsStore::open();
    s->setValue(QStringLiteral("CheckUpdates"), general->cbCheckUpdates->isChecked() ? 1 : 0);
    s->setValue(QStringLiteral("GoogleLoc"), general->cbGoogleLocation->currentText());
    s->setValue(QStringLiteral("ProxyUsername"), internet->eUsername->text());
    s->setValue(QStringLiteral("ProxyPassword"), ProxyPassword::Protect(internet->ePassword->text()));
    s->setValue(QStringLiteral("ProxyAddr"), internet->eHostName->text());
    s->setValue(QStringLiteral("ProxyPort"), internet->spPort->value());
    s->setValue(QStringLiteral("DefaultBrowserPages"), internet->cbDefaultBrowserPages->isChecked() ? 1 : 0);
    s->setValue(QStringLiteral("DefaultBrowserVideos"), internet->cbDefaultBrowserVideos->isChecked() ? 1 : 0);
    s->setValue(QStringLiteral("ProxyBasicAuthentication"), internet->cbBasicAuthentication->isChecked() ? 1 : 0);
    s->setValue(QStringLiteral("SEDelay"), general->spSEDelay->value());
    s->sync();
}
