// The keyword finder page against the local stand-ins of the keyword-data
// service and the keyword sources, through its own buttons: a fetch from a
// seed through the suggestion, finder and popularity tasks up to the target
// count with the figures per row, Stop during the first stage, an import
// with blank lines, Stop while a long import file is read, moving to the
// saved list, CSV export and sending to the sorter, the keyword column's
// width and the sort arrow; and both pages registered in the main window.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "FixtureServer.h"

#include "base/KeywordListFile.h"
#include "base/TCircularProgress.h"
#include "engines/EngineAddresses.h"
#include "engines/keywords/KeywordDataService.h"
#include "engines/keywords/KeywordSourceAddresses.h"
#include "keywords/TfKeywordFinder.h"
#include "keywords/TfKeywordSorter.h"
#include "main/TfMain.h"
#include "util/ServiceAddresses.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The pairs as the service writes them: backslash-escaped quotes inside a JSON string.
std::string serviceAnswer(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string inner;
    for (const auto& [keyword, figure] : pairs)
        inner += (inner.empty() ? "" : ",") + std::string("\\\"") + keyword + "\\\":" + figure;
    return "{\"status\":\"ok\",\"data\":\"{" + inner + "}\"}";
}

QStringList countedKeywords(const RecordedRequest& r)
{
    QString query = QString::fromStdString(r.query);
    query.replace(QLatin1Char('+'), QStringLiteral("%20"));
    QStringList out;
    for (const auto& [key, value] : QUrlQuery(query).queryItems(QUrl::FullyDecoded))
        if (key == QLatin1String("keywords[]"))
            out << value;
    return out;
}

// The calls to the keyword-data service of one type ("suggestion_counts" or
// "counts"). A run asks for the suggestions and for the seed's figures at the
// same time, so the calls arrive in no set order: a test picks a call by its
// type, never by where it arrived.
std::vector<RecordedRequest> callsOfType(const FixtureServer& server, const std::string& type)
{
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : server.requestsTo("/kd/v5.4/json.php"))
        if (r.param("type") == type)
            out.push_back(r);
    return out;
}

QStringList column(const QTableView* view, int c)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, c).data().toString();
    return out;
}

// A row's texts by its keyword.
QStringList rowOf(const QTableView* view, const QString& keyword)
{
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString() == keyword) {
            QStringList cells;
            for (int c = 0; c < view->model()->columnCount(); ++c)
                cells << view->model()->index(r, c).data().toString();
            return cells;
        }
    return {};
}

// Which way the sort arrow drawn in `section` points: 1 down, -1 up, 0 when
// none is drawn. The arrow is the rightmost patch of the section that
// differs with the indicator shown and hidden (the caption moves over as
// well, further left); a triangle pointing down has most of its pixels in
// its upper half.
int arrowDirection(QHeaderView* header, int section)
{
    const QImage with = header->grab().toImage();
    header->setSortIndicatorShown(false);
    const QImage without = header->grab().toImage();
    header->setSortIndicatorShown(true);
    const int left = header->sectionViewportPosition(section);
    const auto differs = [&](int x) {
        for (int y = 0; y < with.height(); ++y)
            if (with.pixel(x, y) != without.pixel(x, y))
                return true;
        return false;
    };
    int right = left + header->sectionSize(section) - 1;
    while (right >= left && !differs(right))
        --right;
    int first = right;
    while (first > left && differs(first - 1))
        --first;
    QList<int> rows;
    for (int y = 0; y < with.height(); ++y)
        for (int x = first; x <= right; ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                rows << y;
    if (rows.isEmpty())
        return 0;
    const double middle = (rows.first() + rows.last()) / 2.0;
    const auto upper = std::count_if(rows.begin(), rows.end(), [middle](int y) { return y < middle; });
    const auto lower = std::count_if(rows.begin(), rows.end(), [middle](int y) { return y > middle; });
    return upper > lower ? 1 : upper < lower ? -1 : 0;
}

} // namespace

