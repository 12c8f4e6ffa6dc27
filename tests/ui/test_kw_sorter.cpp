// The keyword sorter page through its own buttons: imports (delimiters,
// paste with commas, a failed import), every removal rule, duplicates, the
// phrase and broad match split, saved sets, saving as text and CSV, Delete,
// a search stopped on a long list, pasting with Ctrl+V and the list's menu,
// and the operation list's dash lines. The match rules on their own first.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "MenuKeys.h"

#include "base/KeywordListFile.h"
#include "keywords/KeywordMatch.h"
#include "keywords/TKeywordJob.h"
#include "keywords/TdBusyMessage.h"
#include "keywords/TfKeywordSorter.h"
#include "util/UntGlobal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Returns the display text of column c row by row in the model's own order, so a comparison with
// it checks order as well as content. A cell without data gives an empty string, and an empty list
// gives an empty result.
QStringList column(const QTableView* view, int c)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, c).data().toString();
    return out;
}

// Answers the next number prompt with `answer`.
void answerNumber(DialogRecorder& rec, const QString& answer)
{
    // The handler runs later, when the page opens its prompt and this helper has already returned,
    // so `answer` is captured by value. The cast holds only if the next dialog is a QInputDialog,
    // so register this right before the action that opens one.
    rec.answerWith([answer](QDialog& d) {
        static_cast<QInputDialog&>(d).setTextValue(answer);
        return int(QDialog::Accepted);
    });
}

// Same scheme for the next file dialog: the handler selects the path and accepts. Register it
// before the click that opens the dialog.
void answerFile(DialogRecorder& rec, const QString& path)
{
    rec.answerWith([path](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return int(QDialog::Accepted);
    });
}

// Writes the bytes unchanged, so "\r\n" and "\n" in a test's data reach the importer as typed.
// WriteOnly empties an existing file, which lets load() use one name again and again. The QFile
// closes on return, so the content is on disk before the path is used.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each data row, so a test
// starts with a new, visible and active page. The helpers drive that page through its named
// widgets and wait for operationEnded, since imports, searches and removals may finish after the
// click returns. The helpers' QVERIFY leaves just the helper, which is why tests wrap these calls
// in QV_CHECKED.
class TestKeywordSorter : public QObject
{
    Q_OBJECT

    std::unique_ptr<TfKeywordSorter> page;
    // Shared by all tests of the run, unlike the page. Files of earlier tests stay in it, so a
    // test must write the file it reads.
    QTemporaryDir dir;

    // Looks the view up on each call instead of keeping a pointer, so it stays right after a test
    // replaces the page by calling init() itself.
    QTableView* main() { return named<QTableView>(*page, "lvKeywords"); }

    // Chooses an operation in the drop-down and presses "Do it"; waits until it ended.
    void doIt(const QString& item, bool waits = true)
    {
        // The spy has to exist before the click, because a short operation may end inside it.
        QSignalSpy ended(page.get(), &TfKeywordSorter::operationEnded);
        auto* action = named<QComboBox>(*page, "advAction");
        // findText gives -1 for an unknown entry, which leaves the drop-down without a choice. The
        // check below then fails here instead of pressing the button with the wrong operation.
        action->setCurrentIndex(action->findText(item));
        QVERIFY(action->currentIndex() >= 0);
        named<QPushButton>(*page, "btnDoAction")->click();
        // wait() notices only signals that arrive after it starts, so the count is looked at
        // first. Pass waits = false when no operation is expected to start, such as after a
        // cancelled prompt; waiting would then run to the limit and fail.
        if (waits)
            QVERIFY(ended.count() > 0 || ended.wait(HangGuard::LimitMs()));
    }

    // The main list loaded from a file the way a user does: the open button.
    void load(const QByteArray& bytes)
    {
        DialogRecorder rec;
        // The answer must be queued before the button is pressed. The recorder stays alive until
        // the import has ended, so it is still there for a dialog that comes late.
        answerFile(rec, writeFile(dir, QStringLiteral("load.txt"), bytes));
        QSignalSpy ended(page.get(), &TfKeywordSorter::operationEnded);
        named<QToolButton>(*page, "btnLoadKeywords")->click();
        QVERIFY(ended.count() > 0 || ended.wait(HangGuard::LimitMs()));
    }

