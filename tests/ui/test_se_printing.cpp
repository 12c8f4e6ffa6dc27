// Printing with no system printer: every print action of the search-engine
// pages (the positions grid with its preview, the graph, the report) writes
// a PDF through Qt's own PDF writer to the file the user chooses.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "test_se_report_support.h"

#include "base/PrintSupport.h"
#include "base/TdPrintPreview.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

enum class Printed { Grid, Graph, Report };

// The page set-up of the first page: width and height of its MediaBox.
QSizeF firstMediaBox(const QByteArray& pdf)
{
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

struct Printing
{
    SEPagesHost host;
    DialogRecorder rec;

    Printing()
    {
        QStringList keywords;
        for (int i = 0; i < 90; ++i)
            keywords << QStringLiteral("keyword %1").arg(i, 2, 10, QLatin1Char('0'));
        const int id = MakeSEProject(QStringLiteral("Print"), QStringLiteral("www.mysite.com"), {seGoogle, seMsnLive},
                                     keywords);
        host.nav->LoadProjectList();
        ClickLoad(host, id);
        host.window.show();
    }

    // Makes what the action prints (the graph or the report) through its button.
    void Make(Printed what)
    {
        if (what == Printed::Grid)
            return;
        rec.answerWith(ChooseInSettings({}));
        const char* button = what == Printed::Graph ? "bGraph" : "bReport";
        QV_TRY_VERIFY(Child<QPushButton>(host.report, button)->isEnabled());
        Child<QPushButton>(host.report, button)->click();
    }

    // The print action as the user starts it; the grid's preview is turned
    // to landscape and confirmed.
    void Print(Printed what, const QString& file)
    {
        if (what == Printed::Grid) {
            rec.answerWith([](QDialog& dialog) {
                auto& preview = dynamic_cast<TdPrintPreview&>(dialog);
                if (preview.PageCount() < 1)
                    return int(QDialog::Rejected);
                Child<QPushButton>(&dialog, "btnLandscape")->click();
                Child<QPushButton>(&dialog, "btnOK")->click();
                return dialog.result();
            });
        }
        rec.chooseFile(file);
        if (what == Printed::Grid)
            Child<QPushButton>(host.positions, "btnPrint")->click();
        else
            QV_CHECKED(RunMenuEntry(host.report, what == Printed::Graph ? "aPrintGraph" : "aPrintReport"));
    }
};

// A word of a PDF page as poppler's text extraction places it (points).
struct PdfWord
{
    QString Text;
    QRectF Box;
};
struct PdfPage
{
    QSizeF Size;
    QList<PdfWord> Words;
    bool Has(const QString& text) const
    {
        return std::any_of(Words.begin(), Words.end(), [&](const PdfWord& w) { return w.Text == text; });
    }
    const PdfWord* Find(const QString& text) const
    {
        for (const PdfWord& w : Words)
            if (w.Text == text)
                return &w;
        return nullptr;
    }
};

// The words of every page, read with pdftotext (poppler-utils).
QList<PdfPage> pdfWords(const QString& file)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!tool.waitForFinished(HangGuard::LimitMs()) || tool.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                       "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.isEmpty()) {
            const QPointF from(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF to(m.captured(5).toDouble(), m.captured(6).toDouble());
            pages.last().Words.append({m.captured(7), QRectF(from, to)});
        }
    }
    return pages;
}

} // namespace

Q_DECLARE_METATYPE(Printed)

class TestSEPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (PrintSupport::HasPrinter())
            QSKIP("A system printer is installed: the print dialog is used instead of a PDF.");
    }

    void writesAPdfWithoutAPrinter_data()
    {
        QTest::addColumn<Printed>("what");
        QTest::addColumn<QString>("failureCaption");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("positions grid") << Printed::Grid << "Error with printing" << true;
        QTest::newRow("graph") << Printed::Graph << "Error trying to print that" << false;
        QTest::newRow("report") << Printed::Report << "Uh oh.." << false;
    }
    void writesAPdfWithoutAPrinter()
    {
        QFETCH(Printed, what);
        QFETCH(QString, failureCaption);
        QFETCH(bool, landscape);
        Printing p;
        QV_CHECKED(p.Make(what));
        const int made = int(p.rec.shown.size());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        QV_CHECKED(p.Print(what, file));
        QCOMPARE(int(p.rec.shown.size()), made + (what == Printed::Grid ? 1 : 0)); // no message
        const QByteArray pdf = ReadAll(file);
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY2(PdfPageCount(pdf) > 0, pdf.left(400).constData());
        const QSizeF page = firstMediaBox(pdf);
        QVERIFY(page.isValid());
        QCOMPARE(page.width() > page.height(), landscape);
        // 90 keywords on two engines do not fit on one page.
        if (what == Printed::Grid)
            QVERIFY(PdfPageCount(pdf) > 1);

        // A folder that does not exist: the page says so, nothing is written.
        const QString bad = dir.filePath(QStringLiteral("missing/out.pdf"));
        QV_CHECKED(p.Print(what, bad));
        QCOMPARE(p.rec.captions().constLast(), failureCaption);
        QVERIFY(!QFile::exists(bad));
    }

    // The positions grid in portrait over several pages: each page names the
    // project and the date and repeats the column headers, whole header words;
    // the table spans the page's width; a row that wraps over several lines
    // stays on one page.
    void printedGridPagesCarryTheirHeadersAndWholeRows()
    {
        QStringList keywords;
        for (int i = 0; i < 60; ++i)
            keywords << QStringLiteral(
                            "s%1 a long search phrase that takes more than one line in its narrow column e%1")
                            .arg(i, 2, 10, QLatin1Char('0'));
        SEPagesHost host;
        const int id = MakeSEProject(QStringLiteral("Printshop"), QStringLiteral("www.mysite.com"),
                                     {seGoogle, seMsnLive}, keywords);
        host.nav->LoadProjectList();
        ClickLoad(host, id);
        host.window.show();
        DialogRecorder rec;
        rec.answerWith([](QDialog& dialog) {
            Child<QPushButton>(&dialog, "btnOK")->click(); // portrait, as the preview opens
            return dialog.result();
        });
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("positions.pdf"));
        rec.chooseFile(file);
        const QDate today = QDate::currentDate();
        Child<QPushButton>(host.positions, "btnPrint")->click();
        QVERIFY(QFile::exists(file));
        const QString kept = QDir::temp().filePath(QStringLiteral("qv_positions_print.pdf"));
        QFile::remove(kept);
        QFile::copy(file, kept);

        const QList<PdfPage> pages = pdfWords(file);
        QVERIFY2(pages.size() > 2, "pdftotext read no pages (is poppler-utils installed?)");
        QVERIFY(pages.first().Size.height() > pages.first().Size.width());
        const QString date = QLocale().toString(today, QLocale::ShortFormat);
        // Per keyword, the pages its rows' first and last words are on.
        QMap<QString, QList<int>> pageOfStart, pageOfEnd;
        for (int n = 0; n < pages.size(); ++n) {
            const PdfPage& page = pages[n];
            const QString where = QStringLiteral("page %1").arg(n + 1);
            for (const QString& word : {QStringLiteral("Keyword"), QStringLiteral("Engine"), QStringLiteral("Current"),
                                        QStringLiteral("Previous"), QStringLiteral("Checked"),
                                        QStringLiteral("Project:"), QStringLiteral("Printshop")})
                QVERIFY2(page.Has(word), qPrintable(where + QStringLiteral(" lacks ") + word));
            QStringList text;
            for (const PdfWord& w : page.Words)
                text << w.Text;
            QVERIFY2(text.join(QLatin1Char(' ')).contains(date),
                     qPrintable(where + QStringLiteral(" lacks the date ") + date));
            // The last column ends near the right edge: the table uses the page.
            const PdfWord* last = page.Find(QStringLiteral("Checked"));
            QVERIFY2(last->Box.right() > page.Size.width() * 0.75, qPrintable(where));
            const PdfWord* first = page.Find(QStringLiteral("Keyword"));
            QVERIFY2(first->Box.left() < page.Size.width() * 0.12, qPrintable(where));
            for (const PdfWord& w : page.Words) {
                if (w.Text.size() == 3 && w.Text.startsWith(QLatin1Char('s')))
                    pageOfStart[w.Text.mid(1)].append(n);
                if (w.Text.size() == 3 && w.Text.startsWith(QLatin1Char('e')))
                    pageOfEnd[w.Text.mid(1)].append(n);
            }
        }
        QCOMPARE(pageOfStart.size(), 60);
        QCOMPARE(pageOfStart, pageOfEnd);
    }

    void cancelledPreviewPrintsNothing()
    {
        Printing p;
        QTemporaryDir dir;
        p.rec.answer(QDialog::Rejected);
        p.rec.chooseFile(dir.filePath(QStringLiteral("out.pdf")));
        Child<QPushButton>(p.host.positions, "btnPrint")->click();
        QCOMPARE(p.rec.shown.size(), 1);
        QCOMPARE(p.rec.shown.value(0).className, QStringLiteral("TdPrintPreview"));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

QV_UI_TEST_MAIN(TestSEPrinting)
#include "test_se_printing.moc"
