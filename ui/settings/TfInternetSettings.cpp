/*
 * Runs a settings page with two ways to save and a connection test of at most two attempts per
 * click. Proxy edits only enable the save action, whose enabled state doubles as the mark for
 * unsaved typing, while a browser choice saves the page at once. A test runs through m_test,
 * stores its reason in m_failure, updates the status line and only then calls back. A first
 * failure leads through OfferRetry to a second test with the same TWebStuff, and a second failure
 * leads to OfferLog.
 */
#include "settings/TfInternetSettings.h"

#include "base/DialogSeam.h"
#include "base/FormParts.h"
#include "base/MakerSite.h"
#include "base/MessageDialogs.h"
#include "base/OffThread.h"
#include "base/TStatusLabel.h"
#include "net/ProxyPort.h"
#include "net/TWebStuff.h"
#include "settings/SettingsNotSaved.h"
#include "settings/TAppSettings.h"
#include "settings/TdInternetConnection.h"
#include "util/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// QSaveFile writes to a temporary file and commit() puts it in place, so a failed save leaves an
// existing log as it was. A failed write makes commit() return false, which is why the loop checks
// nothing. An empty list gives an empty file.
bool writeLog(const QString& fileName, const QStringList& lines)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
    return file.commit();
}
} // namespace

TfInternetSettings::TfInternetSettings(TAppSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TfInternetSettings"));
    aSaveSettings = new QAction(QStringLiteral("Save "), this);
    // The disabled state lets the first ShowSettings fill in the proxy; were the action enabled,
    // that call would take the empty fields for unsaved typing and skip them.
    aSaveSettings->setEnabled(false);
    aTestConnection = new QAction(QStringLiteral("Test connection"), this);
    connect(aSaveSettings, &QAction::triggered, this, &TfInternetSettings::aSaveSettingsExecute);
    connect(aTestConnection, &QAction::triggered, this, &TfInternetSettings::aTestConnectionExecute);

    QVBoxLayout* layout = FormParts::ScrollingPage(this);

    QVBoxLayout* connectionLayout = nullptr;
    QGroupBox* connection = FormParts::Group(QStringLiteral("Internet Connection"),
                                             QStringLiteral("This program needs a connection to the internet, if you "
                                                            "have some form of proxy then this can block the software "
                                                            "connection until the settings are enabled."),
                                             this, &connectionLayout);
    auto* testRow = new QHBoxLayout;
    bTestConnection = FormParts::ActionButton(aTestConnection, QStringLiteral("bTestConnection"), connection);
    // One line: a long failure is cut there, whole in its tool tip and in the
    // dialog that follows the failed test.
    lbStatus = new TStatusLabel(QStringLiteral("Currently untested"), connection);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setMinimumWidth(180);
    testRow->addWidget(bTestConnection);
    testRow->addWidget(lbStatus, 1);
    connectionLayout->addLayout(testRow);
    layout->addWidget(connection);

    QVBoxLayout* proxyLayout = nullptr;
    QGroupBox* proxy = FormParts::Group(QStringLiteral("Proxy settings"),
                                        QStringLiteral("Some internet connections require a proxy. This is common in "
                                                       "schools and large businesses. If your connection needs a "
                                                       "proxy, enter the settings below."),
                                        this, &proxyLayout);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    eUsername = new QLineEdit(proxy);
    eUsername->setObjectName(QStringLiteral("eUsername"));
    ePassword = new QLineEdit(proxy);
    ePassword->setObjectName(QStringLiteral("ePassword"));
    ePassword->setEchoMode(QLineEdit::Password);
    eHostName = new QLineEdit(proxy);
    eHostName->setObjectName(QStringLiteral("eHostName"));
    spPort = new QSpinBox(proxy);
    spPort->setObjectName(QStringLiteral("spPort"));
    spPort->setRange(ProxyPort::Lowest, ProxyPort::Highest);
    spPort->setValue(ProxyPort::Default);
    spPort->setMaximumWidth(120);
    cbBasicAuthentication = new QCheckBox(QStringLiteral("Use Basic Authentication"), proxy);
    cbBasicAuthentication->setObjectName(QStringLiteral("cbBasicAuthentication"));
    for (QLineEdit* e : {eUsername, ePassword, eHostName})
        e->setMaximumWidth(320);
    form->addRow(QStringLiteral("&Username:"), eUsername);
    form->addRow(QStringLiteral("Pass&word:"), ePassword);
    form->addRow(QStringLiteral("Proxy &host:"), eHostName);
    form->addRow(QStringLiteral("Proxy &Port:"), spPort);
    form->addRow(QString(), cbBasicAuthentication);
    proxyLayout->addLayout(form);
    auto* saveRow = new QHBoxLayout;
    bSave = FormParts::ActionButton(aSaveSettings, QStringLiteral("bSave"), proxy);
    saveRow->addStretch(1);
    saveRow->addWidget(bSave);
    proxyLayout->addLayout(saveRow);
    layout->addWidget(proxy);

    QVBoxLayout* browserLayout = nullptr;
    QGroupBox* browser = FormParts::Group(QStringLiteral("Browser"), QString(), this, &browserLayout);
    cbDefaultBrowserVideos = new QCheckBox(QStringLiteral("Launch videos in default browser?"), browser);
    cbDefaultBrowserVideos->setObjectName(QStringLiteral("cbDefaultBrowserVideos"));
    cbDefaultBrowserPages = new QCheckBox(QStringLiteral("Launch internal pages in default browser?"), browser);
    cbDefaultBrowserPages->setObjectName(QStringLiteral("cbDefaultBrowserPages"));
    browserLayout->addWidget(cbDefaultBrowserVideos);
    browserLayout->addWidget(cbDefaultBrowserPages);
    layout->addWidget(browser);
    layout->addStretch(1);

    ShowSettings();
    connect(&m_settings, &TAppSettings::changed, this, &TfInternetSettings::ShowSettings);
    // textEdited comes from typing only, so setText in ShowSettings does not enable the action.
    // The port's valueChanged makes no such distinction.
    for (QLineEdit* e : {eUsername, ePassword, eHostName})
        connect(e, &QLineEdit::textEdited, this, &TfInternetSettings::EnableSave);
    connect(spPort, &QSpinBox::valueChanged, this, &TfInternetSettings::EnableSave);
    connect(cbBasicAuthentication, &QCheckBox::clicked, this, &TfInternetSettings::EnableSave);
    connect(cbDefaultBrowserVideos, &QCheckBox::clicked, this, &TfInternetSettings::aSaveSettingsExecute);
    connect(cbDefaultBrowserPages, &QCheckBox::clicked, this, &TfInternetSettings::aSaveSettingsExecute);
}