    // Leaves the text and the chosen rule in the page after the search. Tests rely on this when
    // they read the search field back or save the matching keywords under the searched text.
    void search(const QString& text, const QString& rule)
    {
        named<QLineEdit>(*page, "eKeywordSearch")->setText(text);
        auto* type = named<QComboBox>(*page, "cbFilterType");
        type->setCurrentIndex(type->findText(rule));
        QSignalSpy ended(page.get(), &TfKeywordSorter::operationEnded);
        named<QPushButton>(*page, "btnSearch")->click();
        QVERIFY(ended.count() > 0 || ended.wait(HangGuard::LimitMs()));
    }

private slots:
    // Also called by hand inside tests that need a second untouched page. The assignment destroys
    // the page before it, so pointers to its widgets or its job must not be used afterwards.
    void init()
    {
        page = std::make_unique<TfKeywordSorter>();
        page->resize(1000, 560);
        page->show();
        page->activateWindow();
        // Focus and key presses go to the active window, so the tests that type would depend on
        // timing without this wait.
        QVERIFY(QTest::qWaitForWindowActive(page.get(), HangGuard::LimitMs()));
    }
    void cleanup() { page.reset(); }

    void phraseAndBroadMatchRules()
    {
        const struct
        {
            const char* search;
            const char* keyword;
            // The position of the match counted from 1, or 0 for none: in "red car" the word
            // starts at the fifth character. A letter touching the match spoils it, as in "cars",
            // but a digit or hyphen does not, so "9car" gives 2. "scar car" gives 0 because the
            // first occurrence decides. The last case gives 6, not 7, so positions count
            // characters and not UTF-8 bytes, and an accented letter does not spoil a match.
            int phrase;
        } cases[] = {{"car", "car insurance", 1},
                     {"car", "red car", 5},
                     {"car", "cars", 0},
                     {"car", "scar", 0},
                     {"car", "carx", 0},
                     {"car", "scar car", 0},
                     {"car", "car-2", 1},
                     {"car", "9car", 2},
                     {"CAR", "Red Car", 5},
                     {"new york", "cheap new york hotels", 7},
                     {"new york", "new yorker", 0},
                     {"", "anything", 0},
                     {"car", "caf\xC3\xA9 car\xC3\xA9", 6}};
        for (const auto& c : cases)
            QCOMPARE(KeywordMatch::MatchesPhrase(QString::fromUtf8(c.search), QString::fromUtf8(c.keyword)), c.phrase);
        // The order of the words and the gaps between them do not matter, but each searched word
        // has to be found: "yorker" is missing from the next keyword, so that one fails. An empty
        // search has no word that could be missing and therefore matches.
        QVERIFY(KeywordMatch::MatchesAllWords(QStringLiteral("hotels york"), QStringLiteral("cheap new york hotels")));
        QVERIFY(!KeywordMatch::MatchesAllWords(QStringLiteral("hotels yorker"), QStringLiteral("new york hotels")));
        QVERIFY(KeywordMatch::MatchesAllWords(QString(), QStringLiteral("x")));
        // A trailing or doubled blank is no word of its own.
        QVERIFY(KeywordMatch::MatchesAllWords(QStringLiteral("car  red "), QStringLiteral("red car")));
    }

    void importDetectsTheDelimiterAndDropsBlankLines()
    {
        const struct
        {
            // The cases show that the delimiter is chosen per file: with "a,b|5" the bar splits
            // and the comma stays in the keyword. Leading blanks are kept (" c"), quotes around a
            // field are taken off, a line of blanks is dropped, a last line without a line break
            // still counts, and a third column is ignored.
            QByteArray file;
            QStringList keywords;
            QStringList counts;
        } cases[] = {
            {"red car;10\r\n\r\nblue car;20\r\n", {"red car", "blue car"}, {"10", "20"}},
            {"a,b|5\n c|7\n", {"a,b", " c"}, {"5", "7"}},
            {"\"x, y\",3\nz,4\n", {"x, y", "z"}, {"3", "4"}},
            {"one\ntwo\n   \nthree", {"one", "two", "three"}, {"", "", ""}},
            {"tab\t1\ttail\nkw\t2\tmore\n", {"tab", "kw"}, {"1", "2"}},
        };
        for (const auto& c : cases) {
            // A new page for each case, so nothing of the case before can make this one pass.
            QV_CHECKED(init());
            QV_CHECKED(load(c.file));
            QCOMPARE(column(main(), 0), c.keywords);
            QCOMPARE(column(main(), 1), c.counts);
            QCOMPARE(named<QGroupBox>(*page, "Keywords")->title(),
                     QStringLiteral("Main Keyword List (%1)").arg(c.keywords.size()));
        }
    }