class TestKeywordFinder : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    std::unique_ptr<TfKeywordSorter> sorter;
    std::unique_ptr<TfKeywordFinder> page;
    QTemporaryDir dir;
    int sorterShown = 0;

    QMutex lock;
    std::vector<std::pair<std::string, std::string>> suggestions; // the service's related keywords
    std::map<QString, QString> figures;                           // raw figure per keyword; absent: left out
    bool suggestionsHang = false;
    std::optional<Reply> suggestionsReply; // the service's answer to a suggestion call, when not the suggestions
    // The answer to a counts call whose batch holds a keyword starting with "fail".
    std::optional<Reply> failingCounts;

    void serve()
    {
        server = std::make_unique<FixtureServer>();
        ServiceAddresses::clearOverrides();
        ServiceAddresses::setOverride(KeywordDataAddresses::BaseAddress.key, server->url(QStringLiteral("/kd")));
        ServiceAddresses::setOverride(KeywordDataAddresses::AccessToken.key, QStringLiteral("test-token"));
        ServiceAddresses::setOverride(KeywordSourceAddresses::WordTrackerHost.key, server->url(QStringLiteral("/wt")));
        ServiceAddresses::setOverride(EngineAddresses::YahooSearchHost.key, server->url(QStringLiteral("/yahoo")));
        ServiceAddresses::setOverride(EngineAddresses::AskHost.key, server->url(QStringLiteral("/ask")));
        ServiceAddresses::setOverride(EngineAddresses::GoogleHost.key, server->url(QStringLiteral("/g/%%suffix%%")));
        server->serveText("/kd/unixtime.php", "1700000000", "text/plain");
        server->route("/kd/v5.4/json.php", [this](const RecordedRequest& r) {
            QMutexLocker g(&lock);
            if (r.param("type") == "suggestion_counts" && suggestionsReply)
                return *suggestionsReply;
            if (r.param("type") == "suggestion_counts")
                return suggestionsHang ? Reply::hanging() : Reply::text(serviceAnswer(suggestions));
            std::vector<std::pair<std::string, std::string>> pairs;
            const QStringList batch = countedKeywords(r);
            if (failingCounts && std::any_of(batch.begin(), batch.end(), [](const QString& k) {
                    return k.startsWith(QLatin1String("fail"));
                }))
                return *failingCounts;
            for (const QString& k : batch) {
                const auto it = figures.find(k.toLower());
                if (it != figures.end())
                    pairs.push_back({k.toLower().toStdString(), it->second.toStdString()});
            }
            return Reply::text(serviceAnswer(pairs));
        });
        // The keyword-list page offers two keywords per keyword; the other
        // sources answer with pages that suggest nothing.
        for (const char* source : {"/yahoo/*", "/ask/*", "/g/*"})
            server->route(source, Reply::html("<html><body></body></html>"));
        server->route("/wt/", [](const RecordedRequest& r) {
            const std::string k = r.param("seed");
            return Reply::html("<table><tr><td>1</td><td><a href=\"/?seed=x\">" + k
                               + " w1</a></td></tr>\n"
                                 "<tr><td>2</td><td><a href=\"/?seed=x\">"
                               + k + " W2!</a></td></tr></table>");
        });
    }

    QTableView* results() { return named<QTableView>(*page, "lvResults"); }
    QTableView* saved() { return named<QTableView>(*page, "lvSaved"); }

    void waitForEnd(QPushButton* start)
    {
        QSignalSpy ended(page.get(), &TfKeywordFinder::runEnded);
        start->click();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
    }

    void import(const QByteArray& file)
    {
        const QString path = dir.filePath(QStringLiteral("import.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        QV_CHECKED(chooseImportFile(path));
        QV_CHECKED(waitForEnd(named<QPushButton>(*page, "btnImportKeywords")));
    }

    // The import panel with `path` chosen through Browse, as a user does.
    void chooseImportFile(const QString& path)
    {
        named<QPushButton>(*page, "pImportButton")->click();
        DialogRecorder rec;
        rec.answerWith([path](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
        named<QPushButton>(*page, "btnBrowse")->click();
        QCOMPARE(named<QLineEdit>(*page, "edFile")->text(), path);
    }

private slots:
    void init()
    {
        serve();
        suggestions.clear();
        figures.clear();
        suggestionsHang = false;
        suggestionsReply.reset();
        failingCounts.reset();
        sorter = std::make_unique<TfKeywordSorter>();
        page = std::make_unique<TfKeywordFinder>([this] { return sorter.get(); }, [this] { ++sorterShown; });
        page->resize(1000, 560);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get(), HangGuard::LimitMs()));
    }
    void cleanup()
    {
        page.reset();
        sorter.reset();
        server.reset();
        ServiceAddresses::clearOverrides();
    }

    void fetchFromASeedUpToTheTargetWithFiguresPerRow()
    {
        suggestions = {{"seo", "5"}, {"seo tools", "5"}, {"seo guide", "false"}};
        figures = {{QStringLiteral("seo"), QStringLiteral("1000")},
                   {QStringLiteral("seo tools"), QStringLiteral("213")},
                   {QStringLiteral("seo guide"), QStringLiteral("21")}};
        for (const char* k : {"seo w1", "seo tools w1", "seo guide w1", "seo w2 ", "seo tools w2 "})
            figures[QString::fromLatin1(k)] = QStringLiteral("5000");
        auto* slider = named<QSlider>(*page, "tbResults");
        QCOMPARE(named<QLabel>(*page, "lbFetchCount")->text(), QStringLiteral("200"));
        slider->setValue(1);
        QCOMPARE(named<QLabel>(*page, "lbFetchCount")->text(), QStringLiteral("20"));
        auto* fetch = named<QPushButton>(*page, "btnFetch");
        QVERIFY(!fetch->isEnabled());
        QTest::keyClicks(named<QLineEdit>(*page, "edKeyword"), QStringLiteral("SEO"));
        QCOMPARE(named<QLineEdit>(*page, "edKeyword")->text(), QStringLiteral("seo"));
        QSignalSpy ended(page.get(), &TfKeywordFinder::runEnded);
        fetch->click();
        QCOMPARE(fetch->text(), QStringLiteral("Stop"));
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QCOMPARE(fetch->text(), QStringLiteral("Fetch keywords"));

        // The seed, the two suggestions and what the keyword-list page gave
        // for the three of them: nine keywords, below the target of 20.
        const QStringList keywords = column(results(), TfKeywordFinder::colKeyword);
        QCOMPARE(keywords.size(), 9);
        QCOMPARE(named<QLabel>(*page, "lbKeywordCount")->text(), QStringLiteral("9"));
        const std::vector<RecordedRequest> suggestionCalls = callsOfType(*server, "suggestion_counts");
        QCOMPARE(suggestionCalls.size(), size_t(1));
        QCOMPARE(suggestionCalls.front().param("limit"), std::string("25"));
        // Figures by the estimate rules; a keyword whose figures round to 0
        // keeps them; one the service left out shows "-".
        QCOMPARE(rowOf(results(), "seo"), (QStringList{"seo", "32", "6", "4", "46"}));
        QCOMPARE(rowOf(results(), "seo tools"), (QStringList{"seo tools", "7", "1", "1", "10"}));
        QCOMPARE(rowOf(results(), "seo guide"), (QStringList{"seo guide", "0", "0", "0", "0"}));
        QCOMPARE(rowOf(results(), "seo w1"), (QStringList{"seo w1", "166", "32", "23", "234"}));
        QCOMPARE(rowOf(results(), "seo guide w2 "), (QStringList{"seo guide w2 ", "-", "-", "-", "-"}));
        // Sorted by Google, descending.
        QCOMPARE(keywords.first(), QStringLiteral("seo w1"));
        QCOMPARE(keywords.last(), QStringLiteral("seo guide w2 "));
        QCOMPARE(named<QLabel>(*page, "lbStatus")->text(), QStringLiteral("Idle"));
        // Every keyword was counted once.
        int counted = 0;
        for (const RecordedRequest& r : server->requestsTo("/kd/v5.4/json.php"))
            counted += static_cast<int>(countedKeywords(r).size());
        QCOMPARE(counted, 9);
    }

    void targetCountCapsTheFinder()
    {
        for (int i = 0; i < 16; ++i)
            suggestions.push_back({"kw " + std::to_string(i), "1"});
        named<QSlider>(*page, "tbResults")->setValue(1);
        QTest::keyClicks(named<QLineEdit>(*page, "edKeyword"), QStringLiteral("kw"));
        QV_CHECKED(waitForEnd(named<QPushButton>(*page, "btnFetch")));
        QCOMPARE(results()->model()->rowCount(), 20);
        // Nothing had figures.
        QCOMPARE(rowOf(results(), "kw 3").value(4), QStringLiteral("-"));
    }

    void stopDuringTheFirstStageNeverStartsTheSecond()
    {
        suggestionsHang = true;
        QTest::keyClicks(named<QLineEdit>(*page, "edKeyword"), QStringLiteral("seo"));
        QTest::keyClick(named<QLineEdit>(*page, "edKeyword"), Qt::Key_Return);
        QVERIFY(page->IsFetching());
        QVERIFY(server->waitForInFlight(1));
        QSignalSpy ended(page.get(), &TfKeywordFinder::runEnded);
        named<QPushButton>(*page, "btnFetch")->click();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QCOMPARE(server->requestCount("/wt/"), 0);
        QCOMPARE(column(results(), 0), QStringList{"seo"});
        QCOMPARE(named<QLabel>(*page, "lbStatus")->text(), QStringLiteral("Sorry nothing found for that keyword.."));
    }

    // In a window whose style sheet gives buttons a minimum width, as the
    // program's does, "Stop" keeps the width of "Fetch keywords": the search
    // row stands still while a fetch runs.
    void theRunButtonKeepsItsWidthInAStyledWindow()
    {
        QWidget window;
        window.setStyleSheet(QStringLiteral("QPushButton { padding: 5px 14px; min-width: 64px; }"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page.get());
        window.resize(1000, 560);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, HangGuard::LimitMs()));
        auto* fetch = named<QPushButton>(*page, "btnFetch");
        auto* search = named<QLineEdit>(*page, "edKeyword");
        suggestionsHang = true;
        QTest::keyClicks(search, QStringLiteral("seo"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect idle = fetch->geometry();
        const int searchWidth = search->width();
        QVERIFY(fetch->width() >= fetch->sizeHint().width());
        fetch->click();
        QCOMPARE(fetch->text(), QStringLiteral("Stop"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(fetch->geometry(), idle);
        QCOMPARE(search->width(), searchWidth);
        QSignalSpy ended(page.get(), &TfKeywordFinder::runEnded);
        fetch->click();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        layout->removeWidget(page.get());
        page->setParent(nullptr);
    }

    void importListsNonBlankLinesAndCountsThemWhateverTheirCase()
    {
        figures = {{QStringLiteral("seo tips"), QStringLiteral("1000")}};
        QV_CHECKED(import("SEO Tips\r\n\r\n   \n  seo tools  \n=cmd|calc\n"));
        QCOMPARE(column(results(), 0).size(), 3);
        QCOMPARE(rowOf(results(), "SEO Tips"), (QStringList{"SEO Tips", "32", "6", "4", "46"}));
        QCOMPARE(rowOf(results(), "seo tools").value(1), QStringLiteral("-"));
        QCOMPARE(server->requestCount("/wt/"), 0);
        QCOMPARE(named<QLabel>(*page, "lbStatus")->text(), QStringLiteral("Idle"));
    }

    // The service writes "false" for a keyword it has no figure for, and a
    // count beyond 64 bits is none a search could have: both shown as
    // without figures, not as a measured 0 (which a real 0 still is). A
    // malformed count is no figure for its own keyword only, and the keyword
    // after it keeps its count.
    void aKeywordWithoutAFigureShowsADash()
    {
        figures = {{QStringLiteral("seo tips"), QStringLiteral("1000")},
                   {QStringLiteral("zzqx"), QStringLiteral("false")},
                   {QStringLiteral("huge"), QStringLiteral("18446744073709551616")},
                   {QStringLiteral("quiet"), QStringLiteral("0")},
                   {QStringLiteral("minus"), QStringLiteral("-1")},
                   {QStringLiteral("after minus"), QStringLiteral("2130")},
                   {QStringLiteral("quoted"), QStringLiteral("\\\"12,000\\\"")},
                   {QStringLiteral("after quoted"), QStringLiteral("1000")}};
        QV_CHECKED(import("SEO Tips\nzzqx\nhuge\nquiet\nminus\nafter minus\nquoted\nafter quoted\n"));
        QCOMPARE(results()->model()->rowCount(), 8);
        QCOMPARE(rowOf(results(), "zzqx"), (QStringList{"zzqx", "-", "-", "-", "-"}));
        QCOMPARE(rowOf(results(), "huge"), (QStringList{"huge", "-", "-", "-", "-"}));
        QCOMPARE(rowOf(results(), "minus"), (QStringList{"minus", "-", "-", "-", "-"}));
        QCOMPARE(rowOf(results(), "after minus"), (QStringList{"after minus", "71", "14", "10", "100"}));
        QCOMPARE(rowOf(results(), "quoted"), (QStringList{"quoted", "-", "-", "-", "-"}));
        QCOMPARE(rowOf(results(), "after quoted"), (QStringList{"after quoted", "32", "6", "4", "46"}));
        QCOMPARE(rowOf(results(), "quiet"), (QStringList{"quiet", "0", "0", "0", "0"}));
        QCOMPARE(rowOf(results(), "SEO Tips"), (QStringList{"SEO Tips", "32", "6", "4", "46"}));
        QCOMPARE(named<QLabel>(*page, "lbStatus")->text(), QStringLiteral("Idle"));
    }

    // A source that fails is named in the status with its reason, while
    // the other sources still give their keywords.
    void aFailingSourceIsNamedWithItsReason()
    {
        suggestionsReply = Reply::statusOnly(500);
        for (const char* k : {"seo", "seo w1", "seo w2 "})
            figures[QString::fromLatin1(k)] = QStringLiteral("1000");
        QTest::keyClicks(named<QLineEdit>(*page, "edKeyword"), QStringLiteral("seo"));
        QV_CHECKED(waitForEnd(named<QPushButton>(*page, "btnFetch")));
        QCOMPARE(column(results(), TfKeywordFinder::colKeyword).size(), 3);
        QCOMPARE(named<QLabel>(*page, "lbStatus")->text(),
                 QStringLiteral("Keyword suggestion service failed for \"seo\": HTTP 500"));
    }

    void failedCountsShowTheirRowsAsFailedWithTheReason_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server error") << 500 << QString() << QStringLiteral("HTTP 500");
        QTest::newRow("refusal page") << 200 << QStringLiteral("<html><body>Access refused for this key</body></html>")
                                      << QStringLiteral("the service's answer could not be read");
    }

    void failedCountsShowTheirRowsAsFailedWithTheReason()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, reason);
        failingCounts = status == 200 ? Reply::html(body.toStdString()) : Reply::statusOnly(status);
        // 49 keywords fill the first batch, which is answered; the second fails.
        QByteArray list;
        for (int i = 0; i < 49; ++i) {
            list += "good " + QByteArray::number(i) + "\n";
            figures[QStringLiteral("good %1").arg(i)] = QStringLiteral("1000");
        }
        list += "Fail Me\nfail too\n";
        QV_CHECKED(import(list));

        QCOMPARE(results()->model()->rowCount(), 51);
        QCOMPARE(rowOf(results(), "good 7"), (QStringList{"good 7", "32", "6", "4", "46"}));
        for (const char* k : {"Fail Me", "fail too"}) {
            QCOMPARE(rowOf(results(), k), (QStringList{k, "failed", "failed", "failed", "failed"}));
            const QModelIndexList hit = results()->model()->match(results()->model()->index(0, 0), Qt::DisplayRole,
                                                                  QString::fromLatin1(k));
            QCOMPARE(hit.size(), 1);
            QCOMPARE(hit.first().siblingAtColumn(TfKeywordFinder::colCombined).data(Qt::ToolTipRole).toString(),
                     QStringLiteral("No search counts: ") + reason);
        }
        QCOMPARE(results()->model()->index(0, 1).data(Qt::ToolTipRole), QVariant());
        QCOMPARE(named<QLabel>(*page, "lbStatus")->text(),
                 QStringLiteral("Search counts failed for 2 keyword(s): ") + reason);

        // Saved, a failed row carries no figure.
        results()->selectAll();
        named<QPushButton>(*page, "btnMove")->click();
        QCOMPARE(rowOf(saved(), "Fail Me"), (QStringList{"Fail Me", "-"}));
        QCOMPARE(rowOf(saved(), "good 7"), (QStringList{"good 7", "46"}));
    }

    void aFailedImportLeavesTheListAsItWas()
    {
        figures = {{QStringLiteral("kept"), QStringLiteral("1000")}};
        QV_CHECKED(import("kept\nalso kept\n"));
        const QStringList before = column(results(), 0);
        QCOMPARE(before.size(), 2);
        const int counted = server->requestCount("/kd/v5.4/json.php");

        // Larger than a keyword list can be: refused before it is read.
        const QString huge = dir.filePath(QStringLiteral("huge.txt"));
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(KeywordListFile::MaxFileBytes + 1));
        }
        QV_CHECKED(chooseImportFile(huge));
        {
            DialogRecorder rec;
            named<QPushButton>(*page, "btnImportKeywords")->click();
            QCOMPARE(rec.captions(), QStringList{QStringLiteral("File too large..")});
            QVERIFY(rec.texts().last().contains(QLatin1String("16 MB")));
        }
        QCOMPARE(column(results(), 0), before);
        QVERIFY(!page->IsFetching());

        // A file that opens but cannot be read (whoever runs the test).
        const QString unreadable = QStringLiteral("/proc/self/mem");
        QV_CHECKED(chooseImportFile(unreadable));
        {
            DialogRecorder rec;
            QV_CHECKED(waitForEnd(named<QPushButton>(*page, "btnImportKeywords")));
            QCOMPARE(rec.captions(), QStringList{QStringLiteral("Unable to open file..")});
        }
        QCOMPARE(named<QLabel>(*page, "lbStatus")->text(), QStringLiteral("Idle"));
        QCOMPARE(column(results(), 0), before);
        QCOMPARE(server->requestCount("/kd/v5.4/json.php"), counted);
        QVERIFY(named<QPushButton>(*page, "btnImportKeywords")->isEnabled());
        QCOMPARE(named<QPushButton>(*page, "btnImportKeywords")->text(), QStringLiteral("Import keywords"));
    }

    void theReaderRefusesAFileThatIsTooLarge()
    {
        // The cap holds in the reader itself, whoever calls it.
        const QString path = dir.filePath(QStringLiteral("edge.txt"));
        for (const qint64 size : {KeywordListFile::MaxFileBytes, KeywordListFile::MaxFileBytes + 1}) {
            {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                QVERIFY(f.resize(size));
            }
            QString text;
            QString error;
            const bool read = KeywordListFile::ReadText(path, text, error);
            QCOMPARE(read, size <= KeywordListFile::MaxFileBytes);
            QCOMPARE(error.contains(QLatin1String("larger than 16 MB")), !read);
        }
    }

    void importReadsTheFileWhileTheWindowGoesOnAndStopEndsIt()
    {
        figures = {{QStringLiteral("kept"), QStringLiteral("1000")}};
        QV_CHECKED(import("kept\nalso kept\n"));
        const QStringList before = column(results(), 0);
        const int counted = server->requestCount("/kd/v5.4/json.php");

        // A long list: the press returns at once, with the read going on.
        const QString path = dir.filePath(QStringLiteral("long.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray lines;
            for (int i = 0; i < 400000; ++i)
                lines += "keyword " + QByteArray::number(i) + "\n";
            QVERIFY(f.write(lines) == lines.size());
        }
        QV_CHECKED(chooseImportFile(path));
        auto* import = named<QPushButton>(*page, "btnImportKeywords");
        QSignalSpy ended(page.get(), &TfKeywordFinder::runEnded);
        import->click();
        QCOMPARE(named<QLabel>(*page, "lbStatus")->text(), QStringLiteral("Importing keywords from file"));
        QCOMPARE(import->text(), QStringLiteral("Stop"));
        QVERIFY(import->isEnabled());
        QVERIFY(page->IsFetching());
        QVERIFY(named<TCircularProgress>(*page, "advProgress")->isVisible());
        // Stop while it reads: the list stays as it was and nothing is counted.
        import->click();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QCOMPARE(column(results(), 0), before);
        QCOMPARE(named<QLabel>(*page, "lbStatus")->text(), QStringLiteral("Idle"));
        QCOMPARE(import->text(), QStringLiteral("Import keywords"));
        QVERIFY(import->isEnabled());
        QVERIFY(!page->IsFetching());
        QVERIFY(!named<TCircularProgress>(*page, "advProgress")->isVisible());
        QCOMPARE(server->requestCount("/kd/v5.4/json.php"), counted);

        // Not stopped, the same file is listed whole and its figures are fetched
        // (stopped here: 400,000 keywords take their time).
        import->click();
        QV_TRY_COMPARE(results()->model()->rowCount(), 400000);
        QCOMPARE(results()->model()->index(399999, 0).data().toString(), QStringLiteral("keyword 399999"));
        import->click();
        QVERIFY(ended.count() > 1 || ended.wait(HangGuard::LimitMs()));
        QCOMPARE(import->text(), QStringLiteral("Import keywords"));
    }

    void theKeywordColumnGetsTheWidthItsKeywordsNeed()
    {
        const QString longKeyword = QStringLiteral("best cheap flights from london to new york");
        QV_CHECKED(import(("seo\n" + longKeyword + "\n").toUtf8()));
        const int pageWidth = page->width();
        const int text = results()->fontMetrics().horizontalAdvance(longKeyword);
        QCOMPARE(results()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        QV_TRY_VERIFY2(results()->columnWidth(0) >= text + 4,
                     qPrintable(QStringLiteral("column %1, text %2").arg(results()->columnWidth(0)).arg(text)));
        // Every column is seen whole, and the saved list keeps the rest.
        const int columns = results()->horizontalHeader()->length();
        QVERIFY(columns <= results()->viewport()->width());
        auto* savedGroup = named<QGroupBox>(*page, "AdvGroupBox1");
        QVERIFY(savedGroup->width() >= savedGroup->minimumSizeHint().width());
        QVERIFY(savedGroup->isVisible());

        // A keyword longer than the page can show is cut at its edge; the page never widens.
        const QString endless = QString(400, QLatin1Char('w'));
        QV_CHECKED(import(endless.toUtf8()));
        QCOMPARE(page->width(), pageWidth);
        QVERIFY(page->minimumSizeHint().width() <= pageWidth);
        QVERIFY(results()->columnWidth(0) < results()->fontMetrics().horizontalAdvance(endless));
        QVERIFY(savedGroup->width() >= savedGroup->minimumSizeHint().width());
        QVERIFY(savedGroup->width() >= page->width() / 6);
        QVERIFY(savedGroup->geometry().right() <= page->width());
    }

    // The two panels keep the widths the page gives them while keywords
    // arrive, long ones included: the page never jumps under the user.
    void thePanelsKeepTheirWidthsWhileResultsArrive()
    {
        suggestions = {{"seo", "5"},
                       {"seo tools for the very long tail of searches that hardly anybody ever makes", "5"}};
        auto* resultsPanel = named<QGroupBox>(*page, "AdvGroupBox2");
        auto* savedPanel = named<QGroupBox>(*page, "AdvGroupBox1");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int resultsWidth = resultsPanel->width();
        const int savedWidth = savedPanel->width();
        QVERIFY(savedWidth > 0 && resultsWidth > savedWidth);
        QList<int> seen;
        connect(results()->model(), &QAbstractItemModel::rowsInserted, page.get(), [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            seen << resultsPanel->width() << savedPanel->width();
        });
        QTest::keyClicks(named<QLineEdit>(*page, "edKeyword"), QStringLiteral("seo"));
        QV_CHECKED(waitForEnd(named<QPushButton>(*page, "btnFetch")));
        QVERIFY(results()->model()->rowCount() >= 2);
        QVERIFY(!seen.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        seen << resultsPanel->width() << savedPanel->width();
        for (int i = 0; i < seen.size(); i += 2) {
            QCOMPARE(seen[i], resultsWidth);
            QCOMPARE(seen[i + 1], savedWidth);
        }
        // Moved to the saved list, the long keyword does not widen that one either.
        results()->selectAll();
        named<QPushButton>(*page, "btnMove")->click();
        QVERIFY(saved()->model()->rowCount() >= 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(resultsPanel->width(), resultsWidth);
        QCOMPARE(savedPanel->width(), savedWidth);
    }

    void theSortArrowPointsTheWayTheRowsRun()
    {
        figures = {{QStringLiteral("b"), QStringLiteral("1000")}, {QStringLiteral("c"), QStringLiteral("20")}};
        QV_CHECKED(import("b\nc\na\n"));
        QHeaderView* header = results()->horizontalHeader();
        // Keyword column: first click ascending, second descending.
        const auto clickHeader = [header](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                     header->height() / 2));
        };
        clickHeader(TfKeywordFinder::colKeyword);
        QCOMPARE(column(results(), 0), (QStringList{"a", "b", "c"}));
        QCOMPARE(arrowDirection(header, TfKeywordFinder::colKeyword), -1);
        clickHeader(TfKeywordFinder::colKeyword);
        QCOMPARE(column(results(), 0), (QStringList{"c", "b", "a"}));
        QCOMPARE(arrowDirection(header, TfKeywordFinder::colKeyword), 1);

        // A fetch lists by Google, the largest first: the arrow points down.
        suggestions = {{"seo tools", "5"}};
        figures = {{QStringLiteral("seo"), QStringLiteral("10")},
                   {QStringLiteral("seo tools"), QStringLiteral("1000")}};
        named<QSlider>(*page, "tbResults")->setValue(1);
        named<QPushButton>(*page, "pSearchButton")->click();
        QTest::keyClicks(named<QLineEdit>(*page, "edKeyword"), QStringLiteral("seo"));
        QV_CHECKED(waitForEnd(named<QPushButton>(*page, "btnFetch")));
        QCOMPARE(header->sortIndicatorSection(), int(TfKeywordFinder::colGoogle));
        QCOMPARE(column(results(), 0).first(), QStringLiteral("seo tools"));
        QCOMPARE(arrowDirection(header, TfKeywordFinder::colGoogle), 1);
    }

    void savedListExportAndSendToSorter()
    {
        figures = {{QStringLiteral("seo tips"), QStringLiteral("1000")}};
        QV_CHECKED(import("SEO Tips\nseo tools\n=cmd|calc\n"));
        // Saved list buttons appear only with saved keywords.
        QVERIFY(!named<QPushButton>(*page, "btnSendSorter")->isVisible());
        results()->selectAll();
        named<QPushButton>(*page, "btnMove")->click();
        QCOMPARE(results()->model()->rowCount(), 0);
        QCOMPARE(saved()->model()->rowCount(), 3);
        QCOMPARE(rowOf(saved(), "SEO Tips"), (QStringList{"SEO Tips", "46"}));
        QCOMPARE(named<QGroupBox>(*page, "AdvGroupBox1")->title(), QStringLiteral("Saved keywords (3)"));
        QVERIFY(named<QPushButton>(*page, "btnSendSorter")->isVisible());

        // Ctrl+S with the saved list focused exports it.
        DialogRecorder rec;
        const QString csv = dir.filePath(QStringLiteral("saved.csv"));
        rec.chooseFile(csv);
        saved()->setFocus();
        QTest::keyClick(saved(), Qt::Key_S, Qt::ControlModifier);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(f.readAll());
        QVERIFY2(written.startsWith(QStringLiteral("keyword,combined\r\n")), qPrintable(written));
        QVERIFY(written.contains(QStringLiteral("SEO Tips,46\r\n")));
        QVERIFY(written.contains(QStringLiteral("'=cmd|calc,-\r\n")));

        // Delete on the saved list asks first; No keeps them.
        saved()->selectRow(0);
        QTest::keyClick(saved(), Qt::Key_Delete);
        QCOMPARE(rec.shown.last().caption, QStringLiteral("Delete saved keywords?"));
        QCOMPARE(saved()->model()->rowCount(), 3);

        // The sorter already holds a keyword: No to the question clears it first.
        sorter->AppendKeywords({{QStringLiteral("old"), QStringLiteral("1")}});
        named<QPushButton>(*page, "btnSendSorter")->click();
        QCOMPARE(rec.shown.last().caption, QStringLiteral("Overwrite keywords already in sorter?"));
        QCOMPARE(column(named<QTableView>(*sorter, "lvKeywords"), 0),
                 (QStringList{"SEO Tips", "seo tools", "=cmd|calc"}));
        QCOMPARE(column(named<QTableView>(*sorter, "lvKeywords"), 1), (QStringList{"46", "-", "-"}));
        QCOMPARE(named<QGroupBox>(*sorter, "Keywords")->title(), QStringLiteral("Main Keyword List (3)"));
        QCOMPARE(sorterShown, 1);
        // Yes adds to them.
        rec.answer(QDialog::Accepted);
        named<QPushButton>(*page, "btnSendSorter")->click();
        QCOMPARE(sorter->KeywordCount(), 6);

        named<QPushButton>(*page, "btnClearList")->click();
        QCOMPARE(saved()->model()->rowCount(), 0);
        QCOMPARE(named<QGroupBox>(*page, "AdvGroupBox1")->title(), QStringLiteral("Saved keywords (0)"));
    }

    void bothPagesStandInTheKeywordToolsSection()
    {
        page.reset();
        ToolPages::ResetToBuiltIn();
        TfMain main;
        auto* finder = main.FindPage<TfKeywordFinder>();
        auto* sorterPage = main.FindPage<TfKeywordSorter>();
        QVERIFY(finder && sorterPage);
        QCOMPARE(main.ToolFrame(TMainPage::Keywords, 0), finder);
        QCOMPARE(main.ToolFrame(TMainPage::Keywords, 1), sorterPage);
        main.ShowPage(TMainPage::Keywords, 1);
        QCOMPARE(main.CurrentSubIndex(TMainPage::Keywords), 1);

        // At the window's size on a 1366 x 768 screen every field and button
        // of both pages gets at least the size it needs.
        main.resize(1145, 668);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, HangGuard::LimitMs()));
        QStringList faults;
        for (int sub : {0, 1}) {
            main.ShowPage(TMainPage::Keywords, sub);
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QApplication::processEvents();
            }
            QWidget* frame = main.ToolFrame(TMainPage::Keywords, sub);
            for (QWidget* w : frame->findChildren<QWidget*>()) {
                const bool field = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                                   || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w);
                // A list's header goes with its list.
                if (!field || qobject_cast<QHeaderView*>(w) || !w->isVisible()
                    || w->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                const QSize need = w->minimumSizeHint();
                if (w->width() < need.width() || w->height() < need.height())
                    faults << QStringLiteral("%1 %2x%3, needs %4x%5")
                                  .arg(w->objectName())
                                  .arg(w->width())
                                  .arg(w->height())
                                  .arg(need.width())
                                  .arg(need.height());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QV_UI_TEST_MAIN(TestKeywordFinder)
#include "test_kw_finder.moc"
