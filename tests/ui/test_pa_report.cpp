// The page-analysis report and the project file of the page-analysis page.
#include "UiTestMain.h"

#include "test_pa_support.h"

#include "analysis/TPageAnalysis.h"
#include "pageanalysis/PageAnalysisReport.h"
#include "pageanalysis/PageProjectFile.h"
#include "util/UntGlobal.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// This is the default for analyse(). It has two words, and the density check treats phrases of one
// and of several words differently.
const QString kPhrase = QStringLiteral("blue widgets");

// These are matched letter for letter in the finished HTML, so a change to the report's wording
// has to be made here too. The order counts: densityWarnings picks the low-density text by index
// 6. The text for too high a density is left out, since one page cannot be both below and above
// the range.
const QStringList kWarnings{
    QStringLiteral("SEO phrase should appear at least once in the keywords"),
    QStringLiteral("SEO phrase should appear at least once in the description"),
    QStringLiteral("Should use the SEO phrase in the page title"),
    QStringLiteral("Should have no more than 10 words in title"),
    QStringLiteral("Should use the seo phrase at least once in the h1 tags"),
    QStringLiteral("There should be at least 425 words on the page."),
    QStringLiteral("Should occur at least once for every 100~ words (1-4%) written on the page."),
    QStringLiteral("Should use the seo phrase at least once in the first 50 words (not counting header tags)"),
};

// The analysis is kept beside its score because report() still needs its Info() and Highlight()
// after the scoring is done.
struct Analysed
{
    std::unique_ptr<TPageAnalysis> analysis;
    TPageScore score;
};

Analysed analyse(const QString& address, const QString& phrase = kPhrase)
{
    // The empty braces value-initialise the score before GetScore fills it.
    Analysed a{std::make_unique<TPageAnalysis>(address, phrase), {}};
    // The page is fetched before anything reads it, and GetScore comes last so that it sees what
    // all the reading and counting steps have gathered.
    a.analysis->FetchPage();
    a.analysis->ProcessPageText();
    a.analysis->ReadMetaTags();
    a.analysis->ReadTitleAndHeadings();
    a.analysis->ReadUrlInfo();
    a.analysis->CountLinks();
    a.analysis->CountWords();
    a.analysis->ReadFirst50Words();
    a.analysis->GetScore(a.score);
    return a;
}

