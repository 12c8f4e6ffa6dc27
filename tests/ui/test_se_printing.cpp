// Printing with no system printer: every print action of the search-engine
// pages (the positions grid with its preview, the graph, the report) writes
// a PDF through Qt's own PDF writer to the file the user chooses.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "test_se_report_support.h"

#include "seproject/PrintSupport.h"
#include "seproject/TdPrintPreview.h"

#include <QTemporaryDir>

namespace {

enum class Printed { Grid, Graph, Report };

// The page set-up of the first page: width and height of its MediaBox.
QSizeF firstMediaBox(const QByteArray& pdf)
{
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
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
        QTRY_VERIFY(Child<QPushButton>(host.report, button)->isEnabled());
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
            RunMenuEntry(host.report, what == Printed::Graph ? "aPrintGraph" : "aPrintReport");
    }
};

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
        p.Make(what);
        const int made = int(p.rec.shown.size());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        p.Print(what, file);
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
        p.Print(what, bad);
        QCOMPARE(p.rec.captions().constLast(), failureCaption);
        QVERIFY(!QFile::exists(bad));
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
