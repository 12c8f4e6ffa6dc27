#pragma once

#include "base/OffThread.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TStatusLabel;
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

    // One connection test with `http` in the background, using the proxy
    // typed on the page (saved or not). `done` gets true when the maker's
    // check page answered "OK"; the page shows the result, and for a failure
    // why, first.
    void TestConnection(const std::shared_ptr<TWebStuff>& http, const std::function<void(bool ok)>& done);

private:
    void aSaveSettingsExecute();
    void aTestConnectionExecute();
    // The failed test's dialog: Retry tests again, its second step offers the log.
    void OfferRetry(const std::shared_ptr<TWebStuff>& http);
    // The failed test's dialog, at `second` step, with the reason of the last failure.
    int AskAfterFailure(bool second);
    void OfferLog(const TWebStuff& http);
    // Why a connection test failed, in plain words.
    static QString FailureReason(const TWebReply& reply, bool throughProxy);
    void EnableSave();
    void ShowSettings();
    TProxySettings TypedProxy() const;

    TAppSettings& m_settings;
    QPushButton* bTestConnection = nullptr;
    TStatusLabel* lbStatus = nullptr;
    // Why the last test failed, for the dialog that follows it.
    QString m_failure;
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
    TOffThread m_test;
};