// Builds the report as r.html in the folder and reads it back as UTF-8. A file that cannot be
// opened gives an empty string, so a test looking for some text in it fails.
QString report(const Analysed& a, const QString& folder)
{
    const QString file = folder + QStringLiteral("/r.html");
    const TPageAnalysis& analysis = *a.analysis;
    QString error;
    // The grade is looked up by the numeric score: 9 gives A+ and 1 gives E in the tests below.
    // The lambda borrows the analysis by reference, which holds because it is used within this
    // call.
    const bool ok = PageAnalysisReport::Build(
        folder, analysis.Info(), a.score, PageAnalysisReport::GradeNames().value(a.score.Score),
        [&analysis](const QString& t) { return analysis.Highlight(t); }, file, &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QByteArray utf16(const QString& text)
{
    // The byte order mark for little-endian UTF-16, so the low byte of each unit follows first:
    // the digit 3 (U+0033) becomes 33 00.
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

} // namespace

class TestPageAnalysisReport : public QObject
{
    Q_OBJECT

    FixtureServer server;
    // Members are built in the order they are declared, so the server must stay above the services
    // that take it.
    PaServices services{server};
    // Shared by the tests, which overwrite the same r.html in it.
    QTemporaryDir dir;

private slots:
    void aPageThatPassesEveryCheckHasNoWarningAndNoPlaceholder()
    {
        server.serveText("/good", PaGoodPage().toStdString());
        const Analysed a = analyse(server.url(QStringLiteral("/good")));
        QCOMPARE(a.score.Score, 9);
        const QString html = report(a, dir.path());
        // No pair of percent signs may remain, which shows that every placeholder in the template
        // was filled.
        QVERIFY(!html.contains(QLatin1String("%%")));
        for (const QString& w : kWarnings)
            QVERIFY2(!html.contains(w), qPrintable(w));
        QVERIFY(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
        QVERIFY(html.contains(QLatin1String("SEO Score: <b>A+</b>")));
        QVERIFY(html.contains(QLatin1String("Page Analyzed: <b>") + server.url(QStringLiteral("/good"))));
        // The HTML is lowered first, so the check holds whatever case the page writes the phrase
        // in.
        QVERIFY(html.toLower().contains(QLatin1String("<b>blue widgets</b> shop")));     // the title, phrase in bold
        QVERIFY(html.toLower().contains(QLatin1String("<b>blue widgets</b><br /><br />"))); // h1 list
        QVERIFY(html.toLower().contains(QLatin1String("second<br /><br />")));
        QVERIFY(html.contains(QLatin1String(">127.0.0.1<")));
        QVERIFY(html.contains(QLatin1String(">1 / 1<")));       // one internal, one external link
        QVERIFY(html.contains(QLatin1String(">8765<")));
        QVERIFY(html.contains(QLatin1String("10 (")));          // phrase occurrences with their share
    }

    void aPageThatFailsGetsEveryWarning()
    {
        server.serveText("/bad", PaBadPage().toStdString());
        const Analysed a = analyse(server.url(QStringLiteral("/bad")));
        QCOMPARE(a.score.Score, 1);
        const QString html = report(a, dir.path());
        for (const QString& w : kWarnings)
            QVERIFY2(html.contains(w), qPrintable(w));
        // The bad page is below the density range, which kWarnings covers, so the text for the
        // upper side must not appear with it.
        QVERIFY(!html.contains(QLatin1String("betwen 1% and 4%")));
        QVERIFY(!html.contains(QLatin1String("%%")));
        QVERIFY(html.contains(QLatin1String("SEO Score: <b>E</b>"))); // score 1
    }

    void outsideValuesAreEscapedBeforeThePhraseIsMarked()
    {
        const QString head = QStringLiteral("<meta name=\"robots\" content=\"<script>alert(1)</script>\">");
        server.serveText("/inject", PaGoodPage(head).toStdString());
        const Analysed a = analyse(server.url(QStringLiteral("/inject")));
        // The analysis holds the raw value. Without this check the test could pass merely because
        // the tag was lost while reading the page.
        QVERIFY(a.analysis->Info().OtherMeta.contains(QLatin1String("<script>")));
        const QString html = report(a, dir.path());
        QVERIFY(!html.contains(QLatin1String("<script>")));
        QVERIFY(html.contains(QLatin1String("Robots: &lt;script&gt;alert(1)&lt;/script&gt;")));
        // A value that reads like a placeholder is not filled again.
        TPageInfo info;
        // Each value names the other's placeholder, so filling in a second pass over the result
        // would show up whichever of the two goes first.
        info.Url = QStringLiteral("http://x.test/?a=%%phrase%%&b=<i>");
        info.Phrase = QStringLiteral("<b>%%url%%</b>");
        // The lambda returns its input unchanged, so the result shows the escaping alone, without
        // bold marks.
        const QString text = PageAnalysisReport::Fill(QStringLiteral("%%url%%|%%phrase%%"), info, {}, QStringLiteral("F"),
                                                      [](const QString& t) { return t; });
        QCOMPARE(text, QStringLiteral("http://x.test/?a=%%phrase%%&amp;b=&lt;i&gt;|&lt;b&gt;%%url%%&lt;/b&gt;"));
    }

    void densityWarnings_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("filler");
        QTest::addColumn<QString>("warning");
        // Density is occurrences over words: 3 among 3 + 597 = 600 words is 0.5 %, under the 1 %
        // limit.
        QTest::newRow("0.5 %") << "widget" << 3 << 597 << kWarnings.at(6);
        // The phrase counts once per occurrence but adds two words: 30 among 60 + 440 = 500 words
        // is 6 %.
        QTest::newRow("6 % two words") << "blue widgets" << 30 << 440 << QStringLiteral("betwen 1% and 4%");
        // Also 30 in 500 words, but a phrase of one word gets no warning for being too frequent.
        // The empty string stands for no density warning of either kind.
        QTest::newRow("6 % one word") << "widget" << 30 << 470 << QString();
    }

    void densityWarnings()
    {
        QFETCH(QString, phrase);
        QFETCH(int, repeats);
        QFETCH(int, filler);
        QFETCH(QString, warning);
        QString body;
        for (int i = 0; i < repeats; ++i)
            body += phrase + QLatin1Char(' ');
        // Repeats and phrase length together give each row its own address: /density36,
        // /density3012 and /density306.
        const std::string path = "/density" + std::to_string(repeats) + std::to_string(phrase.size());
        server.serveText(path, ("<html><body><p>" + body + PaFiller(filler) + "</p></body></html>").toStdString());
        const QString html = report(analyse(server.url(QString::fromStdString(path)), phrase), dir.path());
        if (warning.isEmpty()) {
            QVERIFY(!html.contains(kWarnings.at(6)));
            QVERIFY(!html.contains(QLatin1String("betwen")));
        } else {
            QVERIFY(html.contains(warning));
        }
    }

    void theTopListsShowTwentyFiveWithTheirShareOfDistinctItems()
    {
        TPageInfo info;
        info.Links = std::make_shared<TItemsList>();
        // The counts fall from 40 to 1, so links 0 to 24 are the top twenty-five and link 25 is
        // the first to be left out.
        for (int i = 0; i < 40; ++i)
            info.Links->AddItem(QStringLiteral("http://l.test/%1<x>").arg(i), 40 - i);
        const QString text = PageAnalysisReport::Fill(QStringLiteral("%%TOP20PAGELINKS%%"), info, {}, QStringLiteral("F"),
                                                      [](const QString& t) { return t; });
        QCOMPARE(text.count(QLatin1String("<br />")), 25);
        // The share is the item's count over the number of distinct items: 40 of 40 is 100 %.
        // Measured against the sum of all counts, 820, it would be about 5 %.
        QVERIFY(text.startsWith(QLatin1String("100 %  <font color=\"#0000FF\"><u>http://l.test/0&lt;x&gt;</u>")));
        QVERIFY(!text.contains(QLatin1String("l.test/25")));
        QCOMPARE(info.Links->SetItemLimit(), 10); // the list's own limit is given back
    }

    void aUserTemplateIsUsedAndDeletingItBringsTheBuiltInBack()
    {
        server.serveText("/t", PaGoodPage().toStdString());
        const Analysed a = analyse(server.url(QStringLiteral("/t")));
        // A folder of its own keeps this template away from the reports the other tests build in
        // dir.
        QTemporaryDir reports;
        const QString templ = reports.filePath(PageAnalysisReport::TemplateName);
        {
            // The inner block closes the file, so the text is on disk before report() reads it.
            QFile f(templ);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MINE %%score%% %%unknown%% %%Score%%");
        }
        // The score placeholder gives the grade name, not the number, and is found in either case.
        // An unknown name stays as written.
        QCOMPARE(report(a, reports.path()), QStringLiteral("MINE A+ %%unknown%% A+"));
        QFile::remove(templ);
        QVERIFY(report(a, reports.path()).contains(QLatin1String("General Page Info")));
        // Building the report without a template also writes the built-in one back to the folder.
        QVERIFY(QFile::exists(templ));
    }

    void projectFileIsKeptByteForByte()
    {
        PageProjectFile::TGrid grid;
        // The last row is empty on purpose: it writes no cells, so only the row count can bring it
        // back on decoding.
        grid.Rows = {{QStringLiteral("http://a.test/"), QStringLiteral("x, y"), QStringLiteral("A+")},
                     {QStringLiteral("http://b.test/"), QStringLiteral("two\r\nlines"), QString()},
                     {}};
        const QByteArray bytes = PageProjectFile::Encode(grid);
        // The first line gives columns and rows, 4 being the heading row plus three. Cells follow
        // as column, row, text, and empty ones are skipped. The comma in "x, y" is not quoted, so
        // only the first two commas of a line separate. A line break inside a cell is stored as
        // tab and backspace, which keeps the cell on one line.
        const QString expected = QStringLiteral("3,4\r\ncw 0,601\r\ncw 1,215\r\ncw 2,70\r\n0,0, Page\r\n1,0, Keyword\r\n"
                                                "2,0, Score\r\n0,1,http://a.test/\r\n1,1,x, y\r\n2,1,A+\r\n"
                                                "0,2,http://b.test/\r\n1,2,two\tlines\r\n")
                                     .replace(QLatin1Char('\t'), QStringLiteral("\t\b"));
        QCOMPARE(bytes, utf16(expected));
        PageProjectFile::TGrid back;
        QString error;
        QVERIFY(PageProjectFile::Decode(bytes, QStringLiteral("p.dat"), back, &error));
        QCOMPARE(back.Rows, grid.Rows);
        QCOMPARE(back.Widths, grid.Widths);
    }

    void damagedProjectFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The text itself is well formed; it is refused because the byte order mark is absent.
        QTest::newRow("no mark") << QByteArray("3,2\r\n0,1,http://a.test/\r\n");
        QTest::newRow("zero rows") << utf16(QStringLiteral("3,0\r\n"));
        QTest::newRow("zero columns") << utf16(QStringLiteral("0,2\r\n"));
        QTest::newRow("no counts") << utf16(QStringLiteral("hello\r\n"));
        QTest::newRow("cell line without commas") << utf16(QStringLiteral("3,2\r\nrubbish\r\n"));
        // One byte after the mark is only half a UTF-16 unit.
        QTest::newRow("odd length") << QByteArray("\xFF\xFE\x33", 3);
    }

    void damagedProjectFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        PageProjectFile::TGrid grid;
        // This row shows that a refused file leaves the caller's grid as it was.
        grid.Rows = {{QStringLiteral("keep"), {}, {}}};
        QString error;
        QVERIFY(!PageProjectFile::Decode(bytes, QStringLiteral("p.dat"), grid, &error));
        QCOMPARE(error, QStringLiteral("File contains no data or corrupt file p.dat"));
        QCOMPARE(grid.Rows.size(), 1);
        QCOMPARE(grid.Rows.first().Page, QStringLiteral("keep"));
    }

    // The declared row count only bounds the rows: the grid holds the rows
    // the file names cells of, and one empty row after them when the count
    // goes further (the row a saved grid ends with).
    void rowsComeFromTheCellsTheFileHolds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("pages");
        QFile claims(QStringLiteral(QV_FIXTURES_DIR "/pageanalysis/claims-ten-million-rows.dat"));
        QVERIFY(claims.open(QIODevice::ReadOnly));
        QTest::newRow("26 bytes claiming ten million rows") << claims.readAll() << QStringList{QString()};
        QTest::newRow("one cell, ten million rows claimed")
            << utf16(QStringLiteral("3,10000000\r\n0,1,p\r\n")) << QStringList{"p", QString()};
        // Row 9999999 is the last that a count of 10000000 allows, since row 0 is the heading.
        // Nothing goes beyond it, so no empty row is added, and the unnamed rows before it are
        // dropped.
        QTest::newRow("one cell far down")
            << utf16(QStringLiteral("3,10000000\r\n0,9999999,far\r\n")) << QStringList{"far"};
        // Rows 1 and 4 are named, 2 and 3 are dropped, and the count reaches row 5, which adds the
        // empty one.
        QTest::newRow("rows without cells between named rows")
            << utf16(QStringLiteral("3,6\r\n0,1,a\r\n1,4,k\r\n0,4,b\r\n")) << QStringList{"a", "b", QString()};
        // Rows are sorted by their number, not by their place in the file. The count ends at row
        // 2, so no empty row follows.
        QTest::newRow("rows named out of order") << utf16(QStringLiteral("3,3\r\n0,2,b\r\n0,1,a\r\n"))
                                                 << QStringList{"a", "b"};
    }

    void rowsComeFromTheCellsTheFileHolds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, pages);
        PageProjectFile::TGrid grid;
        QString error;
        QVERIFY(PageProjectFile::Decode(bytes, QStringLiteral("p.dat"), grid, &error));
        QStringList read;
        for (const TPageRow& row : grid.Rows)
            read << row.Page;
        QCOMPARE(read, pages);
    }

    void cellsOutsideTheGridAreIgnored()
    {
        PageProjectFile::TGrid grid;
        QString error;
        // Three columns and one row below the heading are declared, so width 7, column 5 and row 9
        // fall outside. They are skipped without refusing the file, and the cell in row 9 adds no
        // row.
        QVERIFY(PageProjectFile::Decode(utf16(QStringLiteral("3,2\r\ncw 7,5\r\ncw 1,99\r\n0,1,p\r\n5,1,x\r\n0,9,y\r\n")),
                                        QStringLiteral("p.dat"), grid, &error));
        QCOMPARE(grid.Rows.size(), 1);
        QCOMPARE(grid.Rows.first().Page, QStringLiteral("p"));
        // Only the width of column 1 was given, so the others keep their defaults. The outer
        // parentheses stop the macro from splitting the list at its commas.
        QCOMPARE(grid.Widths, (QList<int>{601, 99, 70}));
    }
};

QV_UI_TEST_MAIN(TestPageAnalysisReport)
#include "test_pa_report.moc"
