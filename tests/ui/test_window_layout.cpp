// The windows on a 1366 x 768 screen: the main window at its default size and
// every settings page and dialog show each field at least at its own minimum
// height, unclipped, with whole tab captions and column headers; the project
// dialog's caption and first focus.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "LayoutCheck.h"
#include "base/TdMsgGeneral.h"
#include "base/TdMsgQuestion.h"
#include "base/UiLook.h"
#include "help/TdContactSupport.h"
#include "help/TdFirstUse.h"
#include "main/TdAbout.h"
#include "main/TdFindInGrid.h"
#include "main/TdSplash.h"
#include "main/TfMain.h"
#include "model/TSearchEngineProject.h"
#include "seproject/TdClipboardPaste.h"
#include "seproject/TdModifySEProj.h"
#include "seproject/TdScheduleEditor.h"
#include "seproject/TdSearchEngineReportSettings.h"
#include "settings/TAppSettings.h"
#include "settings/TdInternetConnection.h"
#include "storage/TdbSEProjects.h"
#include "update/TdSoftwareUpdate.h"
#include "util/SettingsStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTextEdit>

#include <functional>

namespace {

const QSize kScreen(1366, 768);

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT

    void checkEveryTab(QWidget* top, QStringList& faults) { faults << LayoutCheck::FaultsOnEveryTab(top); }

    static void settle(QWidget* w) { QVERIFY(LayoutCheck::Settle(w)); }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), kScreen);
        auto s = SettingsStore::open();
        s->setValue(QStringLiteral("CheckUpdates"), 0);
        s->setValue(QStringLiteral("FirstRun/settings"), 1);
        s->sync();
    }

    void mainWindowAndSettingsPages()
    {
        ToolPages::Clear();
        TfMain main;
        settle(&main);
        // The default size on this screen, and the minimum fits the screen.
        QCOMPARE(main.size(), QSize(1145, 668));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(main.minimumWidth() <= screen.width() && main.minimumHeight() <= screen.height());
        QVERIFY(main.minimumWidth() <= main.width() && main.minimumHeight() <= main.height());

        QStringList faults = LayoutCheck::Faults(&main);
        auto* list = main.findChild<QListWidget*>(QStringLiteral("pMainNav"));
        for (const char* section : {"aGeneralSettings", "aHelp", "aUsefulResources"}) {
            main.findChild<QAction*>(QLatin1String(section))->trigger();
            LayoutCheck::Relayout();
            checkEveryTab(&main, faults);
        }
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            LayoutCheck::Relayout();
            checkEveryTab(&main, faults);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        ToolPages::ResetToBuiltIn();
    }

    // Every tool page of this build, each section and tab opened as the user
    // opens them, with no project loaded.
    void mainWindowWithEveryPage()
    {
        ToolPages::ResetToBuiltIn();
        TfMain main;
        settle(&main);
        QStringList faults;
        auto* list = main.findChild<QListWidget*>(QStringLiteral("pMainNav"));
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            LayoutCheck::Relayout();
            checkEveryTab(&main, faults);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void dialogs()
    {
        QStringList faults;
        auto check = [&](QWidget& dialog) {
            settle(&dialog);
            checkEveryTab(&dialog, faults);
            dialog.hide();
        };
        {
            TSearchEngineProject project(-1);
            TdModifySEProj d;
            d.SetProject(&project);
            check(d);
        }
        {
            TdScheduleEditor d;
            settle(&d);
            for (QRadioButton* kind : d.findChildren<QRadioButton*>()) {
                if (!kind->isVisible())
                    continue;
                kind->click();
                LayoutCheck::Relayout();
                faults << LayoutCheck::Faults(&d);
            }
            d.hide();
        }
        {
            TdClipboardPaste d;
            check(d);
        }
        {
            TdInternetConnection d;
            check(d);
            d.ShowSecondStep(true);
            check(d);
        }
        {
            TdContactSupport d;
            check(d);
        }
        {
            TAppSettings settings;
            TdFirstUse d(settings);
            check(d);
        }
        {
            TdAbout d;
            check(d);
        }
        {
            TdFindInGrid d;
            check(d);
        }
        {
            TAppSettings settings;
            TdSoftwareUpdate d(settings, nullptr);
            check(d);
        }
        {
            TdMsgGeneral d;
            check(d);
            TdMsgQuestion q;
            check(q);
        }
        {
            TdbSEProjects catalog;
            TSearchEngineProject project(-1);
            TdSearchEngineReportSettings d(project);
            check(d);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void projectDialogCaptionAndFirstFocus()
    {
        TSearchEngineProject fresh(-1);
        TdModifySEProj add;
        add.SetProject(&fresh);
        QCOMPARE(add.windowTitle(), QStringLiteral("Add Search Engine Project"));
        add.show();
        QVERIFY(QTest::qWaitForWindowActive(&add));
        QCOMPARE(QApplication::focusWidget(), add.findChild<QLineEdit*>(QStringLiteral("eProjectName")));
        // Typing goes straight into the name.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Shop"));
        QCOMPARE(add.findChild<QLineEdit*>(QStringLiteral("eProjectName"))->text(), QStringLiteral("Shop"));
        add.hide();

        TdbSEProjects catalog;
        TSearchEngineProject stored(-1);
        stored.SetName(QStringLiteral("Shop"));
        stored.SetDomain(QStringLiteral("www.shop.test"));
        stored.IncludeSearchEngine(seGoogle);
        stored.AddKeyword(QStringLiteral("shoes"));
        stored.Save();
        QVERIFY(stored.Id() >= 0);
        TdModifySEProj edit;
        edit.SetProject(&stored);
        QCOMPARE(edit.windowTitle(), QStringLiteral("Modify Search Engine Project"));
    }
};

QV_UI_TEST_MAIN_1366(TestWindowLayout)

#include "test_window_layout.moc"
