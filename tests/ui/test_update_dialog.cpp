// The software update dialog on the update threads.
#include "FindNamed.h"
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FixtureServer.h"
#include "TestSigningKey.h"
#include "base/MakerSite.h"
#include "main/TdSplash.h"
#include "settings/TAppSettings.h"
#include "settings/TfGeneralSettings.h"
#include "settings/TfInternetSettings.h"
#include "softwareupdate/TdSoftwareUpdate.h"
#include "softwareupdate/UpdateSignature.h"
#include "util/ServiceAddresses.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace {

// The literal is split after \x7f because a hex escape takes every hex digit that follows, and the
// E of ELF is one. With the four header bytes the program is 150,004 bytes long, which the
// signature tests sign as a whole.
const std::string kProgram = std::string("\x7f"
                                         "ELF",
                                         4)
                             + std::string(150'000, 'q');
// Compared whole with the dialog's text, so a change of wording or markup there has to be repeated
// here. The tests append "<br><br>Reason: " and the reason to it.
const QString kUpdateError = QStringLiteral(
    "<b>An error occured while trying to get the update.</b> <br><br>Please check "
    "your connection on the settings page");

} // namespace

// Runs the update dialog against a local server that plays the product site, with a DialogRecorder
// answering the message boxes and noting program starts and quits. Server, key, settings and
// General page live for the whole run, while the dialog is new for each test and data row.
// Settings and address overrides therefore carry over from test to test: a test that needs the
// automatic check on or off sets the box itself, and one that moves the product site or saves a
// proxy puts it back.
class TestUpdateDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> m_server;
    // Its public half replaces the program's own key in initTestCase, so a signature made with it
    // is accepted and one made with a second TestSigningKey is not.
    std::unique_ptr<TestSigningKey> m_key;
    // The General page and every dialog are built on this one object, so a box clicked on the page
    // decides what the next start-up check does.
    std::unique_ptr<TAppSettings> m_settings;
    std::unique_ptr<TfGeneralSettings> m_general;
    // Created without a parent in init, so cleanup has to delete it.
    TdSoftwareUpdate* m_dialog = nullptr;

    // A click toggles the box, so callers look at its state first and click only when it has to
    // change.
    QCheckBox* autoCheck() { return named<QCheckBox>(*m_general, "cbCheckUpdates"); }

    void answerWith(const std::string& body) { m_server->route("/program_interface/updatesv3.php", Reply::text(body)); }
    // An accepted check goes on to a download, so both have to be gone. A failure in here returns
    // from this helper only, hence the QV_CHECKED around each call.
    void waitIdle() { QV_TRY_VERIFY(!m_dialog->UpdateCheck() && !m_dialog->Download()); }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FixtureServer>();
        m_key = std::make_unique<TestSigningKey>();
        // Set before any dialog exists, so that the checks ask the local server for the version,
        // the program and its signature.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, m_server->baseUrl());
        ServiceAddresses::setOverride(UpdateSignature::kPublicKey.key, m_key->PublicKey());
        m_settings = std::make_unique<TAppSettings>();
        m_settings->Load();
        m_general = std::make_unique<TfGeneralSettings>(*m_settings);
    }
    void init()
    {
        // Several tests compare exact request counts, which would otherwise include the requests
        // of the test before.
        m_server->clearRecord();
        m_dialog = new TdSoftwareUpdate(*m_settings, nullptr);
        // The General page's button, as the main window wires it.
        connect(m_general.get(), &TfGeneralSettings::CheckUpdatesRequested, m_dialog,
                [this] { m_dialog->CheckForUpdates(false); });
    }
    void cleanup()
    {
        // The dialog goes first, then the files a download may have left. Tests that expect no
        // target file must not find one from an earlier test; removing a file that isn't there
        // does no harm.
        delete m_dialog;
        m_dialog = nullptr;
        QFile::remove(TdSoftwareUpdate::TargetPath());
        QFile::remove(TdSoftwareUpdate::SignaturePath());
    }
    void cleanupTestCase()
    {
        // Reverse order of creation: the page was built on the settings and goes before them.
        m_general.reset();
        m_settings.reset();
        m_server.reset();
    }

    void createdIdle()
    {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("  Software Update"));
        // The running version is written out here, in the request's User-Agent and in the server
        // answers that mean "no update", so all of them have to follow when the program's version
        // changes.
        QCOMPARE(named<QLabel>(*m_dialog, "lbVersion")->text(), QStringLiteral("v3.3.12.2262"));
        QVERIFY(!named<QPushButton>(*m_dialog, "bDownload")->isEnabled());
        QVERIFY(!m_dialog->isVisible());
    }

    void manualCheckWithoutNewerVersion()
    {
        answerWith("3.3.12.2262\nThe build you run");
        DialogRecorder dialogs;
        m_dialog->CheckForUpdates(false);
        QV_CHECKED(waitIdle());
        QCOMPARE(dialogs.texts(), QStringList{"No new updates were found"});
        QCOMPARE(named<QLabel>(*m_dialog, "lbNewV")->text(), QStringLiteral("v3.3.12.2262"));
        QCOMPARE(named<QPlainTextEdit>(*m_dialog, "mDetails")->toPlainText(), QStringLiteral("The build you run\n"));
        // Exactly one request, and its agent string carries the running version.
        const auto requests = m_server->requestsTo("/program_interface/updatesv3.php");
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].header("User-Agent"), std::string("Mozilla/3.0 (compatible; QVv3(3.3.12.2262)"));
    }

    void startupCheckOnlyTellsTheSplash()
    {
        // Older although its last part is larger: 11 against 12 in the third part decides before
        // 9000 against 2262 is looked at.
        answerWith("3.3.11.9000\nOld");
        TdSplash splash;
        m_dialog->SetSplash(&splash);
        connect(m_dialog, &TdSoftwareUpdate::StartUpStatus, &splash, &TdSplash::SetStatus);
        if (!autoCheck()->isChecked())
            autoCheck()->click();
        DialogRecorder dialogs;
        m_dialog->CheckForUpdates(true);
        QV_CHECKED(waitIdle());
        // The splash is local to this test while the dialog lives until cleanup, so the dialog has
        // to let go of it first.
        m_dialog->SetSplash(nullptr);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(named<QLabel>(splash, "lbStatus")->text(),
                 QStringLiteral("  Checking for new software updates... no new updates found"));
    }

    void startupCheckSwitchedOffAsksNothing()
    {
        answerWith("3.9.0.0\nNewer");
        if (autoCheck()->isChecked())
            autoCheck()->click();
        // The click alone reaches the shared settings; no save is needed.
        QVERIFY(!m_settings->CheckUpdates());
        DialogRecorder dialogs;
        m_dialog->CheckForUpdates(true);
        // No check object exists right after the call, and the short wait then gives a stray
        // request time to show up in the count.
        QVERIFY(!m_dialog->UpdateCheck());
        QTest::qWait(50);
        QCOMPARE(m_server->requestCount(), 0);
        // The button still checks.
        named<QPushButton>(*m_general, "bCheckUpdates")->click();
        QV_CHECKED(waitIdle());
        QCOMPARE(m_server->requestCount("/program_interface/updatesv3.php"), 1);
    }

    // The message keeps its own text and says why, in plain words.
    void badAnswersAreErrors_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        // The number would be newer than the running version, but with no second line the answer
        // is not taken as naming one.
        QTest::newRow("one line") << "3.3.13.0" << 200 << "the update server's answer named no version";
        // The status is reported here, not the empty body.
        QTest::newRow("server error") << "" << 500 << "HTTP 500";
    }
    void badAnswersAreErrors()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, reason);
        m_server->route("/program_interface/updatesv3.php", Reply::text(body.toStdString(), "text/plain", status));
        DialogRecorder dialogs;
        named<QPushButton>(*m_general, "bCheckUpdates")->click();
        QV_CHECKED(waitIdle());
        QCOMPARE(dialogs.captions(), QStringList{"Error with the update"});
        QCOMPARE(dialogs.texts(), QStringList{kUpdateError + "<br><br>Reason: " + reason});
    }

    // A first start offline: the automatic check stays quiet, the one the
    // user asks for says what happened.
    void offlineStartUpCheckIsQuietAManualOneReports()
    {
        // Nothing listens on this port, so the connection is refused. The slash passed as the path
        // is chopped off again, leaving a bare base address.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key,
                                      FixtureServer::closedPortUrl(QStringLiteral("/")).chopped(1));
        if (!autoCheck()->isChecked())
            autoCheck()->click();
        TdSplash splash;
        m_dialog->SetSplash(&splash);
        connect(m_dialog, &TdSoftwareUpdate::StartUpStatus, &splash, &TdSplash::SetStatus);
        DialogRecorder dialogs;
        // Has to be announced before the check runs; the test also fails if the warning never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("start-up update check failed")));
        m_dialog->CheckForUpdates(true);
        QV_CHECKED(waitIdle());
        m_dialog->SetSplash(nullptr);
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(!m_dialog->isVisible());

        named<QPushButton>(*m_general, "bCheckUpdates")->click();
        QV_CHECKED(waitIdle());
        // Put back before the comparisons, because a failing QCOMPARE leaves the test at once and
        // later tests would keep the closed port.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, m_server->baseUrl());
        QCOMPARE(dialogs.captions(), QStringList{"Error with the update"});
        QCOMPARE(dialogs.texts(), QStringList{kUpdateError + "<br><br>Reason: could not connect"});
    }

    // The check goes through the proxy the settings hold (saved on the
    // Internet page), not through anything typed and left unsaved.
    void checkUsesTheSavedProxy()
    {
        // Names under .test are reserved and don't resolve, so an answer can only have come
        // through the proxy, which is the fixture server itself.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, QStringLiteral("http://www.quorvane.test"));
        answerWith("3.3.12.2262\nSame");
        TfInternetSettings internet(*m_settings);
        // Replaces the field's content with key events as a user would; an empty text just clears
        // it.
        auto type = [&](const char* name, const QString& text) {
            QLineEdit* e = named<QLineEdit>(internet, name);
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            QTest::keyClicks(e, text);
        };
        type("eHostName", QStringLiteral("127.0.0.1"));
        named<QSpinBox>(internet, "spPort")->setValue(m_server->port());
        named<QPushButton>(internet, "bSave")->click();
        QCOMPARE(m_settings->ProxyHost(), QStringLiteral("127.0.0.1"));
        // Typed but not saved. If the check used this name it would fail, and the expected "No new
        // updates were found" would not appear.
        type("eHostName", QStringLiteral("unsaved.invalid"));
        DialogRecorder dialogs;
        m_dialog->CheckForUpdates(false);
        QV_CHECKED(waitIdle());
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, m_server->baseUrl());
        QCOMPARE(dialogs.texts(), QStringList{"No new updates were found"});
        const auto requests = m_server->requestsTo("/program_interface/updatesv3.php");
        QCOMPARE(requests.size(), size_t(1));
        // A client puts the full address in the request line when it talks to a proxy and only the
        // path when it talks to the site, so this proves the route taken.
        QVERIFY(requests[0].isAbsoluteForm());
        // Back to no proxy for the other tests.
        type("eHostName", QString());
        named<QPushButton>(internet, "bSave")->click();
    }

    void twoQuickChecksMakeOne()
    {
        // The delay keeps the first check running while the second call arrives, which is then
        // dropped.
        m_server->route("/program_interface/updatesv3.php", Reply::delayed("3.3.12.2262\nSame", 200));
        DialogRecorder dialogs;
        m_dialog->CheckForUpdates(false);
        m_dialog->CheckForUpdates(false);
        QV_CHECKED(waitIdle());
        QCOMPARE(m_server->requestCount("/program_interface/updatesv3.php"), 1);
    }

    void newerVersionDeclined()
    {
        answerWith("3.3.13.0\nFaster\nSafer");
        // No answer is queued, and the question then counts as declined: the program is not
        // fetched, but the Download button stays enabled for later.
        DialogRecorder dialogs;
        m_dialog->CheckForUpdates(false);
        QV_CHECKED(waitIdle());
        QCOMPARE(dialogs.captions(), QStringList{"New update found"});
        QCOMPARE(dialogs.texts(), QStringList{"A new update has been found, do you want to download now?"});
        QCOMPARE(m_server->requestCount("/files/Quorvane"), 0);
        QCOMPARE(named<QPlainTextEdit>(*m_dialog, "mDetails")->toPlainText(), QStringLiteral("Faster\nSafer\n"));
        QVERIFY(named<QPushButton>(*m_dialog, "bDownload")->isEnabled());
    }

    void verifiedUpdateIsStartedAndTheProgramEnds()
    {
        answerWith("3.3.13.0\nFaster");
        m_server->route("/files/Quorvane", Reply::bytes(kProgram, "application/octet-stream"));
        // The signature covers exactly the bytes served as the program.
        m_server->route("/files/Quorvane.sig", Reply::bytes(m_key->Sign(kProgram), "application/octet-stream"));
        DialogRecorder dialogs;
        // Queued before the check starts, since the question opens while the test is waiting.
        dialogs.answer(QDialog::Accepted); // download now
        m_dialog->CheckForUpdates(false);
        // The recorder notes the start and the quit instead of carrying them out, so the test can
        // go on and look at the file.
        QV_TRY_COMPARE(dialogs.started.size(), 1);
        QV_CHECKED(waitIdle());
        QCOMPARE(dialogs.started, QStringList{TdSoftwareUpdate::TargetPath()});
        QCOMPARE(dialogs.quitCalls, 1);
        QCOMPARE(dialogs.shown.size(), 1); // the question only
        // The downloaded file has to be executable for its owner, but not for other users.
        QVERIFY(QFile::permissions(TdSoftwareUpdate::TargetPath()) & QFile::ExeOwner);
        QVERIFY(!(QFile::permissions(TdSoftwareUpdate::TargetPath()) & QFile::ExeOther));
        QCOMPARE(named<QLabel>(*m_dialog, "lbPercentDone")->text(), QStringLiteral("0%"));
    }

    void unverifiedUpdateIsNeverStarted_data()
    {
        QTest::addColumn<int>("kind");
        // Row 0 has the right key but signs one byte more than is served, row 1 signs the right
        // bytes with a foreign key, row 2 answers 404 and row 3 sends text that is no signature.
        // All four must end alike.
        QTest::newRow("signature of other bytes") << 0;
        QTest::newRow("signature made with another key") << 1;
        QTest::newRow("no signature") << 2;
        QTest::newRow("signature that is not one") << 3;
    }
    void unverifiedUpdateIsNeverStarted()
    {
        QFETCH(int, kind);
        TestSigningKey other;
        answerWith("3.4.0.0\nNew");
        m_server->route("/files/Quorvane", Reply::bytes(kProgram, "application/octet-stream"));
        if (kind == 0)
            m_server->route("/files/Quorvane.sig",
                            Reply::bytes(m_key->Sign(kProgram + "x"), "application/octet-stream"));
        else if (kind == 1)
            m_server->route("/files/Quorvane.sig", Reply::bytes(other.Sign(kProgram), "application/octet-stream"));
        else if (kind == 2)
            m_server->route("/files/Quorvane.sig", Reply::statusOnly(404));
        else
            m_server->route("/files/Quorvane.sig", Reply::bytes("not a signature", "application/octet-stream"));
        DialogRecorder dialogs;
        dialogs.answer(QDialog::Accepted);
        m_dialog->CheckForUpdates(false);
        // The question comes first and the error second, so two dialogs mean that the check of the
        // signature is over.
        QV_TRY_COMPARE(dialogs.shown.size(), 2);
        QV_CHECKED(waitIdle());
        QCOMPARE(dialogs.captions(), (QStringList{"New update found", "Error with the update"}));
        QVERIFY(dialogs.started.isEmpty());
        QCOMPARE(dialogs.quitCalls, 0);
        QVERIFY(!QFile::exists(TdSoftwareUpdate::TargetPath()));
        QVERIFY(m_dialog->isVisible()); // back to idle with the dialog open
        QVERIFY(named<QPushButton>(*m_dialog, "bDownload")->isEnabled());
    }

    void cancelledDownloadLeavesTheDialogReady()
    {
        answerWith("3.4.0.0\nNew");
        // 8 MiB in pieces of 16 KiB makes 512 pieces, which leaves time to cancel in the middle.
        m_server->route("/files/Quorvane", Reply::download(8 * 1024 * 1024, 16 * 1024, 20));
        DialogRecorder dialogs;
        dialogs.answer(QDialog::Accepted);
        m_dialog->CheckForUpdates(false);
        // Waits until the percentage has left 0%, otherwise the later check that Cancel sets it
        // back would prove nothing.
        QV_TRY_VERIFY(
            m_dialog->Download() && named<QLabel>(*m_dialog, "lbPercentDone")->text() != QLatin1String("0%"));
        QVERIFY(m_dialog->isVisible());
        named<QPushButton>(*m_dialog, "bCancel")->click();
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(!m_dialog->Download());
        QCOMPARE(named<QLabel>(*m_dialog, "lbPercentDone")->text(), QStringLiteral("0%"));
        QVERIFY(named<QPushButton>(*m_dialog, "bDownload")->isEnabled());
        // Time for a late error message to appear; the one dialog counted is the download
        // question.
        QTest::qWait(100);
        QCOMPARE(dialogs.shown.size(), 1); // no error message
        QVERIFY(dialogs.started.isEmpty());
        // Polled rather than checked once, as the partial file may go a little after the dialog is
        // idle again.
        QV_TRY_VERIFY(!QFile::exists(TdSoftwareUpdate::TargetPath()));

        // Ready for the next check at once.
        answerWith("3.3.12.2262\nSame");
        m_dialog->CheckForUpdates(false);
        QV_CHECKED(waitIdle());
        QCOMPARE(dialogs.texts().last(), QStringLiteral("No new updates were found"));
    }

    void cancelledCheckIsIgnored()
    {
        // Names a newer version, so an answer that was still heeded would open the download
        // question.
        m_server->route("/program_interface/updatesv3.php", Reply::delayed("3.9.0.0\nNew", 300));
        DialogRecorder dialogs;
        m_dialog->CheckForUpdates(false);
        QVERIFY(m_dialog->UpdateCheck());
        m_dialog->close();
        QVERIFY(!m_dialog->UpdateCheck());
        // Outlasts the 300 ms delay, so the answer has had time to arrive and be ignored.
        QTest::qWait(500);
        QVERIFY(dialogs.shown.isEmpty());
    }
};

QV_UI_TEST_MAIN(TestUpdateDialog)
#include "test_update_dialog.moc"