    // The busy window of an import counts the lines of the file being read,
    // not the list the page held before.
    void importProgressCountsTheLinesRead()
    {
        QByteArray before;
        for (int i = 0; i < 1000; ++i)
            before += "old " + QByteArray::number(i) + ";1\n";
        // A first list of 1000 rows makes the two possible totals differ: a total taken from the
        // old list would read 1000 instead of 2500.
        QV_CHECKED(load(before));
        QCOMPARE(main()->model()->rowCount(), 1000);

        QByteArray file;
        for (int i = 0; i < 2500; ++i)
            file += "new " + QByteArray::number(i) + ";" + QByteArray::number(i) + "\n";
        // The job is reached as a child of the page, so the test listens to the same object that
        // does the page's work.
        auto* job = page->findChild<TKeywordJob*>();
        QVERIFY(job);
        // Blocking, so the busy window is looked at before this progress
        // changes it: what the user saw up to then.
        QStringList shown;
        QList<QPair<int, int>> told;
        // A blocking connection needs the signal to come from another thread than the page's;
        // within one thread it would deadlock. The lambda holds local variables by reference while
        // the connection lasts as long as the page, so no further import may run after this method
        // returns.
        connect(
            job, &TKeywordJob::progressed, page.get(),
            [&](int done, int total) {
                told << qMakePair(done, total);
                for (auto* b : page->findChildren<TdBusyMessage*>()) {
                    if (b->isVisible())
                        shown << b->MessageText();
                }
            },
            Qt::BlockingQueuedConnection);
        QV_CHECKED(load(file));
        QCOMPARE(main()->model()->rowCount(), 2500);
        // One report per thousand lines plus one for the rest: 2500 lines give 1000, 2000 and
        // 2500.
        QCOMPARE(told, (QList<QPair<int, int>>{{1000, 2500}, {2000, 2500}, {2500, 2500}}));
        // The texts lag one report behind. At the report for 1000 the window still has its opening
        // text, at 2000 it shows 1000, and at 2500 it shows 2000.
        QCOMPARE(shown, (QStringList{"Reading the keyword file", "Processing keyword 1000 of 2500",
                                     "Processing keyword 2000 of 2500"}));
    }

