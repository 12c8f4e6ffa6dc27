// The settings pages and their store, the proxy password, and the internet check.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "FixtureServer.h"
#include "UnwritableFile.h"
#include "base/MakerSite.h"
#include "net/TWebStuff.h"
#include "settings/ProxyPassword.h"
#include "settings/SecretCipher.h"
#include "settings/SettingsIO.h"
#include "settings/TAppSettings.h"
#include "settings/TKeychainSecretStore.h"
#include "settings/TSecretStore.h"
#include "settings/TdInternetConnection.h"
#include "settings/TfGeneralSettings.h"
#include "settings/TfInternetSettings.h"
#include "util/ProgramLog.h"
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

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// Both pages as the main window builds them: on one settings object, loaded first.
struct Pages
{
    // The constructor does the loading, so a test has to put its values in the store with
    // resetSettings before it makes a Pages.
    Pages()
    {
        settings.Load();
        general = std::make_unique<TfGeneralSettings>(settings);
        internet = std::make_unique<TfInternetSettings>(settings);
    }
    // Looks on the General page first and on the Internet page only when nothing is found there,
    // so a name used on both would give the General one. A match needs both the object name and
    // the type T. A missing widget ends the whole test program through qFatal, so callers use the
    // result without a null check.
    template <class T>
    T* find(const char* name) const
    {
        T* w = general->findChild<T*>(QLatin1String(name));
        if (!w)
            w = internet->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QSpinBox* spin(const char* name) const { return find<QSpinBox>(name); }
    QCheckBox* box(const char* name) const { return find<QCheckBox>(name); }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    // Types into a field as the user does (replacing its text).
    void type(const char* name, const QString& text) const
    {
        QLineEdit* e = edit(name);
        // Selecting and pressing Backspace empties the field even when the new text is empty,
        // where no typed key would replace the selection. Key events are used because setText does
        // not emit textEdited, so a page listening for the user's edits would miss it.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    // "Save " on the Internet page.
    void save() const { button("bSave")->click(); }

    // Declared before the pages, which are built on it: members are destroyed in reverse order, so
    // both pages are gone before the settings object is.
    TAppSettings settings;
    std::unique_ptr<TfGeneralSettings> general;
    std::unique_ptr<TfInternetSettings> internet;
};

// Starts a test from a known store: the old file is deleted and only the given values are written.
// Without an argument the store is empty, as on a first start.
void resetSettings(const QVariantMap& values = {})
{
    QFile::remove(SettingsStore::filePath());
    auto s = SettingsStore::open();
    for (auto it = values.begin(); it != values.end(); ++it)
        s->setValue(it.key(), it.value());
    // Written out now, because the Pages made next and the tests that look at the raw file read
    // what is on disk.
    s->sync();
}

// Opens the store anew on each call, so it shows what was saved and not what a page holds in
// memory. A missing key gives an invalid QVariant, whose toInt() is 0 and whose toString() is
// empty; only isValid() or contains() tells a missing key from a stored zero or empty text.
QVariant stored(const QString& name)
{
    return SettingsStore::open()->value(name);
}

// The raw file, for checks that a text appears nowhere in it, whatever key it might be under. A
// file that cannot be opened reads as empty, so a check that something is absent holds then too.
QByteArray settingsFileBytes()
{
    QFile f(SettingsStore::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A keychain that keeps secrets in memory, or that never answers.
class FakeKeychain : public TSecretStore
{
public:
    // The map is borrowed and has to outlive this object. A null map chooses the keychain that
    // never answers: Write fails and Read finds nothing.
    explicit FakeKeychain(QMap<QString, QString>* secrets)
        : m_secrets(secrets)
    {
    }
    bool Write(const QString& key, const QString& secret) override
    {
        // Counted before the null test, so a failed attempt counts as well. A count of 0 therefore
        // means that Write was not even tried.
        ++writes;
        if (!m_secrets)
            return false;
        m_secrets->insert(key, secret);
        return true;
    }
    std::optional<QString> Read(const QString& key) override
    {
        // A keychain that is down and a key it does not hold give the same answer. The contains()
        // test is needed because value() would return an empty string for an unknown key, which
        // would look like a stored secret.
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

// Qt Test runs each private slot as a test, in the order declared, and calls a test once per row
// of the function with the same name and "_data". The tests share the settings file, the log file,
// the keychain given to ProxyPassword and the service addresses, so a test that uses the store
// first calls resetSettings, and one that changes shared state must not rely on what an earlier
// test left.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, also when a check failed and left the
    // test early. An override naming a FixtureServer that has since been destroyed thus never
    // reaches the next test.
    void cleanup() { ServiceAddresses::clearOverrides(); }

    void firstStartWithNoSettings()
    {
        resetSettings();
        Pages pages;
        QCOMPARE(stored("DefaultBrowserPages").toInt(), 0);
        QCOMPARE(stored("DefaultBrowserVideos").toInt(), 0);
        QCOMPARE(stored("ProxyBasicAuthentication").toInt(), 0);
        QVERIFY(!stored("SEDelay").isValid()); // loading writes nothing else
        QCOMPARE(pages.find<QComboBox>("cbGoogleLocation")->currentText(), QStringLiteral("United States"));
        QCOMPARE(pages.spin("spSEDelay")->value(), 1);
        QVERIFY(pages.box("cbCheckUpdates")->isChecked());
        QCOMPARE(pages.spin("spPort")->value(), 3128);
        // Nothing on the page has been edited yet; "Save " becomes available with the first change
        // to a proxy field.
        QVERIFY(!pages.button("bSave")->isEnabled());
    }

    // "storedLocation" is what GoogleLoc holds in the store after loading, apart from what the
    // page shows in "location". It is empty in the rows that store no location, since loading does
    // not write the default there.
    void loadsStoredValues_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("storedLocation");
        QTest::addColumn<bool>("browserPages");
        // This row and the next pin both ends of the delay range: 0 is raised to 1 and 90 is
        // lowered to 60, on the page only. The store keeps 0 and 90, which the last check of the
        // test compares.
        QTest::newRow("delay 0 shows 1") << QVariantMap{{"SEDelay", 0}} << 1 << "United States"
                                         << "" << false;
        QTest::newRow("delay 90 shows 60") << QVariantMap{{"SEDelay", 90}} << 60 << "United States"
                                           << "" << false;
        QTest::newRow("delay 5 with browser pages")
            << QVariantMap{{"SEDelay", 5}, {"DefaultBrowserPages", 1}} << 5 << "United States"
            << "" << true;
        // Matching ignores letter case. The page shows the list's own spelling, "United Kingdom",
        // while the store keeps "united kingdom" as it was.
        QTest::newRow("location in other letter case")
            << QVariantMap{{"GoogleLoc", "united kingdom"}} << 1 << "United Kingdom"
            << "united kingdom" << false;
        // Unlike a delay out of range, a location that is not in the list is also replaced in the
        // store.
        QTest::newRow("unknown location is replaced") << QVariantMap{{"GoogleLoc", "Narnia"}} << 1 << "United States"
                                                      << "United States" << false;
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
        QCOMPARE(pages.spin("spSEDelay")->value(), delay);
        QCOMPARE(pages.find<QComboBox>("cbGoogleLocation")->currentText(), location);
        QCOMPARE(pages.box("cbDefaultBrowserPages")->isChecked(), browserPages);
        QCOMPARE(stored("GoogleLoc").toString(), storedLocation);
        if (values.contains("SEDelay"))
            QCOMPARE(stored("SEDelay"), values.value("SEDelay")); // loading never rewrites it
    }

    // Refused as the page refuses a port it cannot hold: the default is
    // used and shown, and the log says which value was refused.
    void aStoredProxyPortOutsideTheRangeIsRefused_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("70000") << QVariant(70000) << 3128;
        QTest::newRow("0") << QVariant(0) << 3128;
        QTest::newRow("negative") << QVariant(-8080) << 3128;
        // QVariant turns "80a" into 0, not 80, so the test's comparison with the shown 3128
        // expects a log entry for this row too.
        QTest::newRow("not a number") << QVariant(QStringLiteral("80a")) << 3128;
        QTest::newRow("highest port") << QVariant(65535) << 65535;
        QTest::newRow("lowest port") << QVariant(1) << 1;
    }
    void aStoredProxyPortOutsideTheRangeIsRefused()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        // The log outlives a single row, so an entry left by an earlier one would make an accepted
        // port look refused.
        QFile::remove(ProgramLog::LogFilePath());
        resetSettings({{"ProxyPort", stored}, {"ProxyAddr", "proxy.example"}});
        Pages pages;
        QCOMPARE(pages.spin("spPort")->value(), shown);
        QCOMPARE(pages.settings.ProxyPort(), shown);
        QFile log(ProgramLog::LogFilePath());
        const bool logged = log.open(QIODevice::ReadOnly) && log.readAll().contains("ProxyPort");
        // An entry is expected exactly when the shown port differs from the stored one: for 70000
        // the page shows 3128, so there must be one; for 65535 both are equal, so there must be
        // none. A log that does not exist counts as no entry.
        QCOMPARE(logged, shown != stored.toInt());
        // The page takes no such port either.
        QSpinBox* port = pages.spin("spPort");
        QCOMPARE(port->minimum(), 1);
        QCOMPARE(port->maximum(), 65535);
    }

    // A change the file cannot take is told, through the page the user
    // changed it on; it still holds, and the next save that can write does.
    void aSettingsChangeThatCannotBeSavedIsTold()
    {
        resetSettings({{"SEDelay", 5}});
        Pages pages;
        const QString file = SettingsStore::filePath();
        if (!MakeUnwritable(file, true))
            QSKIP("no way to make a file read-only for this user here");
        // In place before the first change, so that both messages are recorded.
        DialogRecorder dialogs;
        // The key steps the delay from 5 to 6 and this page saves at once, which gives the first
        // message. The host name waits for "Save ", which gives the second.
        QTest::keyClick(pages.spin("spSEDelay"), Qt::Key_Up);
        QTest::keyClicks(pages.edit("eHostName"), QStringLiteral("proxy.example"));
        pages.save();
        const QStringList captions = dialogs.captions();
        const QStringList texts = dialogs.texts();
        // Made writable again before the first check, because a failing QCOMPARE leaves the
        // function at once and the file would stay read-only for the tests that follow.
        MakeUnwritable(file, false);

        QCOMPARE(captions, (QStringList{"Unable to save settings", "Unable to save settings"}));
        QCOMPARE(texts.value(0),
                 QStringLiteral("Your settings could not be saved: ") + file
                     + QStringLiteral(" cannot be written.<br>The change is used until Quorvane closes."));
        // The change lives on in memory as 6 while the file still says 5.
        QCOMPARE(pages.settings.SearchDelay(), 6);
        QVERIFY(settingsFileBytes().contains("SEDelay=5"));
        QVERIFY(pages.button("bSave")->isEnabled()); // to try again
        QFile log(ProgramLog::LogFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("The settings could not be saved"));

        // The file can be written now. This save on the Internet page also carries the delay
        // changed earlier on the General page, since a save writes the values of both. The count
        // of dialogs stays at 2, so success is silent.
        pages.save();
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(!pages.button("bSave")->isEnabled());
        QVERIFY(settingsFileBytes().contains("SEDelay=6"));
        QVERIFY(settingsFileBytes().contains("ProxyAddr=proxy.example"));
    }

    void everyChangeSavesAllValues()
    {
        resetSettings({{"SEDelay", 5}});
        Pages pages;
        // One change on the General page has to write the whole list below, including the proxy
        // values that belong to the other page.
        pages.spin("spSEDelay")->setValue(7);
        const QStringList names{"CheckUpdates",
                                "GoogleLoc",
                                "ProxyUsername",
                                "ProxyPassword",
                                "ProxyAddr",
                                "ProxyPort",
                                "DefaultBrowserPages",
                                "DefaultBrowserVideos",
                                "ProxyBasicAuthentication",
                                "SEDelay"};
        // Opened after the change, so it reads what the page has saved.
        auto s = SettingsStore::open();
        for (const QString& n : names)
            QVERIFY2(s->contains(n), qPrintable(n));
        QCOMPARE(s->value("SEDelay").toInt(), 7);
        QCOMPARE(s->value("CheckUpdates").toInt(), 1);
        QCOMPARE(s->value("GoogleLoc").toString(), QStringLiteral("United States"));

        // Proxy fields wait for "Save ".
        QTest::keyClicks(pages.edit("eHostName"), QStringLiteral("proxy.example"));
        QVERIFY(pages.button("bSave")->isEnabled());
        // The key is already there from the save above, with an empty value; the typed host name
        // must not have reached it yet.
        QCOMPARE(stored("ProxyAddr").toString(), QString());
        pages.save();
        QCOMPARE(stored("ProxyAddr").toString(), QStringLiteral("proxy.example"));
        QVERIFY(!pages.button("bSave")->isEnabled());
        // A browser choice saves at once.
        pages.box("cbDefaultBrowserVideos")->click();
        QCOMPARE(stored("DefaultBrowserVideos").toInt(), 1);
    }

    void proxyPasswordNeverStoredInTheClear()
    {
        resetSettings();
        const QString secret = QStringLiteral("pw-Secret-99");
        {
            // Kept in a block of its own, so that this page and its settings object are gone
            // before the file is examined and the next Pages has to load from it.
            Pages pages;
            pages.type("ePassword", secret);
            pages.save();
        }
        const QByteArray file = settingsFileBytes();
        QVERIFY(!file.contains(secret.toUtf8()));
        // Base64 hides nothing from a reader, so the encoded form must not be in the file either.
        QVERIFY(!file.contains(secret.toUtf8().toBase64()));
        // The prefix tells how the rest of the value is kept: sealed in this file, as here, or
        // "keychain:" when the secret is held elsewhere.
        QVERIFY(stored("ProxyPassword").toString().startsWith(QLatin1String("aes256gcm:")));
        struct stat st
        {};
        QCOMPARE(::stat(QFile::encodeName(SecretCipher::KeyFilePath()).constData(), &st), 0);
        // The mask drops the file type bits and keeps the permissions: only the owner may read and
        // write the key that opens the password.
        QCOMPARE(st.st_mode & 0777, 0600u);

        // Clears the password remembered in this process. Without this, the field below could be
        // filled from memory and would prove nothing about opening the sealed value.
        ProxyPassword::Remember(QString());
        {
            Pages pages;
            QCOMPARE(pages.edit("ePassword")->text(), secret);
            QCOMPARE(ProxyPassword::Remembered(), secret);
        }
        // An altered value opens to nothing, never to something else.
        QString value = stored("ProxyPassword").toString();
        // Changes one character in the middle, well past the prefix. An 'A' becomes 'B' and
        // anything else becomes 'A', so the value is sure to differ. GCM authenticates what it
        // decrypts, so an altered value fails to open instead of giving a wrong password.
        const qsizetype mid = value.size() / 2;
        value[mid] = value[mid] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        resetSettings({{"ProxyPassword", value}});
        Pages pages;
        QCOMPARE(pages.edit("ePassword")->text(), QString());
        // A clear-text value left by hand is not taken as a password either.
        QCOMPARE(ProxyPassword::Unprotect(QStringLiteral("hunter2")), QString());
    }

    void proxyPasswordGoesToTheKeychainWhenOneAnswers()
    {
        resetSettings();
        QMap<QString, QString> secrets;
        auto keychain = std::make_unique<FakeKeychain>(&secrets);
        // Taken before the move, to read the write count later. ProxyPassword owns the object from
        // then on, so the pointer is to be used only until the next SetKeychain.
        FakeKeychain* working = keychain.get();
        ProxyPassword::SetKeychain(std::move(keychain));
        {
            Pages pages;
            pages.type("ePassword", QStringLiteral("kc-Secret-1"));
            pages.save();
            pages.spin("spSEDelay")->setValue(9); // saves again: the keychain is not asked again
        }
        // Two saves took place, but the second one found the password unchanged and left the
        // keychain alone.
        QCOMPARE(working->writes, 1);
        // The store holds only this marker. The secret itself is in the map, under the same name
        // as the setting.
        QCOMPARE(stored("ProxyPassword").toString(), QStringLiteral("keychain:"));
        QCOMPARE(secrets.value(QStringLiteral("ProxyPassword")), QStringLiteral("kc-Secret-1"));
        QVERIFY(!settingsFileBytes().contains("kc-Secret-1"));
        {
            // A new Pages finds the marker and has to fetch the password through the keychain's
            // Read.
            Pages pages;
            QCOMPARE(pages.edit("ePassword")->text(), QStringLiteral("kc-Secret-1"));
        }

        // A keychain that does not answer: the sealed form, and no second try.
        auto silent = std::make_unique<FakeKeychain>(nullptr);
        FakeKeychain* down = silent.get();
        ProxyPassword::SetKeychain(std::move(silent));
        {
            Pages pages; // "keychain:" cannot be read back now
            QCOMPARE(pages.edit("ePassword")->text(), QString());
            pages.type("ePassword", QStringLiteral("kc-Secret-2"));
            pages.save();
            pages.type("ePassword", QStringLiteral("kc-Secret-3"));
            pages.save();
        }
        // The failed Read while loading is enough: neither of the two saves tries Write on this
        // keychain. The fake counts failed attempts too, so 0 shows that none was made.
        QCOMPARE(down->writes, 0);
        QVERIFY(stored("ProxyPassword").toString().startsWith(QLatin1String("aes256gcm:")));
        // The keychain is set for the whole process, so the fake is taken out again before other
        // tests save a password.
        ProxyPassword::SetKeychain(nullptr);
    }

    // The body has to be exactly "OK" once surrounding blanks and line breaks are removed, in
    // capitals. With another status than 200 the message names the status and the body plays no
    // part, as the 403 row shows.
    void internetCheckAnswer_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        const QString otherAnswer = QStringLiteral("Connection Failed: the check page did not answer OK");
        QTest::newRow("OK") << "OK" << 200 << "Connection OK";
        QTest::newRow("OK and line break") << "OK\r\n" << 200 << "Connection OK";
        QTest::newRow("OK and blanks") << "  OK  " << 200 << "Connection OK";
        QTest::newRow("lower case") << "ok" << 200 << otherAnswer;
        QTest::newRow("other text") << "OK!" << 200 << otherAnswer;
        QTest::newRow("refused") << "Forbidden" << 403 << "Connection Failed: HTTP 403";
    }
    // The desktop keychain is asked on a thread of its own: while the window
    // thread waits for the answer none of its events run (a queued call
    // stays queued), and a key it does not hold (or a keychain that is not
    // there, as on a machine without a desktop session) reads as nothing.
    void theKeychainIsAskedWithoutRunningTheWindowsEvents()
    {
        TKeychainSecretStore keychain(2000);
        bool ranMeanwhile = false;
        // A probe: a queued call runs only when this thread handles events, so the flag turns true
        // if Read lets any of them through while it waits.
        QMetaObject::invokeMethod(
            qApp, [&ranMeanwhile] { ranMeanwhile = true; }, Qt::QueuedConnection);
        // The process number makes the name one that a real keychain on this machine will hardly
        // hold.
        const std::optional<QString> read = keychain.Read(
            QStringLiteral("no such key %1").arg(QCoreApplication::applicationPid()));
        QVERIFY(!ranMeanwhile);
        QVERIFY(!read.has_value());
        // Shows that the call really was waiting in the queue; otherwise the check above would
        // also pass if it had never been posted. It also has to run before the function returns,
        // since it writes to a local variable.
        QV_TRY_VERIFY(ranMeanwhile);
    }

    void internetCheckAnswer()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, shown);
        FixtureServer server;
        server.route("/program_interface/internet_check.php", Reply::text(body.toStdString(), "text/plain", status));
        // Sends the check to the fixture server instead of the product site; cleanup() takes the
        // override away again.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        resetSettings();
        Pages pages;
        // Stays empty until the callback has run, so the wait below can tell "no answer yet" from
        // the answer false.
        std::optional<bool> ok;
        pages.internet->TestConnection(std::make_shared<TWebStuff>(), [&](bool answer) { ok = answer; });
        QV_TRY_VERIFY(ok.has_value());
        QCOMPARE(*ok, status == 200 && shown == QLatin1String("Connection OK"));
        QCOMPARE(pages.find<QLabel>("lbStatus")->text(), shown);
        const auto requests = server.requestsTo("/program_interface/internet_check.php");
        // Without a request the loop below would check nothing and still pass.
        QVERIFY(!requests.empty());
        for (const RecordedRequest& r : requests) {
            bool numeric = false;
            // The whole query has to be one number from 0 to 4999, as in "?1234". An empty query
            // or a "name=value" pair fails the conversion.
            const int n = QString::fromStdString(r.query).toInt(&numeric);
            QVERIFY2(numeric && n >= 0 && n <= 4999, r.target.c_str());
        }
    }

    void failedCheckWalksThroughRetryAndSavesTheLog()
    {
        FixtureServer server;
        // Lower case on purpose: the server is reached and answers with 200, yet the check fails
        // because the text is not "OK".
        server.route("/program_interface/internet_check.php", Reply::text("ok"));
        // Names under .test are reserved and belong to no real site, so the request can arrive at
        // the fixture server only by way of the proxy typed below.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, QStringLiteral("http://www.quorvane.test"));
        resetSettings();
        Pages pages;
        // A proxy typed on the page but not saved: the test goes through it.
        const QString secret = QStringLiteral("pw-Secret-99");
        pages.type("eUsername", QStringLiteral("bob"));
        pages.type("ePassword", secret);
        pages.type("eHostName", QStringLiteral("127.0.0.1"));
        // The fixture server plays the proxy: it gets the request meant for the product site and
        // answers it itself.
        pages.spin("spPort")->setValue(server.port());
        pages.box("cbBasicAuthentication")->click();

        QTemporaryDir dir;
        const QString logFile = dir.filePath(QStringLiteral("InternetLog.txt"));
        DialogRecorder dialogs;
        // The handlers only note what they saw, and the flags are checked after the dialogs are
        // done. QVERIFY leaves a function with a plain return, which does not fit a handler that
        // has to return the dialog's result.
        bool firstStep = false;
        bool secondStep = false;
        // Answers are used in the order in which they are queued here: retry, save the log, choose
        // the file, accept the closing message. A handler clicks the real button and hands back
        // the result that the click gave the dialog.
        dialogs.answerWith([&](QDialog& c) {
            auto* retry = named<QPushButton>(c, "btnRetry");
            // isVisibleTo tells whether the button would show once its dialog does, so it works on
            // a dialog that is not on screen, where isVisible is false.
            firstStep = qobject_cast<TdInternetConnection*>(&c) && retry->isVisibleTo(&c)
                        && !named<QPushButton>(c, "btnSaveLog")->isVisibleTo(&c)
                        && named<QLabel>(c, "lbSubHeading")->text().startsWith(QLatin1String("Quorvane was unable"));
            retry->click();
            return c.result();
        });
        dialogs.answerWith([&](QDialog& c) {
            auto* saveLog = named<QPushButton>(c, "btnSaveLog");
            // After the failed retry the buttons have changed places: saving the log is offered
            // and retrying is not, and the reason is now shown.
            secondStep = saveLog->isVisibleTo(&c) && !named<QPushButton>(c, "btnRetry")->isVisibleTo(&c)
                         && named<QLabel>(c, "lbSubHeading")->text()
                                == QLatin1String("Quorvane still unable to get a connection.")
                         && named<QLabel>(c, "lbReason")->isVisibleTo(&c)
                         && named<QLabel>(c, "lbReason")->text().startsWith(QLatin1String("Reason: "));
            saveLog->click();
            return c.result();
        });
        dialogs.chooseFile(logFile);
        dialogs.answer(QDialog::Accepted);
        pages.button("bTestConnection")->click();
        // The button is enabled again only when the check, its retry and the dialogs are over, so
        // this wait marks the end of the whole run.
        QV_TRY_VERIFY(pages.button("bTestConnection")->isEnabled());

        QVERIFY(firstStep);
        QVERIFY(secondStep);
        // Three captions for four answers: the file choice is not among the recorded messages, so
        // the closing message is shown[2].
        QCOMPARE(dialogs.captions(), (QStringList{"Internet Connection Failed", "Internet Connection Failed",
                                                  "Internet connection log saved"}));
        QCOMPARE(dialogs.shown[2].text,
                 QStringLiteral("The log file has now been saved. Please open your email program "
                                "and email support@quorvane.com and attach the saved text file."));
        const auto requests = server.requestsTo("/program_interface/internet_check.php");
        // The check and its retry both went through the proxy typed on the page.
        QVERIFY(requests.size() >= 2);
        for (const RecordedRequest& r : requests) {
            // A client sends the full URL in the request line only to a proxy; a direct request
            // carries just the path. Together with the header this shows that the typed address
            // and login were used.
            QVERIFY(r.isAbsoluteForm());
            QVERIFY(r.hasHeader("Proxy-Authorization"));
        }

        QFile saved(logFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray log = saved.readAll();
        QVERIFY(!log.isEmpty());
        QVERIFY(!log.contains(secret.toUtf8()));
        // Basic authentication sends "user:password" in Base64, so a log that copied the request
        // header would give the password away in this form.
        QVERIFY(!log.contains(QByteArray("bob:" + secret.toUtf8()).toBase64()));
        QVERIFY(!settingsFileBytes().contains("127.0.0.1")); // typed, not saved
    }

    // A proxy that refuses: the status says why the test failed and that it
    // went through the proxy typed on the page.
    void aRefusingProxyIsNamedInTheStatus()
    {
        FixtureServer server;
        // The proxy itself answers 403 here, so the product site is never reached.
        server.route("/program_interface/internet_check.php", Reply::statusOnly(403));
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, QStringLiteral("http://www.quorvane.test"));
        resetSettings();
        Pages pages;
        pages.type("eHostName", QStringLiteral("127.0.0.1"));
        pages.spin("spPort")->setValue(server.port());
        // The page is really shown, at a fixed size, because the label's height checked at the end
        // means something only after layout.
        pages.internet->resize(700, 600);
        pages.internet->show();
        QVERIFY(QTest::qWaitForWindowExposed(pages.internet.get(), HangGuard::LimitMs()));
        DialogRecorder dialogs;
        // The dialog over the page names the reason itself, beside the common causes.
        QString reasonShown;
        bool causesShown = false;
        dialogs.answerWith([&](QDialog& c) {
            // Shown here so that isVisible below reports what the user would see, parents
            // included.
            c.show();
            auto* reason = named<QLabel>(c, "lbReason");
            if (reason->isVisible())
                reasonShown = reason->text();
            causesShown = named<QWidget>(c, "pStep1")->isVisible();
            // Closing instead of retrying ends the run, which is why only one caption is expected
            // below.
            named<QPushButton>(c, "btnClose")->click();
            return c.result();
        });
        pages.button("bTestConnection")->click();
        QV_TRY_VERIFY(pages.button("bTestConnection")->isEnabled());
        QCOMPARE(dialogs.captions(), QStringList{"Internet Connection Failed"});
        QCOMPARE(reasonShown, QStringLiteral("Reason: HTTP 403 (through the proxy)"));
        QVERIFY(causesShown);
        auto* status = pages.find<QLabel>("lbStatus");
        QCOMPARE(status->text(), QStringLiteral("Connection Failed: HTTP 403 (through the proxy)"));
        // The page's label keeps to one line.
        QVERIFY(!status->wordWrap());
        // Less than two line heights means that the text, with the proxy note added, still takes a
        // single line.
        QVERIFY(status->height() < 2 * status->fontMetrics().lineSpacing());
        const auto requests = server.requestsTo("/program_interface/internet_check.php");
        QVERIFY(!requests.empty());
        for (const RecordedRequest& r : requests)
            QVERIFY(r.isAbsoluteForm());
    }

    void cancellingTheSaveDialogSavesNothing()
    {
        FixtureServer server;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl()); // 404
        resetSettings();
        Pages pages;
        DialogRecorder dialogs;
        // Only the results of the two steps are queued and no file is chosen, so the file choice
        // that follows "save log" counts as cancelled.
        dialogs.answer(TdInternetConnection::rRetry);
        dialogs.answer(TdInternetConnection::rSaveLog);
        pages.button("bTestConnection")->click();
        QV_TRY_VERIFY(pages.button("bTestConnection")->isEnabled());
        QCOMPARE(dialogs.shown.size(), 2); // no message after the cancelled file choice
    }
};

// The .moc file is included below because a class with Q_OBJECT that is defined in a .cpp file
// needs its generated code in the same file.
QV_UI_TEST_MAIN(TestSettings)
#include "test_settings.moc"
