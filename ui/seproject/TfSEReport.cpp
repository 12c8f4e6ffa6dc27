/*
 * Turns ranking data of the open project into a chart or an HTML file and puts either on one of
 * three stacked pages, the third being a text hint. Both generators take the same path: refuse
 * while the navigator is busy, ask for settings, Begin, query the project, build, Finish. The
 * result is remembered in m_graphMade or m_reportMade, and ActionsUpdate derives from these flags,
 * m_busy and m_project what the user may click. Printing works from the widgets on the pages,
 * while saving a report copies the file that generating it left in the temp folder.
 */
#include "seproject/TfSEReport.h"

#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "base/OpenInBrowser.h"
#include "base/TBrowserView.h"
#include "base/UiActions.h"
#include "model/TSearchEngineProject.h"
#include "seproject/SEGraph.h"
#include "seproject/SEReportBuilder.h"
#include "seproject/TdSearchEngineReportSettings.h"
#include "seproject/TeSEProjectNav.h"
#include "settings/BrowserChoice.h"
#include "util/UntGlobal.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kUhOh = QStringLiteral("Uh oh..");
const QString kCannotSave = QStringLiteral("Unable to save the file here, try another location");
const QString kNeedReport = QStringLiteral("You need to first create a report before you can print.");

// The picture format the chosen name asks for; PNG unless it names JPEG or BMP.
const char* pictureFormat(const QString& fileName)
{
    // The suffix is what follows the last dot, compared in lower case: "rank.v2.JPG" gives "jpg"
    // and so JPEG, while "rank" has no suffix and falls through to PNG.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "JPEG";
    if (suffix == QLatin1String("bmp"))
        return "BMP";
    return "PNG";
}

// Writes the bytes whole or leaves the file as it was.
bool writeWhole(const QString& fileName, const QByteArray& data)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(). The && chain stops
    // at the first failure, so after a short write commit() is not reached and the destructor
    // discards the temporary file.
    QSaveFile out(fileName);
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
}

// Why a report past the bound is refused, for the user: the template out of
// proportion, or, without one, the project's data, with what the report
// holds and what to choose fewer of (restoring the templates cannot help).
QString tooLargeReason(const TSEReport& report, const QString& faultyTemplate)
{
    // A fixed English locale groups the digits the same way on every system, 1234567 becoming
    // "1,234,567", to match the English text around them.
    const QLocale english(QLocale::English);
    const QString bound = english.toString(qint64(SEReportBuilder::MaxReportChars)) + QStringLiteral(" characters");
    // Both values go into one arg() call, which replaces the markers in a single pass, so a "%2"
    // inside a template name is not taken for a marker. The name is escaped because the message is
    // HTML.
    if (!faultyTemplate.isEmpty())
        return QStringLiteral("The report template \"%1\" in the reports folder is faulty: its text is out of "
                              "proportion to the stock one's and would make the report larger than %2, which the "
                              "stock templates would not.")
            .arg(faultyTemplate.toHtmlEscaped(), bound);
    // Pages are summed over every keyword, engine and site: 2 keywords on 3 engines for 4 sites
    // with 5 pages each count as 120.
    qint64 pages = 0;
    for (const TKeywordRanking& keyword : report)
        for (const TSearchEngineRanking& engine : keyword.SearchEngines)
            for (const TDomainRanking& domain : engine.Domains)
                pages += domain.Pages.size();
    // The engine and site counts are read from the first keyword and its first engine, which stand
    // for the rest. value(0) returns an empty element when the list is empty, so an empty report
    // yields zeros instead of an invalid access.
    const QList<TSearchEngineRanking> engines = report.value(0).SearchEngines;
    return QStringLiteral("The report would be larger than %1 because of the project's data: %2 keyword(s) on %3 "
                          "search engine(s) for %4 site(s), with %5 ranking pages in all.<br>Choose fewer keywords, "
                          "search engines or sites for the report.")
        .arg(bound, english.toString(report.size()), english.toString(engines.size()),
             english.toString(engines.value(0).Domains.size()), english.toString(pages));
}

} // namespace

