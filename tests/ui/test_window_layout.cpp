// The windows on a 1366 x 768 screen: the main window at its default size and
// every settings page and dialog show each field at least at its own minimum
// height, unclipped, with whole tab captions and column headers; the project
// dialog's caption and first focus.
#include "UiTestMain.h"

#include "DialogRecorder.h"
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

bool isInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QAbstractItemView*>(w);
}

QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 '%2' %3 in %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text,
             w->window()->objectName());
}

// Where a widget's rectangle leaves an ancestor's, up to the window or to the
// scroll area that shows it (which scrolls instead of clipping).
QString clipping(const QWidget* w)
{
    const QRect own(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(a) || a->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return {};
        const QRect area(a->mapTo(w->window(), QPoint(0, 0)), a->size());
        if (!area.contains(own))
            return QStringLiteral("clipped by %1 (%2 outside %3)")
                .arg(QString::fromLatin1(a->metaObject()->className()) + QLatin1Char(' ') + a->objectName())
                .arg(QStringLiteral("%1,%2 %3x%4").arg(own.x()).arg(own.y()).arg(own.width()).arg(own.height()),
                     QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
        if (a->isWindow())
            break;
    }
    return {};
}

// Every fault of the visible fields of `top`, one line each.
QStringList layoutFaults(QWidget* top)
{
    QStringList faults;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->window() != top)
            continue;
        // Parts of a field (a spin box's text, a list's header) go with it.
        const bool part = qobject_cast<QHeaderView*>(w) || (w->parentWidget() && isInput(w->parentWidget()))
                          || w->objectName().startsWith(QLatin1String("qt_"));
        if (isInput(w) && !part) {
            const int need = w->minimumSizeHint().height();
            if (need > 0 && w->height() < need)
                faults << QStringLiteral("%1: %2 px high, needs %3").arg(describe(w)).arg(w->height()).arg(need);
            const QString clip = clipping(w);
            if (!clip.isEmpty())
                faults << describe(w) + QStringLiteral(": ") + clip;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const int need = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
                if (tabs->tabRect(i).width() < need || !tabs->rect().contains(tabs->tabRect(i)))
                    faults << QStringLiteral("tab '%1' of %2 clipped").arg(tabs->tabText(i), top->objectName());
            }
        }
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal) {
            const QAbstractItemModel* model = header->model();
            for (int i = 0; model && i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString text = model->headerData(i, Qt::Horizontal).toString();
                const int need = header->fontMetrics().horizontalAdvance(text);
                if (header->sectionSize(i) < need)
                    faults << QStringLiteral("column '%1' of %2 clipped").arg(text, top->objectName());
            }
        }
    }
    // A window larger than the screen cuts off its own edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (top->isWindow() && (top->width() > screen.width() || top->height() > screen.height()))
        faults << QStringLiteral("%1 is %2x%3, larger than the screen")
                      .arg(top->objectName())
                      .arg(top->width())
                      .arg(top->height());
    return faults;
}

// Lets the layouts follow a change (a new tab's bold caption, a panel shown)
// as they do before the user sees it.
void relayout()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

void settle(QWidget* w)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    relayout();
}

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT

    void checkEveryTab(QWidget* top, QStringList& faults)
    {
        // Each page of each pager in turn, as the user opens them.
        for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible())
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                relayout();
                faults << layoutFaults(top);
            }
        }
        faults << layoutFaults(top);
    }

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

        QStringList faults = layoutFaults(&main);
        auto* list = main.findChild<QListWidget*>(QStringLiteral("pMainNav"));
        for (const char* section : {"aGeneralSettings", "aHelp", "aUsefulResources"}) {
            main.findChild<QAction*>(QLatin1String(section))->trigger();
            relayout();
            checkEveryTab(&main, faults);
        }
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            relayout();
            checkEveryTab(&main, faults);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        ToolPages::ResetToBuiltIn();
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
                relayout();
                faults << layoutFaults(&d);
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

// The offscreen platform given a 1366 x 768 screen.
int main(int argc, char** argv)
{
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/qv-screen-XXXXXX.json"));
    if (!config.open())
        return 1;
    config.write(R"({"screens": [{"name": "s1366", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    UiTestEnvironment::PrepareProcess();
    QApplication app(argc, argv);
    UiTestEnvironment::PrepareApplication();
    // The program's own look: its font and padding decide what fits.
    UiLook::ApplyApplicationStyle(app);
    TestWindowLayout tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_window_layout.moc"
