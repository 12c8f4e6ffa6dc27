#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

// The "General" settings page: search delay, automatic update check and the
// (hidden) default Google location. Every change saves all settings at once.
class TfGeneralSettings : public QWidget
{
    Q_OBJECT
public:
    explicit TfGeneralSettings(QWidget* parent = nullptr);

    // The location names of the drop-down, in order.
    static const QStringList& Locations();

    QSpinBox* spSEDelay = nullptr;
    QPushButton* bCheckUpdates = nullptr;
    QCheckBox* cbCheckUpdates = nullptr;
    QGroupBox* gbGoogleLocation = nullptr;
    QComboBox* cbGoogleLocation = nullptr;
    QAction* aSaveSettings = nullptr;
    QAction* aCheckupdates = nullptr;

public slots:
    void aSaveSettingsExecute();
    void aCheckupdatesExecute();
};

// The main window's General page; set when the main window creates it.
extern TfGeneralSettings* GeneralSettings;
