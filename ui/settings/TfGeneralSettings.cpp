#include "settings/TfGeneralSettings.h"

#include "base/FormParts.h"
#include "settings/SettingsIO.h"
#include "update/TdSoftwareUpdate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfGeneralSettings* GeneralSettings = nullptr;

const QStringList& TfGeneralSettings::Locations()
{
    static const QStringList names = {
        QStringLiteral("Australia"), QStringLiteral("Brazil"),       QStringLiteral("Canada"),
        QStringLiteral("China"),     QStringLiteral("France"),       QStringLiteral("Germany"),
        QStringLiteral("India"),     QStringLiteral("Japan"),        QStringLiteral("New Zealand"),
        QStringLiteral("South Africa"), QStringLiteral("Spain"),     QStringLiteral("United Kingdom"),
        QStringLiteral("United States")};
    return names;
}

TfGeneralSettings::TfGeneralSettings(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TfGeneralSettings"));
    aSaveSettings = new QAction(QStringLiteral("Save"), this);
    aCheckupdates = new QAction(QStringLiteral("Check updates"), this);
    connect(aSaveSettings, &QAction::triggered, this, &TfGeneralSettings::aSaveSettingsExecute);
    connect(aCheckupdates, &QAction::triggered, this, &TfGeneralSettings::aCheckupdatesExecute);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    QVBoxLayout* delayLayout = nullptr;
    QGroupBox* delay = FormParts::Group(QStringLiteral("Search engine delay"),
                                        QStringLiteral("For search engines that don't have an API we have a delay "
                                                       "timer in place to be nice to them."),
                                        this, &delayLayout);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(new QLabel(QStringLiteral("Delay in seconds:"), delay));
    spSEDelay = new QSpinBox(delay);
    spSEDelay->setObjectName(QStringLiteral("spSEDelay"));
    spSEDelay->setRange(1, 60);
    spSEDelay->setValue(1);
    spSEDelay->setMinimumWidth(80);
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
    cbGoogleLocation->addItems(Locations());
    cbGoogleLocation->setCurrentIndex(0);
    locationLayout->addWidget(cbGoogleLocation);
    layout->addWidget(gbGoogleLocation);
    gbGoogleLocation->hide();
    layout->addStretch(1);

    connect(spSEDelay, &QSpinBox::valueChanged, this, &TfGeneralSettings::aSaveSettingsExecute);
    connect(cbCheckUpdates, &QCheckBox::clicked, this, &TfGeneralSettings::aSaveSettingsExecute);
    connect(cbGoogleLocation, &QComboBox::currentIndexChanged, this, &TfGeneralSettings::aSaveSettingsExecute);
}

void TfGeneralSettings::aSaveSettingsExecute()
{
    if (GeneralSettings == this)
        SaveSettings();
}

void TfGeneralSettings::aCheckupdatesExecute()
{
    if (SoftwareUpdate)
        SoftwareUpdate->CheckForUpdates(false);
}
