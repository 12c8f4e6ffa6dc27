// The grid find dialog (Ctrl+F) and the search behind it.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "FixtureServer.h"
#include "MainWindowClicks.h"
#include "base/MakerSite.h"
#include "main/TGridFinder.h"
#include "main/TdFindInGrid.h"
#include "main/TfMain.h"
#include "util/ServiceAddresses.h"
#include "util/SettingsStore.h"

#include <QCheckBox>
#include <QLineEdit>

#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>

#include <memory>

namespace {

// Rows: "seo tools" | "<b>Rank</b> 1" ; "tools" | "rank checker" ; "SEO" | "ranking".
std::unique_ptr<QStandardItemModel> sampleModel()
{
    auto m = std::make_unique<QStandardItemModel>(3, 2);
    const char* cells[3][2] = {{"seo tools", "<b>Rank</b> 1"}, {"tools", "rank checker"}, {"SEO", "ranking"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            m->setItem(r, c, new QStandardItem(QString::fromLatin1(cells[r][c])));
    m->setHorizontalHeaderLabels({QStringLiteral("Keyword"), QStringLiteral("Rank note")});
    return m;
}

class GridPage : public QTableWidget, public IResultsGridPage
{
public:
    GridPage() : QTableWidget(2, 1)
    {
        setItem(0, 0, new QTableWidgetItem(QStringLiteral("alpha")));
        setItem(1, 0, new QTableWidgetItem(QStringLiteral("beta")));
    }
    QAbstractItemView* ResultsGrid() override { return this; }
};

} // namespace

class TestFindInGrid : public QObject
{
    Q_OBJECT
private slots:
    void findsInWalkOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QList<int>>("hits"); // row*10+column, in order
        using F = TGridFinder;
        QTest::newRow("top to bottom") << "rank" << int(F::TopToBottom) << int(F::AllCells) << QVariantMap{}
                                       << QList<int>{1, 11, 21};
        QTest::newRow("left to right") << "seo" << int(F::LeftToRight) << int(F::AllCells) << QVariantMap{}
                                       << QList<int>{0, 20};
        QTest::newRow("bottom to top") << "tools" << int(F::BottomToTop) << int(F::AllCells) << QVariantMap{}
                                       << QList<int>{10, 0};
        QTest::newRow("case sensitive") << "SEO" << int(F::TopToBottom) << int(F::AllCells)
                                        << QVariantMap{{"case", true}} << QList<int>{20};
        QTest::newRow("whole words") << "rank" << int(F::TopToBottom) << int(F::AllCells)
                                     << QVariantMap{{"whole", true}} << QList<int>{1, 11};
        QTest::newRow("from first char") << "tools" << int(F::TopToBottom) << int(F::AllCells)
                                         << QVariantMap{{"first", true}} << QList<int>{10};
        QTest::newRow("html tags ignored") << "rank 1" << int(F::TopToBottom) << int(F::AllCells)
                                           << QVariantMap{{"html", true}} << QList<int>{1};
        QTest::newRow("html tags kept") << "rank 1" << int(F::TopToBottom) << int(F::AllCells) << QVariantMap{}
                                        << QList<int>{};
        QTest::newRow("wildcards") << "r?nk*er" << int(F::TopToBottom) << int(F::AllCells)
                                   << QVariantMap{{"wild", true}} << QList<int>{11};
        QTest::newRow("fixed cells") << "rank" << int(F::TopToBottom) << int(F::AllCells)
                                     << QVariantMap{{"fixed", true}} << QList<int>{-9, 1, 11, 21};
        QTest::newRow("current row") << "rank" << int(F::TopToBottom) << int(F::CurrentRow) << QVariantMap{}
                                     << QList<int>{11};
    }
    void findsInWalkOrder()
    {
        QFETCH(QString, text);
        QFETCH(int, direction);
        QFETCH(int, scope);
        QFETCH(QVariantMap, options);
        QFETCH(QList<int>, hits);
        auto model = sampleModel();
        TGridFinder::Options o;
        o.CaseSensitive = options.value("case").toBool();
        o.WholeWords = options.value("whole").toBool();
        o.FromFirstChar = options.value("first").toBool();
        o.IgnoreHtmlTags = options.value("html").toBool();
        o.FixedCells = options.value("fixed").toBool();
        o.Wildcards = options.value("wild").toBool();
        const TGridFinder::Cell current{1, 0};
        QList<int> found;
        TGridFinder::Cell from;
        for (int i = 0; i < 10; ++i) {
            from = TGridFinder::FindNext(*model, text, o, TGridFinder::Direction(direction),
                                         TGridFinder::Scope(scope), current, from);
            if (!from.IsValid())
                break;
            found << from.Row * 10 + from.Column;
        }
        QCOMPARE(found, hits);
    }

    void ctrlFSearchesTheVisibleGrid()
    {
        FixtureServer server;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        SettingsStore::open()->setValue(QStringLiteral("FirstRun/seotools"), 1);
        ToolPages::Clear();
        ToolPages::Add({.Section = TMainPage::SE,
                        .SubIndex = 0,
                        .Caption = QStringLiteral("Position / Ranking"),
                        .Create = [](TfMain&) -> QWidget* { return new GridPage; }});
        TfMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier); // Home: no grid
        QVERIFY(!main.FindInGridDialog());
        main.ShowPage(TMainPage::SE, 0);
        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
        TdFindInGrid* find = main.FindInGridDialog();
        QVERIFY(find && find->isVisible());
        QCOMPARE(find->windowTitle(), QStringLiteral("Find text"));

        DialogRecorder dialogs;
        auto* text = named<QLineEdit>(*find, "edText");
        auto* ok = named<QPushButton>(*find, "btnOk");
        text->setText(QStringLiteral("beta"));
        ok->click();
        QCOMPARE(find->Grid()->currentIndex().row(), 1);
        QVERIFY(dialogs.shown.isEmpty());
        ok->click();
        QCOMPARE(dialogs.texts(), QStringList{"No more occurences of text beta"});
        text->setText(QStringLiteral("gamma"));
        ok->click();
        QCOMPARE(dialogs.texts().last(), QStringLiteral("Could not find text"));
        ToolPages::ResetToBuiltIn();
    }