void TfInternetSettings::EnableSave()
{
    aSaveSettings->setEnabled(true);
}

// The braces fill TProxySettings by position, so this order must match its members; two swapped
// strings would still compile.
TProxySettings TfInternetSettings::TypedProxy() const
{
    return {eUsername->text(), ePassword->text(), eHostName->text(), spPort->value(),
            cbBasicAuthentication->isChecked()};
}

void TfInternetSettings::ShowSettings()
{
    const QSignalBlocker videos(cbDefaultBrowserVideos);
    const QSignalBlocker pages(cbDefaultBrowserPages);
    cbDefaultBrowserVideos->setChecked(m_settings.DefaultBrowserVideos());
    cbDefaultBrowserPages->setChecked(m_settings.DefaultBrowserPages());
    // A proxy being typed is not overwritten; "Save " stores it.
    if (aSaveSettings->isEnabled())
        return;
    const TProxySettings proxy = m_settings.Proxy();
    // Without this blocker setValue could fire valueChanged, EnableSave would mark the freshly
    // loaded proxy as unsaved, and later refreshes would skip it.
    const QSignalBlocker port(spPort);
    const QSignalBlocker basic(cbBasicAuthentication);
    eUsername->setText(proxy.Username);
    ePassword->setText(proxy.Password);
    eHostName->setText(proxy.Host);
    spPort->setValue(proxy.Port);
    cbBasicAuthentication->setChecked(proxy.BasicAuthentication);
}

void TfInternetSettings::aSaveSettingsExecute()
{
    // Every save stores the whole page, the proxy as typed included.
    const TProxySettings proxy = TypedProxy();
    const bool videos = cbDefaultBrowserVideos->isChecked();
    const bool pages = cbDefaultBrowserPages->isChecked();
    // The page is already copied into locals, since a changed signal during the call below may
    // make ShowSettings refill the fields. Disabling the action first lets that refresh include
    // the proxy, and after a success nothing more is needed.
    aSaveSettings->setEnabled(false);
    const bool saved = m_settings.Change([&](TSettingsValues& v) {
        v.Proxy = proxy;
        v.DefaultBrowserVideos = videos;
        v.DefaultBrowserPages = pages;
    });
    // Not written: "Save " stays available to try again.
    if (!SettingsNotSaved::Tell(saved, m_settings))
        aSaveSettings->setEnabled(true);
}

