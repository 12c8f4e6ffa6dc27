#include "seproject/TfSEReport.h"

#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "help/OpenInBrowser.h"
#include "help/TBrowserView.h"
#include "model/TSearchEngineProject.h"
#include "seproject/PrintSupport.h"
#include "seproject/SEGraph.h"
#include "seproject/SEReportBuilder.h"
#include "seproject/TdSearchEngineReportSettings.h"
#include "seproject/TeSEProjectNav.h"
#include "seproject/UiActions.h"
#include "util/UntGlobal.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

TfSEReport* SEReport = nullptr;

namespace {

const QString kUhOh = QStringLiteral("Uh oh..");
const QString kCannotSave = QStringLiteral("Unable to save the file here, try another location");

bool refuseWhileUpdating()
{
    if (SEProjectNav && SEProjectNav->IsBusy()) {
        ShowInfoMessageCaption(QStringLiteral("Project is updating..."),
                               QStringLiteral("The project is currently updating, once that is done you will be able "
                                              "to do this"));
        return true;
    }
    return false;
}

} // namespace

TfSEReport::TfSEReport(QWidget* parent)
    : QWidget(parent)
{
    SEReport = this;
    setObjectName(QStringLiteral("TfSEReport"));
    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aGenerateGraph = action(QStringLiteral("Generate Graph"), "aGenerateGraph");
    aGenerateGraph->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    aGenerateGraph->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    aGenerateReport = action(QStringLiteral("Generate Report"), "aGenerateReport");
    aPrintGraph = action(QStringLiteral("Print Graph"), "aPrintGraph");
    aSaveGraph = action(QStringLiteral("Save Graph"), "aSaveGraph");
    aPrintReport = action(QStringLiteral("Print Report"), "aPrintReport");
    aSaveReport = action(QStringLiteral("Save Report"), "aSaveReport");
    connect(aGenerateGraph, &QAction::triggered, this, &TfSEReport::aGenerateGraphExecute);
    connect(aGenerateReport, &QAction::triggered, this, &TfSEReport::aGenerateReportExecute);
    connect(aPrintGraph, &QAction::triggered, this, &TfSEReport::aPrintGraphExecute);
    connect(aSaveGraph, &QAction::triggered, this, &TfSEReport::aSaveGraphExecute);
    connect(aPrintReport, &QAction::triggered, this, &TfSEReport::aPrintReportExecute);
    connect(aSaveReport, &QAction::triggered, this, &TfSEReport::aSaveReportExecute);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bGraph = new QPushButton(aGenerateGraph->text(), this);
    bReport = new QPushButton(aGenerateReport->text(), this);
    connect(bGraph, &QPushButton::clicked, aGenerateGraph, &QAction::trigger);
    connect(bReport, &QPushButton::clicked, aGenerateReport, &QAction::trigger);
    btnOptions = new QToolButton(this);
    btnOptions->setText(QStringLiteral("Print && Save"));
    btnOptions->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(btnOptions);
    menu->addAction(aPrintGraph);
    menu->addAction(aSaveGraph);
    menu->addSeparator();
    menu->addAction(aPrintReport);
    menu->addAction(aSaveReport);
    btnOptions->setMenu(menu);
    connect(btnOptions, &QToolButton::clicked, this, &TfSEReport::aGenerateReportExecute);
    bar->addWidget(bGraph);
    bar->addWidget(bReport);
    bar->addWidget(btnOptions);
    bar->addStretch(1);
    layout->addLayout(bar);

    pcReports = new QStackedWidget(this);
    Chart1 = new QChart;
    Chart1->legend()->setVisible(true);
    chartView = new QChartView(Chart1, pcReports);
    chartView->setRenderHint(QPainter::Antialiasing);
    wbReport = new TBrowserView(pcReports);
    wbReport->setObjectName(QStringLiteral("wbReport"));
    lbGenerate = new QLabel(kHint, pcReports);
    lbGenerate->setAlignment(Qt::AlignCenter);
    QFont bold = lbGenerate->font();
    bold.setBold(true);
    lbGenerate->setFont(bold);
    pcReports->addWidget(chartView);
    pcReports->addWidget(wbReport);
    pcReports->addWidget(lbGenerate);
    layout->addWidget(pcReports, 1);
    connect(pcReports, &QStackedWidget::currentChanged, this, &TfSEReport::ActionsUpdate);

    pcReports->setCurrentIndex(pgHint);
    ClearGraph();
    ActionsUpdate();
}

TfSEReport::~TfSEReport()
{
    if (SEReport == this)
        SEReport = nullptr;
}

bool TfSEReport::IsBusy() const
{
    return !aGenerateGraph->isEnabled() || !aGenerateReport->isEnabled();
}

void TfSEReport::ActionsUpdate()
{
    const bool loaded = SEProjectNav && SEProjectNav->Project();
    for (QAction* a : {aPrintGraph, aSaveGraph, aPrintReport, aSaveReport})
        a->setEnabled(loaded);
    bGraph->setEnabled(loaded);
    bReport->setEnabled(loaded);
    btnOptions->setVisible(pcReports->currentIndex() == pgGraph || pcReports->currentIndex() == pgReport);
}

void TfSEReport::ClearGraph()
{
    SEGraph::Clear(Chart1);
}

void TfSEReport::Reset()
{
    ClearGraph();
    pcReports->setCurrentIndex(pgHint);
    ActionsUpdate();
}

void TfSEReport::Begin(const QString& text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    aGenerateGraph->setEnabled(false);
    aGenerateReport->setEnabled(false);
    lbGenerate->setText(text);
    pcReports->setCurrentIndex(pgHint);
}

