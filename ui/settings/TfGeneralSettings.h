#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TAppSettings;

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
    void ShowSettings();

    TAppSettings& m_settings;
    QSpinBox* spSEDelay = nullptr;
    QPushButton* bCheckUpdates = nullptr;
    QCheckBox* cbCheckUpdates = nullptr;
    QGroupBox* gbGoogleLocation = nullptr;
    QComboBox* cbGoogleLocation = nullptr;
    QAction* aCheckupdates = nullptr;
};
