#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TAppSettings;
class TWebReply;
class TWebStuff;
struct TProxySettings;

// The "Internet Connection" settings page: connection test, proxy and the
// browser choices. It edits the program's settings object: the proxy typed
// here is stored with "Save ", the browser choices (with the proxy as typed)
// at once.
class TfInternetSettings : public QWidget
{
    Q_OBJECT
public:
    explicit TfInternetSettings(TAppSettings& settings, QWidget* parent = nullptr);

    // One connection test with `http`, using the proxy typed on the page (saved
    // or not). True when the maker's check page answered "OK"; shows the
    // result, and for a failure why.
    bool TestConnection(TWebStuff& http);

private:
    void aSaveSettingsExecute();
    void aTestConnectionExecute();
    // Why a connection test failed, in plain words.
    static QString FailureReason(const TWebReply& reply, bool throughProxy);
    void EnableSave();
    void ShowSettings();
    TProxySettings TypedProxy() const;

    TAppSettings& m_settings;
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
};