// Takes the project already open from the navigator, because the change signal tells of later
// changes only. The settings are kept by reference and must outlive the page.
TfSEReport::TfSEReport(TeSEProjectNav& navigator, const TAppSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_nav(&navigator)
    , m_settings(settings)
    , m_project(navigator.Project())
{
    setObjectName(QStringLiteral("TfSEReport"));
    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aGenerateGraph = action(QStringLiteral("Generate &Graph"), "aGenerateGraph");
    aGenerateGraph->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // Ctrl+G reacts only while the focus is in this page or one of its children, which leaves the
    // key free for other pages of the window.
    aGenerateGraph->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    aGenerateReport = action(QStringLiteral("Generate &Report"), "aGenerateReport");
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
    bGraph = UiActions::Button(aGenerateGraph, this);
    bGraph->setObjectName(QStringLiteral("bGraph"));
    bReport = UiActions::Button(aGenerateReport, this);
    bReport->setObjectName(QStringLiteral("bReport"));
    btnOptions = new QToolButton(this);
    btnOptions->setObjectName(QStringLiteral("btnOptions"));
    btnOptions->setText(QStringLiteral("Print && Save"));
    // The button has two parts: its face triggers the report action through the clicked connection
    // below, and its arrow opens the menu with printing and saving.
    btnOptions->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(btnOptions);
    menu->setObjectName(QStringLiteral("AdvPopupMenu1"));
    menu->addAction(aPrintGraph);
    menu->addAction(aSaveGraph);
    menu->addSeparator();
    menu->addAction(aPrintReport);
    menu->addAction(aSaveReport);
    btnOptions->setMenu(menu);
    connect(btnOptions, &QToolButton::clicked, aGenerateReport, &QAction::trigger);
    bar->addWidget(bGraph);
    bar->addWidget(bReport);
    bar->addWidget(btnOptions);
    bar->addStretch(1);
    layout->addLayout(bar);

    pcReports = new QStackedWidget(this);
    pcReports->setObjectName(QStringLiteral("pcReports"));
    Chart1 = new QChart;
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->legend()->setVisible(true);
    chartView = new QChartView(Chart1, pcReports);
    chartView->setObjectName(QStringLiteral("chartView"));
    chartView->setRenderHint(QPainter::Antialiasing);
    wbReport = new TBrowserView(pcReports);
    wbReport->setObjectName(QStringLiteral("wbReport"));
    lbGenerate = new QLabel(kHint, pcReports);
    lbGenerate->setObjectName(QStringLiteral("lbGenerate"));
    lbGenerate->setAlignment(Qt::AlignCenter);
    lbGenerate->setWordWrap(true);
    QFont bold = lbGenerate->font();
    bold.setBold(true);
    lbGenerate->setFont(bold);
    // The order of these three calls must match the Page enum (graph 0, report 1, hint 2), since
    // the enum values are used directly as stack indexes.
    pcReports->addWidget(chartView);
    pcReports->addWidget(wbReport);
    pcReports->addWidget(lbGenerate);
    layout->addWidget(pcReports, 1);

    pcReports->setCurrentIndex(pgHint);
    ClearGraph();
    ActionsUpdate();
    // Registering and subscribing come last, because the navigator can reach Reset and
    // ProjectChanged from here on, and both use the widgets and actions created above.
    navigator.RegisterView(this);
    navigator.OnProjectChanged(this, [this](TSearchEngineProject* project) { ProjectChanged(project); });
}

TfSEReport::~TfSEReport()
{
    // m_nav is a QPointer and becomes null if the navigator is destroyed first; there is then
    // nothing to unregister from.
    if (m_nav)
        m_nav->UnregisterView(this);
}

// Stores the pointer, null when no project is open, and refreshes the actions. It leaves the pages
// alone; clearing them is the work of Reset, reached through ClearResults.
void TfSEReport::ProjectChanged(TSearchEngineProject* project)
{
    m_project = project;
    ActionsUpdate();
}

// Returns true after telling the user that an update is running, and the caller must then stop.
// Without a navigator nothing can be updating, so the answer is false.
bool TfSEReport::RefuseWhileUpdating() const
{
    if (m_nav && m_nav->IsBusy()) {
        ShowInfoMessageCaption(QStringLiteral("Project is updating..."),
                               QStringLiteral("The project is currently updating, once that is done you will be able "
                                              "to do this"));
        return true;
    }
    return false;
}

// The one place that sets the enabled state of the actions. It has to run after a change to
// m_project, m_busy, m_graphMade or m_reportMade, or the buttons show the old state. A disabled
// action ignores its shortcut too, so m_busy also keeps Ctrl+G from starting a second run.
void TfSEReport::ActionsUpdate()
{
    const bool loaded = m_project != nullptr;
    aGenerateGraph->setEnabled(loaded && !m_busy);
    aGenerateReport->setEnabled(loaded && !m_busy);
    // Printing and saving need something made for the open project.
    aPrintGraph->setEnabled(loaded && m_graphMade && !m_busy);
    aSaveGraph->setEnabled(loaded && m_graphMade && !m_busy);
    aPrintReport->setEnabled(loaded && m_reportMade && !m_busy);
    aSaveReport->setEnabled(loaded && m_reportMade && !m_busy);
    btnOptions->setVisible(loaded);
    btnOptions->setEnabled(!m_busy);
}

// Leaves the actions as they are; the callers here run ActionsUpdate afterwards, directly or
// through Finish.
void TfSEReport::ClearGraph()
{
    SEGraph::Clear(Chart1);
    m_graphMade = false;
}

void TfSEReport::Reset()
{
    ClearGraph();
    // The last report belongs to the project that is closing.
    wbReport->clear();
    m_reportMade = false;
    pcReports->setCurrentIndex(pgHint);
    ActionsUpdate();
}

// Must be matched by exactly one Finish on every path, because override cursors are stacked and a
// missed restore would leave the wait cursor on the whole application. While m_busy is set,
// HoldsProject also tells the navigator that this page is using the project.
void TfSEReport::Begin(const QString& text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busy = true;
    ActionsUpdate();
    lbGenerate->setText(text);
    pcReports->setCurrentIndex(pgHint);
}

// Set m_graphMade or m_reportMade before calling this, as the ActionsUpdate at its end reads them.
// The label gets its hint text back even when another page is shown, so the hint is right the next
// time that page appears.
void TfSEReport::Finish(Page page)
{
    pcReports->setCurrentIndex(page);
    lbGenerate->setText(kHint);
    m_busy = false;
    QApplication::restoreOverrideCursor();
    ActionsUpdate();
}

void TfSEReport::aGenerateGraphExecute()
{
    TSearchEngineProject* project = m_project;
    if (RefuseWhileUpdating() || !project)
        return;
    TdSearchEngineReportSettings dialog(*project, this);
    dialog.GraphMode = true;
    if (DialogSeam::Exec(dialog) != QDialog::Accepted)
        return;
    Begin(QStringLiteral("Generating Graph. Please wait..."));
    // The old graph goes before the new one is made. A failure therefore leaves m_graphMade false,
    // and Finish below falls back to the hint page.
    ClearGraph();
    QString failure;
    try {
        // A local copy, so that GetTopKeywords can change the list without touching the dialog's
        // selection. The top keywords are taken for the first selected engine, even when several
        // are selected.
        QStringList keywords = dialog.SelectedKeywords;
        if (dialog.UseTop20())
            project->GetTopKeywords(dialog.SelectedEngines.value(0), keywords);
        const TGraphResults graph = project->GetGraphResults(dialog.SelectedSites, dialog.SelectedEngines, keywords);
        SEGraph::Fill(Chart1, graph);
        // Reached only if neither the query nor the drawing threw, so the flag stands for a
        // complete graph.
        m_graphMade = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        qWarning("The graph could not be made: %s", e.what());
    }
    // Finish runs before the message box, so the box appears with the normal cursor and the page
    // is no longer busy while it waits for the user.
    Finish(m_graphMade ? pgGraph : pgHint);
    if (!failure.isEmpty())
        ShowStopMessageCaption(QStringLiteral("Unable to create the graph"),
                               QStringLiteral("The graph could not be made:<br>") + failure.toHtmlEscaped());
}

// Unlike the graph, an earlier report is not cleared first. If this run fails, the hint page is
// shown, but the earlier document, its temp file and m_reportMade stay as they were, and that
// report can still be printed and saved.
void TfSEReport::aGenerateReportExecute()
{
    TSearchEngineProject* project = m_project;
    if (RefuseWhileUpdating() || !project)
        return;
    TdSearchEngineReportSettings dialog(*project, this);
    dialog.GraphMode = false;
    if (DialogSeam::Exec(dialog) != QDialog::Accepted)
        return;
    Begin(QStringLiteral("Generating Report. Please wait..."));
    QString document;
    QString reason;
    try {
        QStringList keywords = dialog.SelectedKeywords;
        if (dialog.UseTop20())
            project->GetTopKeywords(dialog.SelectedEngines.value(0), keywords);
        const TSEReport report = project->GetReportResults(dialog.SelectedSites, dialog.SelectedEngines, keywords);
        QString missing;
        SEReportBuilder::TTooLarge tooLarge;
        // A failed installation is reported as se_main.html being unreadable, and Build is
        // skipped. From here on a non-empty `missing` means that no usable document exists.
        if (!SEReportBuilder::InstallTemplates(ReportsFolder()))
            missing = QStringLiteral("se_main.html");
        else
            document = SEReportBuilder::Build(report, ReportsFolder(), &missing, &tooLarge);
        const QString restore = QStringLiteral(
            "<br>Remove se_main.html from that folder to restore all the templates.");
        // An unreadable template takes precedence over the size limit. Either one fills `reason`,
        // which is what decides below whether the document is written and shown.
        if (!missing.isEmpty())
            reason = QStringLiteral("The report template \"") + missing.toHtmlEscaped()
                     + QStringLiteral("\" in the reports folder could not be read.") + restore;
        else if (tooLarge.Refused)
            reason = tooLargeReason(report, tooLarge.Template) + (tooLarge.Template.isEmpty() ? QString() : restore);
    } catch (const std::exception& e) {
        qWarning("The report could not be made: %s", e.what());
        reason = QStringLiteral("The report could not be made:<br>") + QString::fromUtf8(e.what()).toHtmlEscaped();
    }
    // The write is attempted only when nothing has failed so far, so an empty or refused document
    // does not replace the previous report file.
    if (reason.isEmpty() && !writeWhole(ReportFile(), document.toUtf8()))
        reason = QStringLiteral("The report could not be written to the temp folder.");
    if (!reason.isEmpty()) {
        qWarning("The report was not shown: %s", qUtf8Printable(reason));
        Finish(pgHint);
        ShowStopMessageCaption(QStringLiteral("Unable to create the report"), reason);
        return;
    }
    // The view loads the file just written, so this must follow the successful write. The flag is
    // then set ahead of Finish, which enables printing and saving from it.
    OpenPage(wbReport, ReportFile(), m_settings);
    m_reportMade = true;
    Finish(pgReport);
}

QString TfSEReport::ReportFile()
{
    // The name is appended without a separator, so TempFolder() has to end with one. The name is
    // fixed: each new report replaces the last, and saving reads the same path.
    return TempFolder() + QStringLiteral("report.html");
}

// Reacts to Failed alone; for any other outcome the user sees no message.
void TfSEReport::ShowPrintFailure(PrintSupport::Outcome outcome, const QString& caption, const QString& text)
{
    if (outcome == PrintSupport::Outcome::Failed)
        ShowStopMessageCaption(caption, text);
}

bool TfSEReport::PrintGraph(QPagedPaintDevice& device)
{
    QPainter painter;
    // begin() fails when the device cannot be painted on, for example because another painter is
    // active on it.
    if (!painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    QSize size = chartView->size();
    // The view's size is scaled to the largest that fits the page with its proportions kept: an
    // 800 x 600 view on a 2000 x 3000 page becomes 2000 x 1500, drawn from the top left corner.
    size.scale(page.size(), Qt::KeepAspectRatio);
    chartView->render(&painter, QRectF(QPointF(0, 0), size));
    return painter.end();
}

void TfSEReport::aPrintGraphExecute()
{
    const auto outcome = PrintSupport::Print(this, aPrintGraph->text(), QStringLiteral("graph.pdf"),
                                             [this](QPagedPaintDevice& device) { return PrintGraph(device); });
    ShowPrintFailure(outcome, QStringLiteral("Error trying to print that"),
                     QStringLiteral("There was an error while trying to print<br><br>Are you already printing?"));
}

void TfSEReport::aSaveGraphExecute()
{
    const QString fileName = DialogSeam::GetSaveFileName(
        this, aSaveGraph->text(), QStringLiteral("graph.png"),
        QStringLiteral("PNG Files (*.png);;JPEG Files (*.jpg *.jpeg);;BMP Files (*.bmp)"), QStringLiteral("png"));
    if (fileName.isEmpty())
        return;
    QSaveFile out(fileName);
    bool saved = out.open(QIODevice::WriteOnly);
    if (saved) {
        // The format is passed explicitly, so the content follows pictureFormat even for a name
        // with an unknown suffix.
        QImageWriter writer(&out, pictureFormat(fileName));
        // The picture is a grab of the widget and so has the size the chart has on screen.
        // commit() runs only after a successful write; otherwise an existing file under that name
        // stays untouched.
        saved = writer.write(chartView->grab().toImage()) && out.commit();
        if (!saved)
            qWarning("The graph could not be saved to \"%s\": %s", qUtf8Printable(fileName),
                     qUtf8Printable(writer.errorString()));
    }
    if (!saved)
        ShowStopMessageCaption(kUhOh, kCannotSave);
}

bool TfSEReport::PrintReport(QPagedPaintDevice& device)
{
    if (!m_reportMade)
        return false;
    // Prints the document held by the browser view, not the file in the temp folder.
    wbReport->document()->print(&device);
    return true;
}

void TfSEReport::aPrintReportExecute()
{
    // Checked before the print dialog opens, so the user is not asked for a printer when there is
    // nothing to print.
    if (!m_reportMade) {
        ShowStopMessageCaption(kUhOh, kNeedReport);
        return;
    }
    const auto outcome = PrintSupport::Print(this, aPrintReport->text(), QStringLiteral("report.pdf"),
                                             [this](QPagedPaintDevice& device) { return PrintReport(device); });
    ShowPrintFailure(outcome, kUhOh, kNeedReport);
}

void TfSEReport::aSaveReportExecute()
{
    const QString fileName = DialogSeam::GetSaveFileName(this, aSaveReport->text(), QStringLiteral("report.html"),
                                                         QStringLiteral("HTML Files (*.html)"), QStringLiteral("html"));
    if (fileName.isEmpty())
        return;
    // The save dialog has already asked before replacing an existing file;
    // the file is replaced only once the whole report is written.
    QFile report(ReportFile());
    if (!report.open(QIODevice::ReadOnly) || !writeWhole(fileName, report.readAll()))
        ShowStopMessageCaption(kUhOh, kCannotSave);
}