    // Every page the main window lists for the find dialog gives it its own
    // results grid; the page is reached through its tabs and Ctrl+F pressed.
    void ctrlFFindsTheGridOfEveryListedPage_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("subPage");
        const auto se = int(TMainPage::SE);
        const auto ppc = int(TMainPage::PPC);
        QTest::newRow("Position / Ranking") << se << 0;
        QTest::newRow("Top sites for keywords") << se << 1;
        QTest::newRow("Backlinks to site") << se << 2;
        QTest::newRow("Keywords / Details") << ppc << 0;
        QTest::newRow("PPC top sites") << ppc << 1;
        QTest::newRow("Most popular keywords") << ppc << 2;
        QTest::newRow("Websites keyword list") << ppc << 3;
    }
    void ctrlFFindsTheGridOfEveryListedPage()
    {
        QFETCH(int, section);
        QFETCH(int, subPage);
        FixtureServer server;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        auto store = SettingsStore::open();
        store->setValue(QStringLiteral("CheckUpdates"), 0);
        for (const char* topic : {"seotools", "ppcanalysistools"})
            store->setValue(QStringLiteral("FirstRun/") + QLatin1String(topic), 1);
        store->sync();
        ToolPages::ResetToBuiltIn();
        TfMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QWidget* frame = main.ToolFrame(TMainPage(section), subPage);
        QVERIFY(frame);
        QV_CHECKED(ClickToToolPage(main, section == int(TMainPage::SE) ? QStringLiteral("Search Engine Tools")
                                                        : QStringLiteral("PPC Analysis"),
                    frame));
        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
        TdFindInGrid* find = main.FindInGridDialog();
        QVERIFY2(find && find->isVisible(), "Ctrl+F opened no find dialog");
        QVERIFY(find->Grid());
        QCOMPARE(find->Grid()->objectName(), QStringLiteral("sgResults"));
        QVERIFY(frame->isAncestorOf(find->Grid()));
        find->close();
        ServiceAddresses::clearOverrides();
    }
};

QV_UI_TEST_MAIN(TestFindInGrid)
#include "test_find_in_grid.moc"