void TfSEReport::Finish(Page page)
{
    pcReports->setCurrentIndex(page);
    lbGenerate->setText(kHint);
    aGenerateGraph->setEnabled(true);
    aGenerateReport->setEnabled(true);
    QApplication::restoreOverrideCursor();
    ActionsUpdate();
}

void TfSEReport::aGenerateGraphExecute()
{
    if (refuseWhileUpdating() || !SEProjectNav || !SEProjectNav->Project())
        return;
    TSearchEngineProject& project = *SEProjectNav->Project();
    TdSearchEngineReportSettings dialog(project, this);
    dialog.GraphMode = true;
    if (DialogSeam::Exec(dialog) != QDialog::Accepted)
        return;
    Begin(QStringLiteral("Generating Graph. Please wait..."));
    ClearGraph();
    Page shown = pgHint;
    try {
        QStringList keywords = dialog.SelectedKeywords;
        if (dialog.cbTop20->isChecked())
            project.GetTopKeywords(dialog.SelectedEngines.value(0), keywords);
        SEGraph::Fill(Chart1, project.GetGraphResults(dialog.SelectedSites, dialog.SelectedEngines, keywords));
        shown = pgGraph;
    } catch (const std::exception& e) {
        qWarning("The graph could not be made: %s", e.what());
    }
    Finish(shown);
}

void TfSEReport::aGenerateReportExecute()
{
    if (refuseWhileUpdating() || !SEProjectNav || !SEProjectNav->Project())
        return;
    TSearchEngineProject& project = *SEProjectNav->Project();
    TdSearchEngineReportSettings dialog(project, this);
    dialog.GraphMode = false;
    if (DialogSeam::Exec(dialog) != QDialog::Accepted)
        return;
    Begin(QStringLiteral("Generating Report. Please wait..."));
    QString document;
    QString missing;
    try {
        QStringList keywords = dialog.SelectedKeywords;
        if (dialog.cbTop20->isChecked())
            project.GetTopKeywords(dialog.SelectedEngines.value(0), keywords);
        const TSEReport report = project.GetReportResults(dialog.SelectedSites, dialog.SelectedEngines, keywords);
        if (!SEReportBuilder::InstallTemplates(ReportsFolder()))
            missing = QStringLiteral("se_main.html");
        else
            document = SEReportBuilder::Build(report, ReportsFolder(), &missing);
    } catch (const std::exception& e) {
        qWarning("The report could not be made: %s", e.what());
    }
    QSaveFile out(ReportFile());
    const QByteArray data = document.toUtf8();
    const bool written = !document.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(data) == data.size()
                         && out.commit();
    if (!written) {
        Finish(pgHint);
        ShowStopMessageCaption(
            QStringLiteral("Unable to create the report"),
            missing.isEmpty()
                ? QStringLiteral("The report could not be written to the temp folder.")
                : QStringLiteral("The report template \"") + missing
                      + QStringLiteral("\" in the reports folder could not be read.<br>Remove se_main.html from "
                                       "that folder to restore all the templates."));
        return;
    }
    OpenPage(wbReport, ReportFile());
    Finish(pgReport);
}

QString TfSEReport::ReportFile()
{
    return TempFolder() + QStringLiteral("report.html");
}

bool TfSEReport::PrintGraph(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    QSize size = chartView->size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    chartView->render(&painter, QRectF(QPointF(0, 0), size));
    return painter.end();
}

void TfSEReport::aPrintGraphExecute()
{
    if (!PrintSupport::HasPrinter()) {
        PrintSupport::ShowNoPrinterMessage();
        return;
    }
    PrintSupport::PrintWithDialog(this, aPrintGraph->text(), [this](QPrinter& printer) {
        if (PrintGraph(printer))
            return true;
        ShowStopMessageCaption(QStringLiteral("Error trying to print that"),
                               QStringLiteral("There was an error while trying to print<br><br>Are you already printing?"));
        return false;
    });
}

void TfSEReport::aSaveGraphExecute()
{
    const QString fileName = DialogSeam::GetSaveFileName(this, aSaveGraph->text(), QStringLiteral("graph.bmp"),
                                                         QStringLiteral("BMP Files (*.bmp)"), QStringLiteral("bmp"));
    if (fileName.isEmpty())
        return;
    if (!chartView->grab().save(fileName, "BMP"))
        ShowStopMessageCaption(kUhOh, kCannotSave);
}

bool TfSEReport::PrintReport(QPrinter& printer)
{
    if (wbReport->Address().isEmpty())
        return false;
    wbReport->document()->print(&printer);
    return printer.printerState() != QPrinter::Error;
}

void TfSEReport::aPrintReportExecute()
{
    const QString needReport = QStringLiteral("You need to first create a report before you can print.");
    if (wbReport->Address().isEmpty()) {
        ShowStopMessageCaption(kUhOh, needReport);
        return;
    }
    if (!PrintSupport::HasPrinter()) {
        PrintSupport::ShowNoPrinterMessage();
        return;
    }
    PrintSupport::PrintWithDialog(this, aPrintReport->text(), [this, needReport](QPrinter& printer) {
        if (PrintReport(printer))
            return true;
        ShowStopMessageCaption(kUhOh, needReport);
        return false;
    });
}

void TfSEReport::aSaveReportExecute()
{
    const QString fileName = DialogSeam::GetSaveFileName(this, aSaveReport->text(), QStringLiteral("report.html"),
                                                         QStringLiteral("HTML Files (*.html)"), QStringLiteral("html"));
    if (fileName.isEmpty())
        return;
    // The save dialog has already asked before replacing an existing file.
    bool ok = QFile::exists(ReportFile());
    if (ok && QFile::exists(fileName))
        ok = QFile::remove(fileName);
    if (!ok || !QFile::copy(ReportFile(), fileName))
        ShowStopMessageCaption(kUhOh, kCannotSave);
}
