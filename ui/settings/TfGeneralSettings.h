#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TAppSettings;
class TeSEProjectNav;

// The "General" settings page: search delay, automatic update check and the
// (hidden) default Google location. It edits the program's settings object;
// every change there saves all settings at once.
class TfGeneralSettings : public QWidget
{
    Q_OBJECT
public:
    explicit TfGeneralSettings(TAppSettings& settings, QWidget* parent = nullptr);

    // The location names of the drop-down, in order.
    static const QStringList& Locations();

signals:
    // "Check updates": the main window runs a manual update check.
    void CheckUpdatesRequested();

private:
    // The search-engine navigator still reads the delay box through the
    // GeneralSettings pointer; it moves to TAppSettings::SearchDelay().
    friend class TeSEProjectNav;

    void ShowSettings();

    TAppSettings& m_settings;
    QSpinBox* spSEDelay = nullptr;
    QPushButton* bCheckUpdates = nullptr;
    QCheckBox* cbCheckUpdates = nullptr;
    QGroupBox* gbGoogleLocation = nullptr;
    QComboBox* cbGoogleLocation = nullptr;
    QAction* aCheckupdates = nullptr;
};

// The main window's General page, kept only for the search-engine navigator's
// delay; new code asks the settings object.
extern TfGeneralSettings* GeneralSettings;
