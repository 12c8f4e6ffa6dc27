#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TWebStuff;

// The "Internet Connection" settings page: connection test, proxy and the
// browser choices. Proxy fields are saved with "Save "; the browser choices
// save at once.
class TfInternetSettings : public QWidget
{
    Q_OBJECT
public:
    explicit TfInternetSettings(QWidget* parent = nullptr);

    // One connection test with `http`, using the proxy typed on the page (saved
    // or not). True when the maker's check page answered "OK"; sets lbStatus.
    bool TestConnection(TWebStuff& http);

    QPushButton* bTestConnection = nullptr;
    QLabel* lbStatus = nullptr;
    QLineEdit* eUsername = nullptr;
    QLineEdit* ePassword = nullptr;
    QLineEdit* eHostName = nullptr;
    QSpinBox* spPort = nullptr;
    QCheckBox* cbBasicAuthentication = nullptr;
    QPushButton* bSave = nullptr;
    QCheckBox* cbDefaultBrowserVideos = nullptr;
    QCheckBox* cbDefaultBrowserPages = nullptr;
    QAction* aSaveSettings = nullptr;
    QAction* aTestConnection = nullptr;

public slots:
    void aSaveSettingsExecute();
    void aTestConnectionExecute();

private:
    void EnableSave();
};

// The main window's Internet Connection page; set when the main window creates it.
extern TfInternetSettings* InternetSettings;