    void failedImportKeepsTheList()
    {
        QV_CHECKED(load("kept;1\n"));
        // The file is chosen, then gone before it is read.
        const QString path = writeFile(dir, QStringLiteral("gone.txt"), "new;2\n");
        DialogRecorder rec;
        // Removing the file inside the answer puts the loss between choosing and reading. Removed
        // any earlier, the file could not be selected in the dialog.
        rec.answerWith([path](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            QFile::remove(path);
            return int(QDialog::Accepted);
        });
        QSignalSpy ended(page.get(), &TfKeywordSorter::operationEnded);
        named<QToolButton>(*page, "btnLoadKeywords")->click();
        QVERIFY(ended.count() > 0 || ended.wait(HangGuard::LimitMs()));
        // The file dialog and the error message. No answer was queued for the second one, and the
        // recorder still notes it.
        QCOMPARE(rec.shown.size(), 2);
        QVERIFY(
            rec.shown.last().text.startsWith(QStringLiteral("We ran into an error with that file. Please try again")));
        QCOMPARE(column(main(), 0), QStringList{"kept"});
        QCOMPARE(column(main(), 1), QStringList{"1"});

        // A file larger than any keyword list is refused with that reason.
        const QString huge = dir.filePath(QStringLiteral("huge.txt"));
        {
            // The inner block closes the file before the import opens it. resize() gives it a
            // length one byte above the limit, the smallest size that must be refused, without
            // writing that much data from here.
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(KeywordListFile::MaxFileBytes + 1));
        }
        answerFile(rec, huge);
        named<QToolButton>(*page, "btnLoadKeywords")->click();
        // The spy still holds the signal of the first import, so the second one has ended when the
        // count passes 1.
        QVERIFY(ended.count() > 1 || ended.wait(HangGuard::LimitMs()));
        QVERIFY(rec.shown.last().text.contains(QStringLiteral("larger than 16 MB")));
        QCOMPARE(column(main(), 0), QStringList{"kept"});
    }

    void pasteSplitsAtCommasAndAddsToTheList()
    {
        QV_CHECKED(load("first;1\n"));
        DialogRecorder rec;
        // The comma separates keywords here, not a keyword from its count, so one line becomes two
        // rows. The blank after the comma stays in " blue car" and the empty line adds nothing.
        // The rows go behind "first", whereas loading a file replaces the list.
        rec.answerWith([](QDialog& d) {
            named<QPlainTextEdit>(d, "mClipboard")->setPlainText(QStringLiteral("red car, blue car\n\n"));
            return int(QDialog::Accepted);
        });
        QV_CHECKED(doIt(QStringLiteral("Import from clipboard")));
        QCOMPARE(column(main(), 0), (QStringList{"first", "red car", " blue car"}));
        QVERIFY(QFile::exists(TempFolder() + QStringLiteral("cp_paste")));
        // Cancelled paste: nothing changes.
        QV_CHECKED(doIt(QStringLiteral("Import from clipboard"), false));
        QCOMPARE(main()->model()->rowCount(), 3);
    }

    // Each row names the operation, the text typed at the prompt, the keywords left from the six
    // that removalRules() loads, and the message expected.
    void removalRules_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("message");
        // The number is read from the start of the answer, so "3 words" works as 3. The limit
        // itself stays: "a b c" has three words and is kept, while "a", "a b" and "-" go.
        QTest::newRow("less words") << "Remove phrases with less than x words"
                                    << "3 words" << QStringList{"a b c", "a b c d e f", "x y z"}
                                    << "Removed 3 items with less than 3 words";
        QTest::newRow("more words") << "Remove phrases with more than x words"
                                    << "3" << QStringList{"a", "a b", "a b c", "x y z", "-"}
                                    << "Removed 1 items with long length";
        // Blanks count as characters: "a b" has exactly three and stays, "x y z" has five and
        // goes.
        QTest::newRow("more chars") << "Remove phrases with more than x characters"
                                    << "3" << QStringList{"a", "a b", "-"} << "Removed 3 items with long length";
        // A count of 1000 is not below 1000 and stays. The counts 0, 999, "-" and the empty one
        // go, which makes four, so a count that is no number falls below the limit.
        QTest::newRow("less count") << "Remove phrases with less than x search count"
                                    << "1000" << QStringList{"a b c", "a b c d e f"}
                                    << "Removed 4 items with less than 1000 search count";
        // Here "-" and the empty count act like 0: they are not above it and stay, while 999, 1000
        // and 5000 go.
        QTest::newRow("more count") << "Remove phrases with more than x search count"
                                    << "0" << QStringList{"a", "x y z", "-"}
                                    << "Removed 3 items with more than 0 search count";
    }
    void removalRules()
    {
        QFETCH(QString, item);
        QFETCH(QString, answer);
        QFETCH(QStringList, kept);
        QFETCH(QString, message);
        // The counts lie on both sides of the limits, and the last two rows have counts that are
        // no numbers. The last keyword is itself a dash, so it can be told from a count.
        QV_CHECKED(load("a,0\na b,999\na b c,1000\na b c d e f,5000\nx y z,-\n-,\n"));
        DialogRecorder rec;
        // Answers are used in the order they are queued: the number goes to the prompt, the plain
        // acceptance to the dialog after it.
        answerNumber(rec, answer);
        rec.answer(QDialog::Accepted);
        QV_CHECKED(doIt(item));
        QCOMPARE(column(main(), 0), kept);
        QCOMPARE(rec.shown.last().caption, QStringLiteral("Removed items OK"));
        QCOMPARE(rec.shown.last().text, message);
    }

    void promptWithoutANumberChangesNothing()
    {
        QV_CHECKED(load("a\nb c\n"));
        for (const QString& answer : {QStringLiteral("many"), QStringLiteral("  "), QStringLiteral("0")}) {
            // A new recorder for each answer, so that one shown dialog means the prompt alone,
            // without a result message behind it. Zero is turned down here as a number of words,
            // although the search count rule accepts it as a limit.
            DialogRecorder rec;
            answerNumber(rec, answer);
            QV_CHECKED(doIt(QStringLiteral("Remove phrases with less than x words"), false));
            QCOMPARE(rec.shown.size(), 1);
            QVERIFY(!page->IsBusy());
            QCOMPARE(main()->model()->rowCount(), 2);
        }
        // Cancel too.
        DialogRecorder rec;
        // With no answer queued the prompt is cancelled.
        QV_CHECKED(doIt(QStringLiteral("Remove phrases with more than x characters"), false));
        QCOMPARE(main()->model()->rowCount(), 2);
    }

    void duplicatesKeepTheLastOfEachGroup()
    {
        // Case is ignored when grouping, so "a", "A" and "a" form one group of three and two of
        // them go. The last one, with count 4, survives at its own place behind "b", and its count
        // comes from that row, not from a sum.
        QV_CHECKED(load("a,1\nA,2\nb,3\na,4\n"));
        DialogRecorder rec;
        QV_CHECKED(doIt(QStringLiteral("Remove duplicate phrases")));
        QCOMPARE(column(main(), 0), (QStringList{"b", "a"}));
        QCOMPARE(column(main(), 1), (QStringList{"3", "4"}));
        QCOMPARE(rec.shown.last().text, QStringLiteral("Removed 2 duplicate items"));
    }

    void sortAndDashItemsAndClearAll()
    {
        QV_CHECKED(load("b\nB\na\n\xC3\xA4\n"));
        QV_CHECKED(doIt(QStringLiteral("Sort alphabetically")));
        // The order follows character codes, not the alphabet of a language: capital "B" comes
        // before "a", and the accented letter comes after "b".
        QCOMPARE(column(main(), 0), (QStringList{"B", "a", "b", QString::fromUtf8("\xC3\xA4")}));
        auto* action = named<QComboBox>(*page, "advAction");
        for (const QString& nothing :
             {QString(48, QLatin1Char('-')), QString(49, QLatin1Char('-')), QStringLiteral("Reset keyword list")}) {
            // Setting the index from code gets past the disabled state that keeps a user from
            // choosing a dash line, so this checks that the button does nothing even then.
            action->setCurrentIndex(action->findText(nothing));
            named<QPushButton>(*page, "btnDoAction")->click();
            QVERIFY(!page->IsBusy());
            QCOMPARE(main()->model()->rowCount(), 4);
        }
        // Fills the matching list, the saved sets and the search field first; otherwise the checks
        // after Clear ALL would pass on fields that were empty anyway.
        QV_CHECKED(search(QStringLiteral("a"), QStringLiteral("Phrase Match")));
        named<QPushButton>(*page, "btnSaveMatching")->click();
        action->setCurrentIndex(action->findText(QStringLiteral("Clear ALL")));
        // The lists are checked straight after the click without a wait, so clearing has to be
        // complete when the click returns.
        named<QPushButton>(*page, "btnDoAction")->click();
        QCOMPARE(main()->model()->rowCount(), 0);
        QCOMPARE(named<QTableView>(*page, "lvMatching")->model()->rowCount(), 0);
        QVERIFY(named<QPlainTextEdit>(*page, "mSets")->toPlainText().isEmpty());
        QVERIFY(named<QLineEdit>(*page, "eKeywordSearch")->text().isEmpty());
        QCOMPARE(action->currentText(), QStringLiteral("Sort alphabetically"));
    }

    void searchSplitsReplacesAndSavesSets()
    {
        QV_CHECKED(load("car insurance,10\nred car,20\ncars,30\nscar,40\ncheap new york hotels,5\n"));
        // The trailing comma is removed from the search and from the field itself. With it,
        // neither "car insurance" nor "red car" would match.
        QV_CHECKED(search(QStringLiteral("car,"), QStringLiteral("Phrase Match")));
        QCOMPARE(named<QLineEdit>(*page, "eKeywordSearch")->text(), QStringLiteral("car"));
        QCOMPARE(column(named<QTableView>(*page, "lvMatching"), 0), (QStringList{"car insurance", "red car"}));
        QCOMPARE(column(named<QTableView>(*page, "lvUnmatching"), 0),
                 (QStringList{"cars", "scar", "cheap new york hotels"}));
        QCOMPARE(named<QGroupBox>(*page, "gbMatching")->title(), QStringLiteral("Matching keywords (2)"));
        QCOMPARE(named<QGroupBox>(*page, "gbNonMatching")->title(), QStringLiteral("Non-matching keywords (3)"));

        named<QPushButton>(*page, "btnSaveMatching")->click();
        QV_CHECKED(search(QStringLiteral("hotels york"), QStringLiteral("Broad Match")));
        named<QPushButton>(*page, "btnSaveMatching")->click();
        // The newest set stands first, headed by its search text and 32 dashes, with an empty line
        // before the older one. Within a set the keywords run in reverse: the list shows "car
        // insurance" before "red car", the set the other way round.
        QCOMPARE(named<QPlainTextEdit>(*page, "mSets")->toPlainText(),
                 QStringLiteral("hotels york\n%1\ncheap new york hotels\n\ncar\n%1\nred car\ncar insurance\n")
                     .arg(QString(32, QLatin1Char('-'))));

        // An empty search: nothing matches by phrase, everything by broad match.
        QV_CHECKED(search(QString(), QStringLiteral("Phrase Match")));
        QCOMPARE(named<QTableView>(*page, "lvUnmatching")->model()->rowCount(), 5);
        QV_CHECKED(search(QString(), QStringLiteral("Broad Match")));
        QCOMPARE(named<QTableView>(*page, "lvMatching")->model()->rowCount(), 5);

        QV_CHECKED(search(QStringLiteral("car"), QStringLiteral("Phrase Match")));
        // The rows that did not match become the main list together with their counts. The list
        // they came from keeps its three rows.
        named<QPushButton>(*page, "btnReplaceUnMatching")->click();
        QCOMPARE(column(main(), 0), (QStringList{"cars", "scar", "cheap new york hotels"}));
        QCOMPARE(column(main(), 1), (QStringList{"30", "40", "5"}));
        QCOMPARE(named<QTableView>(*page, "lvUnmatching")->model()->rowCount(), 3);

        DialogRecorder rec;
        const QString sets = dir.filePath(QStringLiteral("sets.txt"));
        rec.chooseFile(sets);
        named<QToolButton>(*page, "bSaveSets")->click();
        QFile f(sets);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The text field separates lines with "\n" but the saved file with "\r\n". The file is
        // opened without the Text flag so that the line ends are compared as stored.
        QVERIFY(f.readAll().startsWith("hotels york\r\n--------------------------------\r\ncheap new york hotels\r\n"));
        named<QToolButton>(*page, "btnClearSets")->click();
        QVERIFY(named<QPlainTextEdit>(*page, "mSets")->toPlainText().isEmpty());
    }

    void savesTextAndGuardedCsv()
    {
        // Holds keywords starting with the four signs that spreadsheets may take for a formula,
        // one with a comma, one with quotes, and counts that are a dash or empty.
        QV_CHECKED(load("=cmd|calc,10\n\"a, b\",-\n+x;y,\n@sum,3\n-5 off,7\nplain \"q\",1\n"));
        DialogRecorder rec;
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        rec.chooseFile(csv);
        QV_CHECKED(doIt(QStringLiteral("Save keywords to text\\csv file")));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An apostrophe goes before a keyword starting with "=", "+", "@" or "-", so that a
        // spreadsheet shows it as text; the count "-" stays bare. Fields with a comma or quote are
        // quoted, with inner quotes doubled, while a semicolon needs no quoting. An empty count
        // leaves the comma at the end of the line.
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral(
                     "'=cmd|calc,10\r\n\"a, b\",-\r\n'+x;y,\r\n'@sum,3\r\n'-5 off,7\r\n\"plain \"\"q\"\"\",1\r\n"));
        // The same operation with a name ending in .txt writes the keywords alone, one to a line,
        // without counts, apostrophes or quotes.
        const QString txt = dir.filePath(QStringLiteral("out.txt"));
        rec.chooseFile(txt);
        QV_CHECKED(doIt(QStringLiteral("Save keywords to text\\csv file")));
        QFile t(txt);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QVERIFY(t.readAll().startsWith("=cmd|calc\r\na, b\r\n"));

        rec.chooseFile(dir.path() + QStringLiteral("/no/such/folder/x.txt"));
        QV_CHECKED(doIt(QStringLiteral("Save keywords to text\\csv file")));
        QCOMPARE(rec.shown.last().caption, QStringLiteral("Unable to save file"));

        // Read back, the keywords are as they were.
        f.seek(0);
        const QByteArray written = f.readAll();
        QV_CHECKED(init());
        QV_CHECKED(load(written));
        // The import takes the protecting apostrophes off again and undoes the quoting, so saving
        // and loading bring no change to the keywords.
        QCOMPARE(column(main(), 0), (QStringList{"=cmd|calc", "a, b", "+x;y", "@sum", "-5 off", "plain \"q\""}));
    }

    void deleteAsksFirstAndActsOnlyWithFocus()
    {
        QV_CHECKED(load("one\ntwo\nthree\n"));
        // The file dialog of the import may have taken the activation, and the key presses below
        // need the page to be active again.
        QVERIFY(QTest::qWaitForWindowActive(page.get(), HangGuard::LimitMs()));
        main()->setFocus();
        main()->selectRow(1);
        DialogRecorder rec;
        // No answer is queued, so the question is declined and the selected row stays. The
        // selection also survives, since the second press removes "two" without selecting it
        // again.
        QTest::keyClick(main(), Qt::Key_Delete);
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(main()->model()->rowCount(), 3);
        rec.answer(QDialog::Accepted);
        QTest::keyClick(main(), Qt::Key_Delete);
        QCOMPARE(column(main(), 0), (QStringList{"one", "three"}));
        QCOMPARE(named<QGroupBox>(*page, "Keywords")->title(), QStringLiteral("Main Keyword List (2)"));
        // Focus in the search field: Delete edits the text, no list is touched.
        auto* edit = named<QLineEdit>(*page, "eKeywordSearch");
        edit->setText(QStringLiteral("ab"));
        edit->setFocus();
        // setText() leaves the cursor at the end, where Delete has nothing to remove. At 0 it
        // takes the "a". The dialog count staying at 2 afterwards shows that the page did not ask
        // about rows.
        edit->setCursorPosition(0);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("b"));
        QCOMPARE(rec.shown.size(), 2);
    }

    void aStoppedSearchKeepsTheRowsSplitSoFar_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::newRow("Cancel in the busy window") << "btnCancel";
        QTest::newRow("Abort on the search button") << "btnSearch";
    }
    void aStoppedSearchKeepsTheRowsSplitSoFar()
    {
        QFETCH(QString, stop);
        QByteArray file;
        // Enough rows that the stop lands part-way: the search tells of every
        // thousand rows and waits for the press at the second.
        for (int i = 0; i < 5000; ++i)
            file += "keyword number " + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
        QV_CHECKED(load(file));
        QCOMPARE(main()->model()->rowCount(), 5000);
        // Set by hand instead of through search(), because the stop has to be connected before the
        // search button is pressed.
        named<QLineEdit>(*page, "eKeywordSearch")->setText(QStringLiteral("number 7"));
        // The user stops the search once it has told of 2000 rows looked at;
        // the search waits for that press, so it stops right there.
        auto* job = page->findChild<TKeywordJob*>();
        QVERIFY(job);
        bool pressed = false;
        connect(
            job, &TKeywordJob::progressed, page.get(),
            [&](int done, int) {
                // Skips the report at 1000 and anything after the press. `pressed` is set before
                // the checks, so a failed check cannot lead to a second press at a later report.
                if (done < 2000 || pressed)
                    return;
                pressed = true;
                TdBusyMessage* busy = nullptr;
                for (auto* b : page->findChildren<TdBusyMessage*>())
                    busy = b->isVisible() ? b : busy;
                QVERIFY(busy && busy->isModal());
                QCOMPARE(busy->TitleText(), QStringLiteral("Searching keywords"));
                QCOMPARE(named<QPushButton>(*page, "btnSearch")->text(), QStringLiteral("Abort"));
                // Both ways must stop the same search. click() calls the button directly, so the
                // modal busy window does not hold back the press on the page's own button, which
                // reads "Abort" at this time.
                if (stop == QLatin1String("btnCancel"))
                    named<QPushButton>(*busy, "btnCancel")->click();
                else
                    named<QPushButton>(*page, "btnSearch")->click();
            },
            Qt::BlockingQueuedConnection);
        QSignalSpy ended(page.get(), &TfKeywordSorter::operationEnded);
        named<QPushButton>(*page, "btnSearch")->click();
        // Needs no look at the count first: the search is held at its progress reports until this
        // thread handles them, which happens during this wait.
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QVERIFY(pressed);
        // Exactly the first 2000 rows, each on its side, in list order.
        QStringList matching;
        QStringList nonMatching;
        // Works out the split independently of the page. Below 2000, "number 7" is found in 7, 70
        // to 79 and 700 to 799, so 111 rows match and 1889 do not. A number like 17 fails because
        // the text before its 7 differs.
        for (int i = 0; i < 2000; ++i) {
            const QString keyword = QStringLiteral("keyword number %1").arg(i);
            (keyword.contains(QLatin1String("number 7")) ? matching : nonMatching) << keyword;
        }
        QCOMPARE(column(named<QTableView>(*page, "lvMatching"), 0), matching);
        QCOMPARE(column(named<QTableView>(*page, "lvUnmatching"), 0), nonMatching);
        QCOMPARE(named<QGroupBox>(*page, "gbMatching")->title(),
                 QStringLiteral("Matching keywords (%1)").arg(matching.size()));
        QCOMPARE(named<QGroupBox>(*page, "gbNonMatching")->title(),
                 QStringLiteral("Non-matching keywords (%1)").arg(nonMatching.size()));
        QCOMPARE(main()->model()->rowCount(), 5000);
        QCOMPARE(named<QPushButton>(*page, "btnSearch")->text(), QStringLiteral("Search"));
        QVERIFY(named<QPushButton>(*page, "btnDoAction")->isVisible());
    }

    void ctrlVAndTheListMenuPasteTheClipboard()
    {
        QV_CHECKED(load("first;1\n"));
        QApplication::clipboard()->setText(QStringLiteral("red car, blue car\n"));
        main()->setFocus();
        QSignalSpy ended(page.get(), &TfKeywordSorter::operationEnded);
        // Pasting by key goes straight into the list without the paste window, yet splits at the
        // comma in the same way.
        QTest::keyClick(main(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(ended.count() > 0 || ended.wait(HangGuard::LimitMs()));
        QCOMPARE(column(main(), 0), (QStringList{"first", "red car", " blue car"}));
        QCOMPARE(named<QGroupBox>(*page, "Keywords")->title(), QStringLiteral("Main Keyword List (3)"));

        // The right-click menu on the list offers the same.
        QApplication::clipboard()->setText(QStringLiteral("green car\r\nold car;7\r\n"));
        const QPoint at = main()->visualRect(main()->model()->index(0, 0)).center();
        // The event takes the position twice, relative to the viewport and on the screen. It goes
        // to the viewport because that is the widget a real right click on a row would hit.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, main()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(main()->viewport(), &rightClick);
        // Works because the menu is still open when sendEvent() returns; a menu run with exec()
        // would block there instead.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            paste = a->text() == QLatin1String("Paste") ? a : paste;
        QVERIFY(paste);
        QCOMPARE(paste->shortcut(), QKeySequence(QKeySequence::Paste));
        QV_CHECKED(ChooseByKeys(menu, paste));
        // The spy already holds the signal of the Ctrl+V paste, so this waits for the second one.
        // The semicolon in the pasted text splits off a count, which gives "old car" its 7.
        QVERIFY(ended.count() > 1 || ended.wait(HangGuard::LimitMs()));
        QCOMPARE(column(main(), 0), (QStringList{"first", "red car", " blue car", "green car", "old car"}));
        QCOMPARE(column(main(), 1), (QStringList{"1", "", "", "", "7"}));

        // Ctrl+V elsewhere on the page pastes into that field, not the list.
        QApplication::clipboard()->setText(QStringLiteral("car"));
        auto* edit = named<QLineEdit>(*page, "eKeywordSearch");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("car"));
        QCOMPARE(main()->model()->rowCount(), 5);
    }

    void theModifierListSkipsItsDashLines()
    {
        auto* action = named<QComboBox>(*page, "advAction");
        const auto indexOf = [action](const QString& text) { return action->findText(text); };
        // None of the three dash lines can be chosen; every operation can.
        for (int i = 0; i < action->count(); ++i) {
            const bool dashes = action->itemText(i).startsWith(QLatin1String("---"));
            const Qt::ItemFlags flags = action->model()->index(i, 0).flags();
            QCOMPARE(bool(flags & Qt::ItemIsEnabled), !dashes);
            QCOMPARE(bool(flags & Qt::ItemIsSelectable), !dashes);
        }
        // The arrow keys step over them.
        action->setFocus();
        // Starts on the entry before a dash line, so one press of Down has to land behind it. The
        // second press and the way back up check a further dash line from both sides.
        action->setCurrentIndex(indexOf(QStringLiteral("Save keywords to text\\csv file")));
        QTest::keyClick(action, Qt::Key_Down);
        QCOMPARE(action->currentText(), QStringLiteral("Sort alphabetically"));
        QTest::keyClick(action, Qt::Key_Down);
        QCOMPARE(action->currentText(), QStringLiteral("Remove phrases with less than x words"));
        QTest::keyClick(action, Qt::Key_Up);
        QCOMPARE(action->currentText(), QStringLiteral("Sort alphabetically"));

        // A click on a dash line in the open list chooses nothing; a click on an operation does.
        QAbstractItemView* list = action->view();
        // The click position comes from the list's layout, so the list must be open before it is
        // worked out.
        const auto clickItem = [action, list](int row) {
            action->showPopup();
            QV_TRY_VERIFY(list->isVisible());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(row, 0)).center());
        };
        QV_CHECKED(clickItem(indexOf(QString(49, QLatin1Char('-')))));
        QCOMPARE(action->currentText(), QStringLiteral("Sort alphabetically"));
        QV_CHECKED(clickItem(indexOf(QStringLiteral("Remove duplicate phrases"))));
        QCOMPARE(action->currentText(), QStringLiteral("Remove duplicate phrases"));
        // Choosing an operation closes the list, possibly a moment later, so this waits instead of
        // checking once.
        QV_TRY_VERIFY(!list->isVisible());
    }
};

// The generated moc file is included after it because the Q_OBJECT class is declared in this
// source file and not in a header.
QV_UI_TEST_MAIN(TestKeywordSorter)
#include "test_kw_sorter.moc"
