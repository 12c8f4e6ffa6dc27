// The settings pages and their store, the proxy password, and the internet check.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FixtureServer.h"
#include "base/MakerSite.h"
#include "net/TWebStuff.h"
#include "settings/ProxyPassword.h"
#include "settings/SecretCipher.h"
#include "settings/SettingsIO.h"
#include "settings/TSecretStore.h"
#include "settings/TdInternetConnection.h"
#include "settings/TfGeneralSettings.h"
#include "settings/TfInternetSettings.h"
#include "util/ServiceAddresses.h"
#include "util/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Both pages as the main window holds them.
struct Pages
{
    Pages()
    {
        GeneralSettings = general = new TfGeneralSettings;
        InternetSettings = internet = new TfInternetSettings;
    }
    ~Pages()
    {
        GeneralSettings = nullptr;
        InternetSettings = nullptr;
        delete general;
        delete internet;
    }
    TfGeneralSettings* general;
    TfInternetSettings* internet;
};

void resetSettings(const QVariantMap& values = {})
{
    QFile::remove(SettingsStore::filePath());
    auto s = SettingsStore::open();
    for (auto it = values.begin(); it != values.end(); ++it)
        s->setValue(it.key(), it.value());
    s->sync();
}

QVariant stored(const QString& name)
{
    return SettingsStore::open()->value(name);
}

