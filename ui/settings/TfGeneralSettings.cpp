/*
 * Builds a settings page that keeps no state of its own: the shared settings object is the source
 * and the controls mirror it. A user's edit goes straight to a setter, whose result is handed to
 * SettingsNotSaved::Tell. Whenever the object emits changed, ShowSettings refills the controls
 * with their signals blocked, so the round ends there. The update button only passes a signal on.
 */
#include "settings/TfGeneralSettings.h"

#include "base/FormParts.h"
#include "settings/SettingsNotSaved.h"
#include "settings/TAppSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

const QStringList& TfGeneralSettings::Locations()
{
    return SettingsIO::GoogleLocations();
}

TfGeneralSettings::TfGeneralSettings(TAppSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TfGeneralSettings"));
    aCheckupdates = new QAction(QStringLiteral("Check updates"), this);
    connect(aCheckupdates, &QAction::triggered, this, &TfGeneralSettings::CheckUpdatesRequested);

    QVBoxLayout* layout = FormParts::ScrollingPage(this);

    QVBoxLayout* delayLayout = nullptr;
    QGroupBox* delay = FormParts::Group(QStringLiteral("Search engine delay"),
                                        QStringLiteral("For search engines that don't have an API we have a delay "
                                                       "timer in place to be nice to them."),
                                        this, &delayLayout);
    auto* delayRow = new QHBoxLayout;
    auto* delayLabel = new QLabel(QStringLiteral("&Delay in seconds:"), delay);
    delayRow->addWidget(delayLabel);
    spSEDelay = new QSpinBox(delay);
    spSEDelay->setObjectName(QStringLiteral("spSEDelay"));
    spSEDelay->setRange(1, 60);
    spSEDelay->setValue(1);
    spSEDelay->setMinimumWidth(80);
    // The & in the label makes Alt+D a shortcut, and the buddy is the control that this shortcut
    // focuses.
    delayLabel->setBuddy(spSEDelay);
    delayRow->addWidget(spSEDelay);
    delayRow->addStretch(1);
    delayLayout->addLayout(delayRow);
    layout->addWidget(delay);

    QVBoxLayout* updatesLayout = nullptr;
    QGroupBox* updates = FormParts::Group(QStringLiteral("Check for updates"),
                                          QStringLiteral("Keep up to date with the latest version of Quorvane. Use the "
                                                         "button below to check for a new version, or, set Quorvane to "
                                                         "check for a new version when it starts."),
                                          this, &updatesLayout);
    auto* updatesRow = new QHBoxLayout;
    bCheckUpdates = FormParts::ActionButton(aCheckupdates, QStringLiteral("bCheckUpdates"), updates);
    cbCheckUpdates = new QCheckBox(QStringLiteral("Check for updates automatically"), updates);
    cbCheckUpdates->setObjectName(QStringLiteral("cbCheckUpdates"));
    cbCheckUpdates->setChecked(true);
    updatesRow->addWidget(bCheckUpdates);
    updatesRow->addSpacing(16);
    updatesRow->addWidget(cbCheckUpdates);
    updatesRow->addStretch(1);
    updatesLayout->addLayout(updatesRow);
    layout->addWidget(updates);

    QVBoxLayout* locationLayout = nullptr;
    gbGoogleLocation = FormParts::Group(QStringLiteral("Default Google location"),
                                        QStringLiteral("When doing anything with Google, use what location?"), this,
                                        &locationLayout);
    cbGoogleLocation = new QComboBox(gbGoogleLocation);
    cbGoogleLocation->setObjectName(QStringLiteral("cbGoogleLocation"));
    // The names must be in the box before ShowSettings runs, because it finds the stored location
    // by its text.
    cbGoogleLocation->addItems(Locations());
    cbGoogleLocation->setCurrentIndex(0);
    locationLayout->addWidget(cbGoogleLocation);
    layout->addWidget(gbGoogleLocation);
    // Only the group is hidden: the box inside is still filled, refreshed and connected, so
    // showing the group is enough to make the choice usable.
    gbGoogleLocation->hide();
    layout->addStretch(1);

    // Filling comes before the edit connections and replaces the start values set above, such as
    // the delay of 1.
    ShowSettings();
    connect(&m_settings, &TAppSettings::changed, this, &TfGeneralSettings::ShowSettings);
    // valueChanged also fires while digits are typed, so entering 45 can pass 4 and then 45 to the
    // setter.
    connect(spSEDelay, &QSpinBox::valueChanged, this,
            [this](int seconds) { SettingsNotSaved::Tell(m_settings.SetSearchDelay(seconds), m_settings); });
    connect(cbCheckUpdates, &QCheckBox::clicked, this,
            [this](bool on) { SettingsNotSaved::Tell(m_settings.SetCheckUpdates(on), m_settings); });
    connect(cbGoogleLocation, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { SettingsNotSaved::Tell(m_settings.SetGoogleLocation(name), m_settings); });
}

void TfGeneralSettings::ShowSettings()
{
    // Showing a stored value is no change of it.
    const QSignalBlocker delay(spSEDelay);
    const QSignalBlocker updates(cbCheckUpdates);
    const QSignalBlocker location(cbGoogleLocation);
    // The spin box clamps to 1 to 60: a stored 90 shows as 60, and because signals are blocked the
    // stored number stays 90.
    spSEDelay->setValue(m_settings.SearchDelay());
    cbCheckUpdates->setChecked(m_settings.CheckUpdates());
    // findText gives -1 for a name that is not in the list, and max turns that into 0, the first
    // location; a name at index 3 stays 3. This changes the display only, not the setting.
    cbGoogleLocation->setCurrentIndex(std::max(0, cbGoogleLocation->findText(m_settings.GoogleLocation())));
}