void TfInternetSettings::TestConnection(const std::shared_ptr<TWebStuff>& http,
                                        const std::function<void(bool ok)>& done)
{
    const TProxySettings proxy = TypedProxy();
    http->SetProxy(proxy.Username, proxy.Password, proxy.BasicAuthentication, proxy.Port, proxy.Host);
    http->SetTimeOut(2000);
    // http keeps a pointer into this page's m_test, so it must not make requests once the page is
    // gone.
    http->SetStopFlag(&m_test.CancelFlag());
    // The number varies the query from test to test, for example ending in ?1234, so a cached copy
    // of an earlier answer is unlikely to pass for a live connection.
    const QString url = MakerSite::Url(QStringLiteral("/program_interface/internet_check.php?"))
                        + QString::number(Clock::instance().randomInt(0, 4999));
    // Fixed at the start, so editing the host while the request runs does not alter the reason
    // given for it.
    const bool throughProxy = !proxy.Host.isEmpty();
    // The first lambda holds its own copies of http and url, so both last as long as the request;
    // widgets are touched only in the second.
    m_test.Start([http, url] { return http->Get(url); },
                 [this, throughProxy, done](const TOffThreadResult<TWebReply>& result) {
                     const TWebReply reply = result.Ok() ? result.Value : TWebReply::Failed(result.Failure);
                     // Success needs the exact text: a login page that a network serves in place
                     // of the site may be a good reply, yet it counts as a failure here.
                     const bool ok = reply.Ok() && reply.Body() == QLatin1String("OK");
                     m_failure = ok ? QString() : FailureReason(reply, throughProxy);
                     lbStatus->setText(ok ? QStringLiteral("Connection OK")
                                          : QStringLiteral("Connection Failed: ") + m_failure);
                     lbStatus->setStyleSheet(ok ? QStringLiteral("color: #008000; font-weight: bold;")
                                                : QStringLiteral("color: #FF0000; font-weight: bold;"));
                     // Called last, because the callback may open a dialog that reads m_failure,
                     // and the status line should show the result behind it.
                     done(ok);
                 });
}

// Tells apart an answer with the wrong text, a failure with a reason and one without. A reason of
// "timeout" with a proxy host gives "timeout (through the proxy)", and an empty reason without one
// gives "no answer". The wrong text returns early and gets no proxy note.
QString TfInternetSettings::FailureReason(const TWebReply& reply, bool throughProxy)
{
    if (reply.Ok())
        return QStringLiteral("the check page did not answer OK");
    const QString reason = reply.Failure().isEmpty() ? QStringLiteral("no answer") : reply.Failure();
    // A refusal from the proxy reads like one from the site: say which way it went.
    return throughProxy ? reason + QStringLiteral(" (through the proxy)") : reason;
}

void TfInternetSettings::aTestConnectionExecute()
{
    // The action stays disabled through the whole sequence, dialogs included, so a second click
    // cannot start another test on m_test meanwhile. Each way out has to enable it again.
    aTestConnection->setEnabled(false);
    auto http = std::make_shared<TWebStuff>();
    http->SetLogActivity(true);
    TestConnection(http, [this, http](bool ok) {
        if (ok)
            aTestConnection->setEnabled(true);
        else
            OfferRetry(http);
    });
}

// Returns one of the dialog's Result values. rCancel equals QDialog's Rejected, 0, so callers
// compare only with the button they act on and treat the rest as a refusal.
int TfInternetSettings::AskAfterFailure(bool second)
{
    TdInternetConnection dialog(this);
    dialog.ShowSecondStep(second);
    dialog.ShowReason(m_failure);
    return DialogSeam::Exec(dialog);
}

void TfInternetSettings::OfferRetry(const std::shared_ptr<TWebStuff>& http)
{
    if (AskAfterFailure(false) != TdInternetConnection::rRetry) {
        aTestConnection->setEnabled(true);
        return;
    }
    // The second attempt is the last: its callback offers the log after a failure, and enables the
    // action only once those dialogs have returned.
    TestConnection(http, [this, http](bool ok) {
        if (!ok)
            OfferLog(*http);
        aTestConnection->setEnabled(true);
    });
}

void TfInternetSettings::OfferLog(const TWebStuff& http)
{
    if (AskAfterFailure(true) != TdInternetConnection::rSaveLog)
        return;
    const QString file = DialogSeam::GetSaveFileName(this, QStringLiteral("Save log"),
                                                     QStringLiteral("InternetLog.txt"),
                                                     QStringLiteral("Text Files (*.txt);;All Files (*.*)"),
                                                     QStringLiteral("txt"));
    // An empty name means that no file was chosen; it is tested first, so writeLog is not called
    // with it. The message appears only after a completed write.
    if (!file.isEmpty() && writeLog(file, http.Log()))
        ShowInfoMessageCaption(QStringLiteral("Internet connection log saved"),
                               QStringLiteral("The log file has now been saved. Please open your email program and "
                                              "email ")
                                   + MakerSite::SupportEmail() + QStringLiteral(" and attach the saved text file."));
}