QByteArray settingsFileBytes()
{
    QFile f(SettingsStore::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A keychain that keeps secrets in memory, or that never answers.
class FakeKeychain : public TSecretStore
{
public:
    explicit FakeKeychain(QMap<QString, QString>* secrets) : m_secrets(secrets) {}
    bool Write(const QString& key, const QString& secret) override
    {
        ++writes;
        if (!m_secrets)
            return false;
        m_secrets->insert(key, secret);
        return true;
    }
    std::optional<QString> Read(const QString& key) override
    {
        if (!m_secrets || !m_secrets->contains(key))
            return std::nullopt;
        return m_secrets->value(key);
    }
    void Remove(const QString& key) override
    {
        if (m_secrets)
            m_secrets->remove(key);
    }
    int writes = 0;

private:
    QMap<QString, QString>* m_secrets;
};

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        ServiceAddresses::clearOverrides();
    }

    void firstStartWithNoSettings()
    {
        resetSettings();
        Pages pages;
        LoadSettings();
        QCOMPARE(stored("DefaultBrowserPages").toInt(), 0);
        QCOMPARE(stored("DefaultBrowserVideos").toInt(), 0);
        QCOMPARE(stored("ProxyBasicAuthentication").toInt(), 0);
        QVERIFY(!stored("SEDelay").isValid()); // loading writes nothing else
        QCOMPARE(pages.general->cbGoogleLocation->currentText(), QStringLiteral("United States"));
        QCOMPARE(pages.general->spSEDelay->value(), 1);
        QVERIFY(pages.general->cbCheckUpdates->isChecked());
        QCOMPARE(pages.internet->spPort->value(), 3128);
        QVERIFY(!pages.internet->aSaveSettings->isEnabled());
    }

    void loadsStoredValues_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("storedLocation");
        QTest::addColumn<bool>("browserPages");
        QTest::newRow("delay 0 shows 1") << QVariantMap{{"SEDelay", 0}} << 1 << "United States" << "" << false;
        QTest::newRow("delay 90 shows 60") << QVariantMap{{"SEDelay", 90}} << 60 << "United States" << "" << false;
        QTest::newRow("delay 5 with browser pages")
            << QVariantMap{{"SEDelay", 5}, {"DefaultBrowserPages", 1}} << 5 << "United States" << "" << true;
        QTest::newRow("location in other letter case")
            << QVariantMap{{"GoogleLoc", "united kingdom"}} << 1 << "United Kingdom" << "united kingdom" << false;
        QTest::newRow("unknown location is replaced")
            << QVariantMap{{"GoogleLoc", "Narnia"}} << 1 << "United States" << "United States" << false;
    }
    void loadsStoredValues()
    {
        QFETCH(QVariantMap, values);
        QFETCH(int, delay);
        QFETCH(QString, location);
        QFETCH(QString, storedLocation);
        QFETCH(bool, browserPages);
        resetSettings(values);
        Pages pages;
        LoadSettings();
        QCOMPARE(pages.general->spSEDelay->value(), delay);
        QCOMPARE(pages.general->cbGoogleLocation->currentText(), location);
        QCOMPARE(pages.internet->cbDefaultBrowserPages->isChecked(), browserPages);
        QCOMPARE(stored("GoogleLoc").toString(), storedLocation);
        if (values.contains("SEDelay"))
            QCOMPARE(stored("SEDelay"), values.value("SEDelay")); // loading never rewrites it
    }

    void everyChangeSavesAllValues()
    {
        resetSettings({{"SEDelay", 5}});
        Pages pages;
        LoadSettings();
        pages.general->spSEDelay->setValue(7);
        const QStringList names{"CheckUpdates", "GoogleLoc", "ProxyUsername", "ProxyPassword", "ProxyAddr",
                                "ProxyPort", "DefaultBrowserPages", "DefaultBrowserVideos",
                                "ProxyBasicAuthentication", "SEDelay"};
        auto s = SettingsStore::open();
        for (const QString& n : names)
            QVERIFY2(s->contains(n), qPrintable(n));
        QCOMPARE(s->value("SEDelay").toInt(), 7);
        QCOMPARE(s->value("CheckUpdates").toInt(), 1);
        QCOMPARE(s->value("GoogleLoc").toString(), QStringLiteral("United States"));

        // Proxy fields wait for "Save ".
        QTest::keyClicks(pages.internet->eHostName, QStringLiteral("proxy.example"));
        QVERIFY(pages.internet->aSaveSettings->isEnabled());
        QCOMPARE(stored("ProxyAddr").toString(), QString());
        pages.internet->bSave->click();
        QCOMPARE(stored("ProxyAddr").toString(), QStringLiteral("proxy.example"));
        QVERIFY(!pages.internet->aSaveSettings->isEnabled());
        // A browser choice saves at once.
        pages.internet->cbDefaultBrowserVideos->click();
        QCOMPARE(stored("DefaultBrowserVideos").toInt(), 1);
    }

    void proxyPasswordNeverStoredInTheClear()
    {
        resetSettings();
        const QString secret = QStringLiteral("pw-Secret-99");
        {
            Pages pages;
            LoadSettings();
            pages.internet->ePassword->setText(secret);
            SaveSettings();
        }
        const QByteArray file = settingsFileBytes();
        QVERIFY(!file.contains(secret.toUtf8()));
        QVERIFY(!file.contains(secret.toUtf8().toBase64()));
        QVERIFY(stored("ProxyPassword").toString().startsWith(QLatin1String("aes256gcm:")));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(SecretCipher::KeyFilePath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);

        ProxyPassword::Remember(QString());
        {
            Pages pages;
            LoadSettings();
            QCOMPARE(pages.internet->ePassword->text(), secret);
            QCOMPARE(ProxyPassword::Remembered(), secret);
        }
        // An altered value opens to nothing, never to something else.
        QString value = stored("ProxyPassword").toString();
        const qsizetype mid = value.size() / 2;
        value[mid] = value[mid] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        resetSettings({{"ProxyPassword", value}});
        Pages pages;
        LoadSettings();
        QCOMPARE(pages.internet->ePassword->text(), QString());
        // A clear-text value left by hand is not taken as a password either.
        QCOMPARE(ProxyPassword::Unprotect(QStringLiteral("hunter2")), QString());
    }

    void proxyPasswordGoesToTheKeychainWhenOneAnswers()
    {
        resetSettings();
        QMap<QString, QString> secrets;
        auto keychain = std::make_unique<FakeKeychain>(&secrets);
        FakeKeychain* working = keychain.get();
        ProxyPassword::SetKeychain(std::move(keychain));
        {
            Pages pages;
            LoadSettings();
            pages.internet->ePassword->setText(QStringLiteral("kc-Secret-1"));
            SaveSettings();
            pages.general->spSEDelay->setValue(9); // saves again: the keychain is not asked again
        }
        QCOMPARE(working->writes, 1);
        QCOMPARE(stored("ProxyPassword").toString(), QStringLiteral("keychain:"));
        QCOMPARE(secrets.value(QStringLiteral("ProxyPassword")), QStringLiteral("kc-Secret-1"));
        QVERIFY(!settingsFileBytes().contains("kc-Secret-1"));
        {
            Pages pages;
            LoadSettings();
            QCOMPARE(pages.internet->ePassword->text(), QStringLiteral("kc-Secret-1"));
        }

        // A keychain that does not answer: the sealed form, and no second try.
        auto silent = std::make_unique<FakeKeychain>(nullptr);
        FakeKeychain* down = silent.get();
        ProxyPassword::SetKeychain(std::move(silent));
        {
            Pages pages;
            LoadSettings(); // "keychain:" cannot be read back now
            QCOMPARE(pages.internet->ePassword->text(), QString());
            pages.internet->ePassword->setText(QStringLiteral("kc-Secret-2"));
            SaveSettings();
            pages.internet->ePassword->setText(QStringLiteral("kc-Secret-3"));
            SaveSettings();
        }
        QCOMPARE(down->writes, 0);
        QVERIFY(stored("ProxyPassword").toString().startsWith(QLatin1String("aes256gcm:")));
        ProxyPassword::SetKeychain(nullptr);
    }

    void internetCheckAnswer_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << "OK" << true;
        QTest::newRow("OK and line break") << "OK\r\n" << true;
        QTest::newRow("OK and blanks") << "  OK  " << true;
        QTest::newRow("lower case") << "ok" << false;
        QTest::newRow("other text") << "OK!" << false;
    }
    void internetCheckAnswer()
    {
        QFETCH(QString, body);
        QFETCH(bool, ok);
        FixtureServer server;
        server.route("/program_interface/internet_check.php", Reply::text(body.toStdString()));
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        resetSettings();
        Pages pages;
        LoadSettings();
        TWebStuff http;
        QCOMPARE(pages.internet->TestConnection(http), ok);
        QCOMPARE(pages.internet->lbStatus->text(), ok ? QStringLiteral("Connection OK") : QStringLiteral("Connection Failed"));
        const auto requests = server.requestsTo("/program_interface/internet_check.php");
        QVERIFY(!requests.empty());
        bool numeric = false;
        const int n = QString::fromStdString(requests[0].query).toInt(&numeric);
        QVERIFY(numeric && n >= 0 && n <= 4999);
    }

    void failedCheckWalksThroughRetryAndSavesTheLog()
    {
        FixtureServer server;
        server.route("/program_interface/internet_check.php", Reply::text("ok"));
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, QStringLiteral("http://www.quorvane.test"));
        resetSettings();
        Pages pages;
        LoadSettings();
        // A proxy typed on the page but not saved: the test goes through it.
        const QString secret = QStringLiteral("pw-Secret-99");
        pages.internet->eUsername->setText(QStringLiteral("bob"));
        pages.internet->ePassword->setText(secret);
        pages.internet->eHostName->setText(QStringLiteral("127.0.0.1"));
        pages.internet->spPort->setValue(server.port());
        pages.internet->cbBasicAuthentication->setChecked(true);

        QTemporaryDir dir;
        const QString logFile = dir.filePath(QStringLiteral("InternetLog.txt"));
        DialogRecorder dialogs;
        bool firstStep = false;
        bool secondStep = false;
        dialogs.answerWith([&](QDialog& d) {
            auto& c = dynamic_cast<TdInternetConnection&>(d);
            firstStep = c.btnRetry->isVisibleTo(&c) && !c.btnSaveLog->isVisibleTo(&c)
                        && c.lbSubHeading->text().startsWith(QLatin1String("Quorvane was unable"));
            return int(TdInternetConnection::rRetry);
        });
        dialogs.answerWith([&](QDialog& d) {
            auto& c = dynamic_cast<TdInternetConnection&>(d);
            secondStep = c.btnSaveLog->isVisibleTo(&c) && !c.btnRetry->isVisibleTo(&c)
                         && c.lbSubHeading->text() == QLatin1String("Quorvane still unable to get a connection.");
            return int(TdInternetConnection::rSaveLog);
        });
        dialogs.chooseFile(logFile);
        dialogs.answer(QDialog::Accepted);
        pages.internet->aTestConnection->trigger();

        QVERIFY(firstStep);
        QVERIFY(secondStep);
        QCOMPARE(dialogs.captions(), (QStringList{"Internet Connection Failed", "Internet Connection Failed",
                                                  "Internet connection log saved"}));
        QCOMPARE(dialogs.shown[2].text, QStringLiteral("The log file has now been saved. Please open your email program "
                                                       "and email support@quorvane.com and attach the saved text file."));
        const auto requests = server.requestsTo("/program_interface/internet_check.php");
        QVERIFY(requests.size() >= 2);
        QVERIFY(requests[0].isAbsoluteForm());
        QVERIFY(requests[0].hasHeader("Proxy-Authorization"));

        QFile saved(logFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray log = saved.readAll();
        QVERIFY(!log.isEmpty());
        QVERIFY(!log.contains(secret.toUtf8()));
        QVERIFY(!log.contains(QByteArray("bob:" + secret.toUtf8()).toBase64()));
        QVERIFY(!settingsFileBytes().contains("127.0.0.1")); // typed, not saved
    }

    void cancellingTheSaveDialogSavesNothing()
    {
        FixtureServer server;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl()); // 404
        resetSettings();
        Pages pages;
        LoadSettings();
        DialogRecorder dialogs;
        dialogs.answer(TdInternetConnection::rRetry);
        dialogs.answer(TdInternetConnection::rSaveLog);
        pages.internet->aTestConnection->trigger();
        QCOMPARE(dialogs.shown.size(), 2); // no message after the cancelled file choice
    }
};

QV_UI_TEST_MAIN(TestSettings)
#include "test_settings.moc"
