// Support form, first-use tips, the help page and the embedded viewer.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "FixtureServer.h"
#include "base/MakerSite.h"
#include "base/TBrowserView.h"
#include "help/TdContactSupport.h"
#include "help/TdFirstUse.h"
#include "help/TfHelp.h"
#include "settings/TAppSettings.h"
#include "storage/TDBClass.h"
#include "storage/TdbHelp.h"
#include "util/ServiceAddresses.h"
#include "util/SettingsStore.h"
#include "util/UntGlobal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <memory>

namespace {

// Several rows of the support form test expect this text, and it is compared whole, so it has to
// match the dialog's message character for character.
const QString kRealEmail = QStringLiteral("We need a real email address so we can reply to you");

// Puts the values into the fields untouched, padding included, so that any trimming seen later is
// the dialog's own work. The subject is an index into the combo box as the dialog has ordered it;
// -1 leaves nothing selected.
void fill(TdContactSupport& d, const QString& name, const QString& email, const QString& message, int subject)
{
    named<QLineEdit>(d, "edName")->setText(name);
    named<QLineEdit>(d, "edEmail")->setText(email);
    named<QPlainTextEdit>(d, "mNotes")->setPlainText(message);
    named<QComboBox>(d, "cbSubjects")->setCurrentIndex(subject);
}

TBrowserView* tutorial(TdFirstUse& tips)
{
    return named<TBrowserView>(tips, "wbTutorial");
}

// Clicks a topic of the help page's tree as the user does.
void clickTopic(TfHelp& help, int row)
{
    // The caller has to resize and show the page first, because the click is aimed at the place
    // where the row is laid out. The row must exist, since topLevelItem gives null for an index
    // out of range.
    auto* tree = named<QTreeWidget>(help, "tvHelpTopics");
    QTreeWidgetItem* item = tree->topLevelItem(row);
    // visualItemRect is given in viewport coordinates, so the click goes to the viewport and not
    // to the tree widget itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// An invalid QVariant, such as a plain QVariant(), means the entry is removed and not written.
// Tests pass the bare name FirstRun this way to forget the tips already turned off, while the
// number 0 is a valid value and is stored.
void setSetting(const QString& name, const QVariant& value)
{
    auto s = SettingsStore::open();
    if (value.isValid())
        s->setValue(name, value);
    else
        s->remove(name);
    // Written out at once, so that a settings object opened afterwards by the code under test sees
    // the change.
    s->sync();
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, and all of them share
// one server, one settings object and the process-wide address overrides. A test that points an
// address elsewhere or switches the browser setting therefore has to put it back before it ends,
// or later tests would run against its leftovers.
class TestHelp : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> m_server;
    // No test calls this object directly. It lives from initTestCase to cleanupTestCase, so it is
    // there while the tips and the help page are tested and while one test updates the FirstUse
    // table.
    std::unique_ptr<TdbHelp> m_help;
    // The program's settings object, as the main window hands it to the pages.
    TAppSettings m_settings;

private slots:
    // Runs once before the first test. The server has to be up before the overrides are set,
    // because they take its base address.
    void initTestCase()
    {
        m_server = std::make_unique<FixtureServer>();
        m_server->serveText("/files/video_tutorials/settings/settings.html",
                            "<html><body>Settings video</body></html>");
        m_server->serveText("/files/video_tutorials/keyword-tools/keyword-tools.html", "<p>Keyword video</p>");
        // Both addresses lead to the same fixture server but have separate keys, so a test can
        // make the videos unreachable without touching the support form, or the other way round.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, m_server->baseUrl());
        ServiceAddresses::setOverride(MakerSite::kSupportHost.key, m_server->baseUrl());
        m_help = std::make_unique<TdbHelp>();
        m_settings.Load();
    }
    void cleanupTestCase()
    {
        // Taken down in the reverse of the order in which they were made.
        m_help.reset();
        m_server.reset();
    }

    // A subject of -1 means none chosen, and an empty expected text means the form passes its
    // checks and is sent. The rows with two or more mistakes fix the order of the checks, since
    // the last failing one supplies the message.
    void supportFormChecksInOrderAndKeepsTheLast_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("expected");
        // Everything is wrong here and the email message wins, so the email check comes after the
        // others.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << -1 << kRealEmail;
        QTest::newRow("name blank") << "  "
                                    << "me@example.com"
                                    << "Hi" << 0 << "Your name is not allowed to be blank";
        // Spaces and a line break alone count as an empty message.
        QTest::newRow("message blank") << "Ann"
                                       << "me@example.com"
                                       << " \n " << 0 << "A message would be helpful";
        QTest::newRow("no subject") << "Ann"
                                    << "me@example.com"
                                    << "Hi" << -1 << "Please select a subject";
        // Both checks fail and the subject's text is shown, so the subject is checked after the
        // name.
        QTest::newRow("name blank and no subject") << ""
                                                   << "me@example.com"
                                                   << "Hi" << -1 << "Please select a subject";
        // An @ alone is not enough: "a@b" has one but is refused for its length. The next row is
        // the reverse case, long enough but without an @.
        QTest::newRow("three characters with @") << "Ann"
                                                 << "a@b"
                                                 << "Hi" << 0 << kRealEmail;
        QTest::newRow("no @") << "Ann"
                              << "example.com"
                              << "Hi" << 0 << kRealEmail;
        QTest::newRow("five characters with @") << "Ann"
                                                << " a@b.c "
                                                << "Hi" << 2 << "";
    }
    void supportFormChecksInOrderAndKeepsTheLast()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, message);
        QFETCH(int, subject);
        QFETCH(QString, expected);
        TdContactSupport dialog;
        // A new form has no subject preselected, so the user must choose one; the prompt is a
        // placeholder and not an item that could be sent.
        QCOMPARE(named<QComboBox>(dialog, "cbSubjects")->currentIndex(), -1);
        QCOMPARE(named<QComboBox>(dialog, "cbSubjects")->placeholderText(), QStringLiteral("Please select a subject"));
        fill(dialog, name, email, message, subject);
        // Set up before the click, so that the message box the click leads to is recorded.
        DialogRecorder dialogs;
        m_server->route("/program_report/support.php", Reply::text("Thanks"));
        // The server is shared by all rows, so requests from earlier ones are dropped before
        // counting.
        m_server->clearRecord();
        named<QPushButton>(dialog, "btnSubmit")->click();
        // The button being enabled again marks the end of the submission. For a form refused by
        // its checks nothing is sent, so there is no reply to wait for.
        QV_TRY_VERIFY(named<QPushButton>(dialog, "btnSubmit")->isEnabled());
        if (expected.isEmpty()) {
            QCOMPARE(m_server->requestCount("/program_report/support.php"), 1);
            QCOMPARE(dialogs.captions(), QStringList{"Success"});
        } else {
            // Counted over all paths, not just the support script: a refused form must cause no
            // request whatever.
            QCOMPARE(m_server->requestCount(), 0);
            QCOMPARE(dialogs.captions(), QStringList{"Unable to submit form"});
            QCOMPARE(dialogs.texts(), QStringList{expected});
        }
        QCOMPARE(named<QLineEdit>(dialog, "edEmail")->text(), email.trimmed()); // trimmed texts go back into the fields
    }

    void supportFormPostsItsFields()
    {
        TdContactSupport dialog;
        QCOMPARE(named<QComboBox>(dialog, "cbSubjects")->itemText(0), QStringLiteral("Feature Request")); // sorted
        // The padded name shows that the trimmed text is what gets posted. The & in the message
        // would split the form data if it were not escaped. Index 1 is "General Question" in the
        // sorted list, which the Subject check below relies on.
        fill(dialog, QStringLiteral(" Ann Lee "), QStringLiteral("ann@example.com"), QStringLiteral("Where & how?"), 1);
        m_server->route("/program_report/support.php", Reply::text("OK"));
        m_server->clearRecord();
        DialogRecorder dialogs;
        named<QPushButton>(dialog, "btnSubmit")->click();
        QV_TRY_VERIFY(named<QPushButton>(dialog, "btnSubmit")->isEnabled());
        const auto requests = m_server->requestsTo("/program_report/support.php");
        // Checked before the first element is taken; a failing QCOMPARE leaves the function, so
        // requests[0] is not reached on an empty list.
        QCOMPARE(requests.size(), size_t(1));
        const RecordedRequest& r = requests[0];
        QCOMPARE(r.method, std::string("POST"));
        bool numeric = false;
        // The whole query string has to be one integer. An empty query fails too, as toInt reports
        // false for it.
        QString::fromStdString(r.query).toInt(&numeric);
        QVERIFY(numeric);
        QCOMPARE(r.formField("Name"), std::string("Ann Lee"));
        QCOMPARE(r.formField("Email"), std::string("ann@example.com"));
        QCOMPARE(r.formField("Subject"), std::string("General Question"));
        QCOMPARE(r.formField("Message"), std::string("Where & how?"));
        // ExtraInfo travels as base64, so it is decoded before its lines can be looked at.
        const QString extra = QString::fromLatin1(
            QByteArray::fromBase64(QByteArray::fromStdString(r.formField("ExtraInfo"))));
        // The lines are separated by a carriage return alone. The check for character 10 further
        // down makes sure no line feed comes with it.
        const QStringList lines = extra.split(QChar(13));
        // value() gives an empty string past the end of the list, so a block with too few lines
        // fails the comparison instead of reading out of range.
        QCOMPARE(lines.value(0), QStringLiteral("Version: 3.3.12 Build: 2262"));
        QVERIFY(lines.value(1).startsWith(QLatin1String("OS: ")));
        QVERIFY(lines.value(2).startsWith(QLatin1String("Memory: ")));
        QVERIFY(lines.value(3).startsWith(QLatin1String("Screen: ")));
        QVERIFY(lines.value(4).startsWith(QLatin1String("IE: ")));
        // The machine's own details above are checked by prefix, but the folder is known from the
        // environment and is compared in full.
        QCOMPARE(lines.value(5), QStringLiteral("App Folder: ") + qEnvironmentVariable("XDG_DATA_HOME"));
        QVERIFY(!extra.contains(QChar(10)));
        QCOMPARE(dialogs.texts(),
                 QStringList{"Message sent OK. We will get back to you shortly regarding your query."});
        // Success closes the form as accepted; the failure test below expects the opposite.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Status 0 is no HTTP status but marks the row in which the server cannot be reached at all.
    void supportPostAnsweredWithAnErrorIsNotSent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server error with a body") << 500 << "HTTP 500";
        QTest::newRow("not found") << 404 << "HTTP 404";
        QTest::newRow("unreachable") << 0 << "could not connect";
    }
    // The message keeps its own text and says why.
    void supportPostAnsweredWithAnErrorIsNotSent()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        // For the unreachable row the fixture server keeps running and just the support address
        // moves to a closed port. chopped(1) takes off the final slash, leaving a base address.
        // The other rows get a real reply with an error status and a body.
        if (status == 0)
            ServiceAddresses::setOverride(MakerSite::kSupportHost.key,
                                          FixtureServer::closedPortUrl(QStringLiteral("/")).chopped(1));
        else
            m_server->route("/program_report/support.php", Reply::html("<p>Internal trouble</p>", status));
        TdContactSupport dialog;
        fill(dialog, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("Hi"), 0);
        DialogRecorder dialogs;
        named<QPushButton>(dialog, "btnSubmit")->click();
        QV_TRY_VERIFY(named<QPushButton>(dialog, "btnSubmit")->isEnabled());
        // Restored before the comparisons, because a failing one returns at once and would leave
        // the closed port in place for later tests.
        ServiceAddresses::setOverride(MakerSite::kSupportHost.key, m_server->baseUrl());
        QCOMPARE(dialogs.captions(), QStringList{"Error sending form"});
        // The comparison is exact, so the reply's "Internal trouble" must not appear in the text;
        // the user sees the status or the connection failure as the reason.
        QCOMPARE(dialogs.texts(), QStringList{"<b>An error occured while trying to send the form.</b> <br><br>Please "
                                              "check your connection on the settings page<br><br>Reason: "
                                              + reason});
        // The form is not accepted and keeps what was typed, so the user can try again.
        QVERIFY(dialog.result() != QDialog::Accepted);
        QCOMPARE(named<QLineEdit>(dialog, "edName")->text(), QStringLiteral("Ann"));
    }

    void firstUseTipShownUntilTheUserSaysNo()
    {
        // Forgets choices stored by earlier runs, which would keep the tip hidden.
        setSetting(QStringLiteral("FirstRun"), QVariant());
        {
            TdFirstUse tips(m_settings);
            tips.ShowTopic(QStringLiteral("settings"));
            QVERIFY(tips.isVisible());
            QCOMPARE(tips.CurrentTopic(), QStringLiteral("settings"));
            QCOMPARE(tips.VideoUrl(), m_server->url(QStringLiteral("/files/video_tutorials/settings/settings.html")));
            // The page arrives from the server after ShowTopic has returned, so its text is waited
            // for.
            QV_TRY_VERIFY(tutorial(tips)->toPlainText().contains(QLatin1String("Settings video")));
            tips.hide();
            tips.ShowTopic(QStringLiteral("settings")); // the same page again: nothing
            QVERIFY(!tips.isVisible());
            tips.ShowTopic(QStringLiteral("keywordtools"));
            QVERIFY(tips.isVisible());
            // The box starts unticked for the new topic, so closing without touching it would not
            // silence the tip.
            QVERIFY(!named<QCheckBox>(tips, "cbDontshow")->isChecked());
            named<QCheckBox>(tips, "cbDontshow")->click();
            named<QPushButton>(tips, "btnClose")->click();
            QVERIFY(!tips.isVisible());
        }
        // Read after both the tick and the close, through a freshly opened store, so the choice is
        // known to have left the dialog.
        QCOMPARE(SettingsStore::open()->value(QStringLiteral("FirstRun/keywordtools")).toInt(), 1);
        // A second object has no memory of what the first one showed. What keeps the topic hidden
        // here can therefore only be the stored setting.
        TdFirstUse again(m_settings);
        again.ShowTopic(QStringLiteral("keywordtools"));
        QVERIFY(!again.isVisible());
        // Any stored value hides the tip, false included.
        setSetting(QStringLiteral("FirstRun/seotools"), 0);
        again.ShowTopic(QStringLiteral("seotools"));
        QVERIFY(!again.isVisible());
        // Settings was not ticked: it still shows.
        again.ShowTopic(QStringLiteral("settings"));
        QVERIFY(again.isVisible());
        again.close();
    }

    void modalDialogsOpenedWhileTheTipShowsComeAboveIt()
    {
        setSetting(QStringLiteral("FirstRun"), QVariant());
        QWidget owner;
        owner.resize(600, 400);
        owner.show();
        TdFirstUse tips(m_settings, &owner);
        tips.ShowTopic(QStringLiteral("settings"));
        // The page is fully loaded before any dialog opens, so the same check at the end can tell
        // whether it was kept.
        QV_TRY_VERIFY(tutorial(tips)->toPlainText().contains(QLatin1String("Settings video")));
        QVERIFY(tips.StaysOnTop());

        // A window that is not modal leaves the tip on top.
        QWidget other(nullptr, Qt::Window);
        other.show();
        QVERIFY(tips.StaysOnTop());
        other.hide();

        // While modal dialogs show (one opened from another too), the tip
        // keeps its page but no longer keeps above them.
        QMessageBox question(QMessageBox::Question, QStringLiteral("Quorvane"), QStringLiteral("Really?"),
                             QMessageBox::Yes | QMessageBox::No, &owner);
        // open() makes the box modal and returns at once, unlike exec(), so the test can look at
        // the tip while the question is showing.
        question.open();
        QVERIFY(question.isVisible());
        QVERIFY(!tips.StaysOnTop());
        QVERIFY(tips.isVisible());
        QDialog nested(&question);
        nested.setModal(true);
        nested.show();
        // The first dialog goes while the one opened from it stays. One modal dialog is still
        // showing, so the tip must not return to the top until the nested one is answered as well.
        question.done(QMessageBox::No);
        QVERIFY(!question.isVisible());
        QVERIFY(!tips.StaysOnTop());
        nested.done(QDialog::Rejected);

        // All answered: the tip is on top again, still showing its page.
        QVERIFY(tips.StaysOnTop());
        QVERIFY(tips.isVisible());
        QCOMPARE(tips.CurrentTopic(), QStringLiteral("settings"));
        QVERIFY(tutorial(tips)->toPlainText().contains(QLatin1String("Settings video")));

        // Closed while a dialog shows, it is on top again when next shown.
        question.open();
        QVERIFY(!tips.StaysOnTop());
        named<QPushButton>(tips, "btnClose")->click();
        question.done(QMessageBox::No);
        // The flag comes back when the dialog ends although the tip is closed, and its coming back
        // must not make the tip visible again.
        QVERIFY(tips.StaysOnTop());
        QVERIFY(!tips.isVisible());

        // Hidden, the tip takes no part.
        question.open();
        // A modal dialog opening over a hidden tip does not take its flag away, in contrast to the
        // visible case above.
        QVERIFY(tips.StaysOnTop());
        question.done(QMessageBox::No);
    }

    void videoInTheDefaultBrowserOnlyWhenConfirmed()
    {
        setSetting(QStringLiteral("FirstRun"), QVariant());
        // Changes the settings object shared by all tests, so it is switched back at the end.
        m_settings.SetDefaultBrowserVideos(true);
        const QString video = m_server->url(QStringLiteral("/files/video_tutorials/settings/settings.html"));
        {
            DialogRecorder dialogs;
            // The answer has to be set before ShowTopic, which asks the question while it runs.
            dialogs.answer(QMessageBox::No);
            TdFirstUse tips(m_settings);
            tips.ShowTopic(QStringLiteral("settings"));
            QCOMPARE(dialogs.texts(),
                     QStringList{"This video will open in your default browser, click yes to continue"});
            // Answering No does not drop the video: it goes to the embedded viewer and nothing is
            // opened outside.
            QCOMPARE(tutorial(tips)->Address(), video);
            QVERIFY(dialogs.opened.isEmpty());
        }
        {
            DialogRecorder dialogs;
            dialogs.answer(QMessageBox::Yes);
            // A new object is needed, because one that has already shown a topic does nothing when
            // asked for it again. The tip was not ticked off in the first block, so the topic
            // still shows.
            TdFirstUse tips(m_settings);
            tips.ShowTopic(QStringLiteral("settings"));
            QCOMPARE(dialogs.opened, QStringList{video});
            // After Yes the video plays in the browser, and the embedded viewer is left on an
            // empty page instead of loading it too.
            QCOMPARE(tutorial(tips)->Address(), QStringLiteral("about:blank"));
        }
        m_settings.SetDefaultBrowserVideos(false);
    }

    void helpTopicWithoutVideoLeavesThePane()
    {
        TfHelp help(m_settings);
        // Size and visibility give the tree rows real positions, which clickTopic needs.
        help.resize(800, 500);
        help.show();
        QCOMPARE(named<QTreeWidget>(help, "tvHelpTopics")->topLevelItemCount(), 6);
        clickTopic(help, 5); // Settings
        const QString video = m_server->url(QStringLiteral("/files/video_tutorials/settings/settings.html"));
        QCOMPARE(help.VideoUrl(), video);
        QCOMPARE(named<TBrowserView>(help, "wbHelpVideo")->Address(), video);

        // The values fill :S0 and :S1 in list order, so the topic titled "Page Analysis" loses its
        // video address. The change stays in the database; the test that follows with the help
        // page uses another topic.
        TDBClass(TdbHelp::DatabaseName)
            .Execute(QStringLiteral("UPDATE FirstUse SET videourl=:S0 WHERE title=:S1"),
                     {QString(), QStringLiteral("Page Analysis")});
        clickTopic(help, 3);
        // Row 3 now has no video, so both the remembered address and the pane stay with the
        // Settings video chosen before.
        QCOMPARE(help.VideoUrl(), video);
        QCOMPARE(named<TBrowserView>(help, "wbHelpVideo")->Address(), video);

        QSignalSpy support(&help, &TfHelp::ContactSupportRequested);
        // The link's signal is emitted directly in place of a click on the label. The page answers
        // with a signal of its own and leaves opening the form to whoever listens.
        emit named<QLabel>(help, "lbContactSupport")->linkActivated(QStringLiteral("#support"));
        QCOMPARE(support.count(), 1);
    }

    // Offline, a tip or topic shows the help database's own text for it,
    // never a "could not be loaded" page.
    void offlineTipAndTopicShowTheHelpText()
    {
        setSetting(QStringLiteral("FirstRun"), QVariant());
        // The help database stays available; just the site holding the videos is moved to a closed
        // port.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key,
                                      FixtureServer::closedPortUrl(QStringLiteral("/")).chopped(1));
        const QString settingsText = QStringLiteral("Set the delay between searches");
        {
            TdFirstUse tips(m_settings);
            // The spy is attached before the topic is shown, so the end of the load cannot be
            // missed.
            QSignalSpy loaded(tutorial(tips), &TBrowserView::PageLoaded);
            tips.ShowTopic(QStringLiteral("settings"));
            QV_TRY_COMPARE(loaded.count(), 1);
            // The second argument of PageLoaded tells whether the load worked. It is false even
            // though readable help text is shown, so listeners can still tell a failure.
            QVERIFY(!loaded[0][1].toBool());
            QVERIFY(tutorial(tips)->toPlainText().contains(settingsText));
            QVERIFY(tutorial(tips)->toPlainText().contains(QLatin1String("Settings")));
            QVERIFY(!tutorial(tips)->toPlainText().contains(QLatin1String("could not be loaded")));
            tips.close();
        }
        TfHelp help(m_settings);
        help.resize(800, 500);
        help.show();
        auto* pane = named<TBrowserView>(help, "wbHelpVideo");
        QSignalSpy loaded(pane, &TBrowserView::PageLoaded);
        clickTopic(help, 0); // Keyword Tools
        QV_TRY_COMPARE(loaded.count(), 1);
        // Put back as soon as the load has ended; the text checks that follow need no server.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, m_server->baseUrl());
        QVERIFY(pane->toPlainText().contains(QLatin1String("Find keywords worth targeting")));
        QVERIFY(!pane->toPlainText().contains(QLatin1String("could not be loaded")));
    }

    void viewerLinksLeadOnlyToTheWebOrOwnFiles()
    {
        const QUrl page(QStringLiteral("http://site.test/dir/page.html"));
        // A file inside the program's data folder, to set against the file link outside it, which
        // has to be refused.
        QFile own(DataFolder() + QStringLiteral("reports/own.html"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("<p>own</p>");
        own.close();
        const QUrl ownUrl = QUrl::fromLocalFile(own.fileName());
        struct Row
        {
            QString link;
            QString expected;
        };
        // Links are resolved against the page at /dir/page.html: "/top" replaces the whole path,
        // while "next.html" replaces just the last part and stays in /dir. An empty expected text
        // means the link leads nowhere, which covers mailto, javascript and local files outside
        // the data folder.
        const QList<Row> rows = {
            {"/top", "http://site.test/top"},
            {"next.html", "http://site.test/dir/next.html"},
            {"https://other.test/x?a=1", "https://other.test/x?a=1"},
            {"mailto:someone@site.test", ""},
            {"javascript:alert(1)", ""},
            {"file:///etc/passwd", ""},
            {ownUrl.toString(), ownUrl.toString()},
        };
        for (const Row& r : rows)
            QCOMPARE(TBrowserView::ResolveLink(QUrl(r.link), page).toString(), r.expected);
        // Links that stay on the page shown and only move to one of its sections.
        const QList<std::pair<QString, bool>> sections = {
            {"#meta", true},
            {"page.html#meta", true},
            {"http://site.test/dir/page.html#meta", true},
            {"other.html#meta", false},
            {"http://other.test/dir/page.html#meta", false},
            {"#", false},
            {"page.html", false},
        };
        for (const auto& [link, section] : sections)
            QVERIFY2(TBrowserView::IsSectionLink(QUrl(link), page) == section, qPrintable(link));

        DialogRecorder dialogs;
        TBrowserView view;
        // The page address is passed along with the HTML because the viewer needs it as the base
        // for the relative link "/top".
        view.LoadHtml(QStringLiteral("<a href=\"/top\">t</a>"), page);
        emit view.anchorClicked(QUrl(QStringLiteral("/top")));
        emit view.anchorClicked(QUrl(QStringLiteral("mailto:x@y.test")));
        // Two links were clicked but one address was opened: the relative one in its resolved
        // form, while the mailto link opened nothing.
        QCOMPARE(dialogs.opened, QStringList{"http://site.test/top"});
    }

    void viewerFetchesInTheBackground()
    {
        TBrowserView view;
        QSignalSpy loaded(&view, &TBrowserView::PageLoaded);
        view.Navigate(m_server->url(QStringLiteral("/files/video_tutorials/keyword-tools/keyword-tools.html")));
        // True straight after the call, before the event loop has run again, which shows that
        // Navigate returns without waiting for the reply.
        QVERIFY(view.IsLoading());
        QV_TRY_COMPARE(loaded.count(), 1);
        QVERIFY(loaded[0][1].toBool());
        QVERIFY(view.toPlainText().contains(QLatin1String("Keyword video")));

        // No reply was set up for this path, so the load fails.
        view.Navigate(m_server->url(QStringLiteral("/missing")));
        // The spy keeps counting across both loads, so the second one brings the total to 2 and
        // its arguments are at index 1.
        QV_TRY_COMPARE(loaded.count(), 2);
        QVERIFY(!loaded[1][1].toBool());
        // Navigate was given a bare address with no help text to fall back on, so the viewer's own
        // failure page appears, unlike in the offline test above.
        QVERIFY(view.toPlainText().contains(QLatin1String("This page could not be loaded")));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QV_UI_TEST_MAIN(TestHelp)
#include "test_help.moc"
