/*
 * Runs the page-analysis form: a grid of pages and keywords, runs that score the rows and write
 * HTML reports, and projects that keep both on disk. AnalyzePages starts a run, StartAnalyses
 * fills the free slots, and AnalysisEnded stores a result and calls StartAnalyses again until
 * CheckAllDone ends the run. A sitemap import shares the busy state with runs, so the two exclude
 * each other. OpenProject sets m_projectName and m_reportFolder together, and ReportFile depends
 * on that folder. Finished work reports through queued connections, because the receivers destroy
 * the senders.
 */
#include "pageanalysis/TfPageAnalysis.h"

#include "analysis/TPageAnalysisThread.h"
#include "base/DesktopOpen.h"
#include "base/DialogSeam.h"
#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "base/OpenInBrowser.h"
#include "base/TBrowserView.h"
#include "base/TCircularProgress.h"
#include "base/TStatusLabel.h"
#include "base/UiLook.h"
#include "pageanalysis/AnalysisOptions.h"
#include "pageanalysis/PageAnalysisReport.h"
#include "pageanalysis/PageDialogs.h"
#include "pageanalysis/PageProjectFile.h"
#include "pageanalysis/TPageAnalysisModel.h"
#include "pageanalysis/TdAnalysisSettings.h"
#include "pageanalysis/TdXmlSitemapImport.h"
#include "settings/BrowserChoice.h"
#include "tasks/pages/TImportSitemapBoss.h"
#include "util/Encoding.h"
#include "util/UntGlobal.h"
#include "util/UrlHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

const QString TfPageAnalysis::UnsavedProject = QStringLiteral("<< unsaved project >>");

namespace {
// A project name becomes a file name with ".dat" added. The dot is refused as well, so "shop.v2"
// is not accepted.
const QString kInvalidNameChars = QStringLiteral("\\/:*?\"<>|.");

void removeReports(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}
} // namespace

TfPageAnalysis::TfPageAnalysis(TAppSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TfPageAnalysis"));
    m_model = new TPageAnalysisModel(this);
    BuildForm();
    m_folder = DataFolder() + QStringLiteral("pageanalysis/");
    QDir().mkpath(m_folder);
    // Needs the widgets and m_folder from above. The empty name opens the unsaved project, which
    // also sets the report folder and fills the project list.
    OpenProject(QString());
    // Scores of analyses that end together reach the grid as one update.
    m_scoreFlush.setSingleShot(true);
    m_scoreFlush.setInterval(50);
    connect(&m_scoreFlush, &QTimer::timeout, m_model, &TPageAnalysisModel::FlushScores);
    UpdateActions();
}

TfPageAnalysis::~TfPageAnalysis()
{
    for (auto& t : m_threads)
        t->Terminate();
    if (m_sitemapBoss)
        m_sitemapBoss->Terminate();
}

void TfPageAnalysis::BuildForm()
{
    // The shortcut works while the focus is in this widget or a child of it, and only because
    // addAction ties the action to the widget.
    const auto action = [this](const QString& caption, void (TfPageAnalysis::*run)(), const QKeySequence& keys = {}) {
        auto* a = new QAction(caption, this);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    aAnalyzePage = action(QStringLiteral("Analyze Page(s)"), &TfPageAnalysis::AnalyzePages);
    aStop = action(QStringLiteral("Stop"), &TfPageAnalysis::Stop);
    aLoadProject = action(QStringLiteral("Load Project"), &TfPageAnalysis::LoadProject,
                          QKeySequence(Qt::CTRL | Qt::Key_O));
    // Built by hand because SaveProject returns a bool, while the helper takes only methods that
    // return void.
    aSaveProject = new QAction(QStringLiteral("Save Project"), this);
    aSaveProject->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    aSaveProject->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(aSaveProject, &QAction::triggered, this, [this] { SaveProject(); });
    addAction(aSaveProject);
    aDeleteProject = action(QStringLiteral("Delete Project"), &TfPageAnalysis::DeleteProject);
    aNewProject = action(QStringLiteral("New project"), &TfPageAnalysis::NewProject,
                         QKeySequence(Qt::CTRL | Qt::Key_N));
    aImportSitemap = action(QStringLiteral("Import from Sitemap"), &TfPageAnalysis::ImportSitemap);
    aSettings = action(QStringLiteral("Settings"), &TfPageAnalysis::ShowSettings);
    aSave = action(QStringLiteral("Save Report"), &TfPageAnalysis::SaveReport);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbAnalyzePage = new QLabel(QStringLiteral("Analysis Project"), this);
    cbAnalysisProjects = new QComboBox(this);
    cbAnalysisProjects->setMaxVisibleItems(12);
    cbAnalysisProjects->setMinimumWidth(220);
    advProgress = new TCircularProgress(this);
    advProgress->hide();
    btnAnalyze = new QPushButton(aAnalyzePage->text(), this);
    btnAnalyze->setDefault(true);
    connect(btnAnalyze, &QPushButton::clicked, this, [this] { (m_busy ? aStop : aAnalyzePage)->trigger(); });
    bSettings = FormParts::ActionButton(aSettings, QStringLiteral("bSettings"), this);
    // A push button with a menu leaves room for the menu's arrow beside its
    // caption and looks like the buttons around it.
    btnProjectOptions = new QPushButton(QStringLiteral("Project Options"), this);
    pProjectOptions = new QMenu(btnProjectOptions);
    pProjectOptions->addAction(aNewProject);
    pProjectOptions->addSeparator();
    pProjectOptions->addActions({aLoadProject, aSaveProject, aDeleteProject});
    btnProjectOptions->setMenu(pProjectOptions);
    top->addWidget(lbAnalyzePage);
    top->addWidget(cbAnalysisProjects);
    top->addWidget(btnProjectOptions);
    top->addStretch(1);
    top->addWidget(advProgress);
    top->addWidget(btnAnalyze);
    top->addWidget(bSettings);
    layout->addLayout(top);

    pPageReport = new QTabWidget(this);
    pPagesKeywords = new QWidget(pPageReport);
    auto* grid = new QVBoxLayout(pPagesKeywords);
    sgPagesKeywords = new QTableView(pPagesKeywords);
    sgPagesKeywords->setModel(m_model);
    sgPagesKeywords->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgPagesKeywords->setTabKeyNavigation(true);
    // The page column takes the room the other two leave, so the score stays
    // in sight on a small screen.
    sgPagesKeywords->setColumnWidth(1, 215);
    sgPagesKeywords->setColumnWidth(2, 130);
    sgPagesKeywords->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgPagesKeywords->horizontalHeader()->setSectionsClickable(true);
    sgPagesKeywords->horizontalHeader()->setSortIndicatorShown(false);
    UiLook::ShowSelectionInPanelColor(sgPagesKeywords);
    sgPagesKeywords->installEventFilter(this);
    connect(sgPagesKeywords->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfPageAnalysis::SortByColumn);
    connect(sgPagesKeywords, &QTableView::doubleClicked, this, &TfPageAnalysis::OpenPageCell);
    // A change of exactly one page cell is treated as an edit to be normalised; a wider change
    // only refreshes the actions. The setData in NormalizePageCell can lead back here, which ends
    // once the text is already normal.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (from == to && from.column() == TPageAnalysisModel::PageColumn)
            NormalizePageCell(from);
        UpdateActions();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfPageAnalysis::UpdateActions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TfPageAnalysis::UpdateActions);
    grid->addWidget(sgPagesKeywords, 1);
    auto* below = new QHBoxLayout;
    lbDeleteInstructions = new QLabel(
        QStringLiteral("Use Delete key to remove rows. Use Arrow Down key to insert rows."), pPagesKeywords);
    btnImportFromSitemap = FormParts::ActionButton(aImportSitemap, QStringLiteral("btnImportFromSitemap"),
                                                   pPagesKeywords);
    below->addWidget(lbDeleteInstructions, 1);
    below->addWidget(btnImportFromSitemap);
    grid->addLayout(below);
    pPageReport->addTab(pPagesKeywords, QStringLiteral(" Pages and Keywords"));

    pReportSummary = new QWidget(pPageReport);
    auto* report = new QVBoxLayout(pReportSummary);
    auto* view = new QHBoxLayout;
    lbViewFor = new QLabel(QStringLiteral("View for:"), pReportSummary);
    cbUrls = new QComboBox(pReportSummary);
    cbUrls->setMaxVisibleItems(12);
    cbUrls->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbUrls->setMinimumContentsLength(40);
    // Also fires with -1 when the list is cleared, and with 0 when the first key is added, so the
    // first finished report of a run is shown without a click.
    connect(cbUrls, &QComboBox::currentIndexChanged, this, &TfPageAnalysis::ShowSelectedReport);
    btnSave = FormParts::ActionButton(aSave, QStringLiteral("btnSave"), pReportSummary);
    view->addWidget(lbViewFor);
    view->addWidget(cbUrls, 1);
    view->addWidget(btnSave);
    report->addLayout(view);
    wbReport = new TBrowserView(pReportSummary);
    report->addWidget(wbReport, 1);
    pPageReport->addTab(pReportSummary, QStringLiteral("  Report Summary  "));
    layout->addWidget(pPageReport, 1);

    lbStatus = new TStatusLabel(QString(), this);
    layout->addWidget(lbStatus);

    connect(pProjectOptions, &QMenu::aboutToShow, this, &TfPageAnalysis::UpdateActions);
    connect(cbAnalysisProjects, &QComboBox::currentIndexChanged, this, &TfPageAnalysis::UpdateActions);
    QV_NAME_WIDGETS(lbAnalyzePage, advProgress, cbAnalysisProjects, btnAnalyze, btnProjectOptions, pProjectOptions,
                    pPageReport, pPagesKeywords, pReportSummary, sgPagesKeywords, lbDeleteInstructions, wbReport,
                    lbViewFor, cbUrls, lbStatus);
    QV_NAME_WIDGETS(aAnalyzePage, aStop, aLoadProject, aSaveProject, aDeleteProject, aNewProject, aImportSitemap,
                    aSettings, aSave);
}

QAbstractItemView* TfPageAnalysis::ResultsGrid()
{
    return sgPagesKeywords;
}

void TfPageAnalysis::UpdateActions()
{
    // Project commands wait for the end of a run or import. Load needs a picked project, New needs
    // something in the grid, and Delete needs an open project.
    const bool idle = !m_busy;
    const QString text = cbAnalysisProjects->currentText();
    aLoadProject->setEnabled(idle && cbAnalysisProjects->count() > 0 && text != UnsavedProject
                             && cbAnalysisProjects->currentIndex() >= 0);
    aNewProject->setEnabled(idle && !m_model->IsEmptyGrid());
    aSaveProject->setEnabled(idle);
    aDeleteProject->setEnabled(idle && cbAnalysisProjects->currentIndex() >= 0 && !m_projectName.isEmpty());
}

// The switch between idle and working, for runs and sitemap imports alike. It keeps the button
// text, the hidden buttons and the model's read-only state in step with m_busy, so m_busy should
// not be changed on its own.
void TfPageAnalysis::SetBusy(bool on)
{
    m_busy = on;
    btnAnalyze->setText((on ? aStop : aAnalyzePage)->text());
    ShowCircularProgress(advProgress, on);
    btnSave->setVisible(!on);
    bSettings->setVisible(!on);
    btnImportFromSitemap->setVisible(!on);
    cbAnalysisProjects->setEnabled(!on);
    cbUrls->setEnabled(!on);
    m_model->SetReadOnly(on);
    UpdateActions();
}

void TfPageAnalysis::ShowStatus(const QString& text, bool failure)
{
    if (failure)
        qWarning("Page analysis: %s", qPrintable(text));
    lbStatus->setText(text);
}

void TfPageAnalysis::AnalyzeHandedPage()
{
    aAnalyzePage->trigger();
}

void TfPageAnalysis::SetPageAndKeyword(const QString& page, const QString& keyword)
{
    if (m_busy)
        return; // rows are handed out by position while a run goes on
    m_model->SetRows({TPageRow{page, keyword, {}}, TPageRow{}});
}

// For the keyword "red shoes" the key is "[ red shoes ] - " followed by the page. It is both the
// entry in cbUrls and the input of the hash in ReportFile, so with another format the stored
// reports would no longer be found.
QString TfPageAnalysis::ReportKey(const QString& phrase, const QString& page)
{
    return QStringLiteral("[ ") + phrase + QStringLiteral(" ] - ") + page;
}

// The key holds slashes and colons that a file name cannot carry, so its hash is used. The same
// key leads to different files in different projects, because the folder differs.
QString TfPageAnalysis::ReportFile(const QString& reportKey) const
{
    return m_reportFolder + SHA1Hash(reportKey) + QStringLiteral(".html");
}

// --- runs ---------------------------------------------------------------------------------------------------

void TfPageAnalysis::AnalyzePages()
{
    if (m_busy)
        return;
    // Rows are cleaned up first, so an open project is saved in the form that will be analysed. If
    // that save fails, the run ends here, before the old reports are deleted.
    PrepareGrid();
    if (!m_projectName.isEmpty() && !SaveProject())
        return;
    m_runningCount = 0;
    m_rowsTaken = 0;
    m_stopRequested = false;
    lbStatus->clear();
    // Must come before StartAnalyses, since CheckAllDone ends a run only while m_busy is set. A
    // grid without a page starts nothing and is idle again within the same call.
    SetBusy(true);
    cbUrls->clear();
    removeReports(m_reportFolder);
    wbReport->Navigate(QStringLiteral("about:blank"));
    m_ignoreWords = AnalysisOptions::Read(m_settings).IgnoreWords();
    StartAnalyses();
}

void TfPageAnalysis::PrepareGrid()
{
    m_model->PrepareRows();
}

void TfPageAnalysis::StartAnalyses()
{
    // Takes rows from the top until MaxRunning analyses are under way. With a limit of 3 and five
    // pages, rows 0 to 2 start now and row 3 starts when one of them ends. Rows without a page are
    // passed over and use no slot.
    while (!m_stopRequested && m_runningCount < MaxRunning && m_rowsTaken < m_model->rowCount()) {
        const TPageRow& row = m_model->Row(m_rowsTaken++);
        if (row.Page.isEmpty())
            continue;
        ++m_runningCount;
        auto thread = std::make_unique<TPageAnalysisThread>(row.Page, row.Keyword);
        thread->SetIgnoreWords(m_ignoreWords);
        TPageAnalysisThread* raw = thread.get();
        // Queued, because AnalysisEnded destroys the object that sends the signal; a direct call
        // would do so while the signal is still being sent.
        connect(
            raw, &TPageAnalysisThread::finished, this, [this, raw] { AnalysisEnded(raw); }, Qt::QueuedConnection);
        m_threads.push_back(std::move(thread));
        raw->Start();
    }
    // Covers the case that nothing was started, as after Stop or when the rows have run out.
    CheckAllDone();
}

void TfPageAnalysis::CheckAllDone()
{
    // An import is busy without running analyses, so it must not be ended from here; SitemapEnded
    // does that.
    if (m_runningCount != 0 || !m_busy || m_sitemapBoss)
        return;
    // Waiting scores go to the views while the rows still stand where the run left them;
    // afterwards the user may sort or delete.
    m_model->FlushScores();
    SetBusy(false);
    if (!m_projectName.isEmpty())
        SaveProject();
}

void TfPageAnalysis::AnalysisEnded(TPageAnalysisThread* thread)
{
    const auto it = std::find_if(m_threads.begin(), m_threads.end(),
                                 [thread](const auto& t) { return t.get() == thread; });
    if (it == m_threads.end())
        return;
    // Taken out of the list but kept alive to the end of this method, which goes on using the
    // thread and its analysis.
    std::unique_ptr<TPageAnalysisThread> owned = std::move(*it);
    m_threads.erase(it);
    pPageReport->setCurrentWidget(pPagesKeywords);

    TPageAnalysis& analysis = thread->Analysis();
    const TPageInfo& info = analysis.Info();
    // Found by content, not by position; PrepareRows has removed double pairs. Without a match no
    // score is set and no report is built, but the slot is still freed below.
    const int row = m_model->FindRow(info.Url, info.Phrase);
    if (row >= 0) {
        QString score;
        // All three conditions are needed for a page error: a page that has an exception message
        // but also a title is still graded. A response code of 404 gives "Page error 404".
        if (info.WordCount == 1 && info.Title.Highlighted.isEmpty() && !info.Response.ExceptionMessage.isEmpty()) {
            score = QStringLiteral("Page error ") + QString::number(info.Response.Code);
            // The plain reason; the library's own text is in the program log.
            const QString reason = info.Response.Reason.isEmpty() ? info.Response.ExceptionMessage
                                                                  : info.Response.Reason;
            ShowStatus(info.Url + QStringLiteral(": ") + reason, true);
        } else {
            TPageScore checks;
            analysis.GetScore(checks);
            const QString grade = PageAnalysisReport::GradeNames().value(checks.Score);
            // Without a phrase the cell says so in place of the grade, but the report is still
            // built with the grade.
            score = thread->PagePhrase() == TPageAnalysis::NoPhraseText ? QStringLiteral("No phrase entered") : grade;
            const QString key = ReportKey(info.Phrase, info.Url);
            QString error;
            const auto highlight = [&analysis](const QString& escaped) { return analysis.Highlight(escaped); };
            // A key enters the list only when Build reports success, so a failed report is not
            // offered for viewing.
            if (PageAnalysisReport::Build(ReportsFolder(), info, checks, grade, highlight, ReportFile(key), &error))
                cbUrls->addItem(key);
            else
                ShowStatus(error, true);
        }
        m_model->SetScore(row, score);
        // The timer is not restarted while it runs, so a steady flow of results cannot put the
        // update off: the first waiting score is shown about 50 ms later.
        if (!m_scoreFlush.isActive())
            m_scoreFlush.start();
    }
    // A step that failed ended the analysis early; the thread has logged why.
    if (!thread->Failure().isEmpty())
        ShowStatus(info.Url + QStringLiteral(": ") + thread->Failure(), true);
    // Reached after success and failure alike. Without it the count would stay above zero and
    // CheckAllDone would not end the run.
    --m_runningCount;
    StartAnalyses();
}

void TfPageAnalysis::Stop()
{
    // Analyses under way are not broken off: StartAnalyses starts no more, and the run ends when
    // the last one has reported.
    m_stopRequested = true;
    if (m_sitemapBoss)
        m_sitemapBoss->SetStop(true);
}

// --- projects -----------------------------------------------------------------------------------------------

void TfPageAnalysis::OpenProject(const QString& name)
{
    // A file that cannot be read leaves the open project as it was.
    PageProjectFile::TGrid grid;
    if (!name.isEmpty()) {
        QString error;
        if (!PageProjectFile::Load(m_folder + name + QStringLiteral(".dat"), grid, &error)) {
            ShowStatus(error, true);
            ShowStopMessageCaption(QStringLiteral("Load Project"), error.toHtmlEscaped());
            return;
        }
    }
    m_projectName = name;
    m_model->SetRows(grid.Rows);
    // Unsaved work uses the folder "none"; a named project has a folder named after the hash of
    // its name.
    m_reportFolder = m_folder + QStringLiteral("none/");
    if (!name.isEmpty()) {
        sgPagesKeywords->setColumnWidth(1, grid.Widths.value(1));
        m_reportFolder = m_folder + SHA1Hash(name) + QLatin1Char('/');
    }
    QDir().mkpath(m_reportFolder);
    RefreshProjectList(!name.isEmpty());
    if (!name.isEmpty())
        cbAnalysisProjects->setCurrentIndex(cbAnalysisProjects->findText(name));
    cbUrls->clear();
    wbReport->Navigate(QStringLiteral("about:blank"));
    // The report list is not stored but rebuilt: each row's key is formed again and listed when
    // its file exists. A keyword changed since the run leads to another file name.
    if (!name.isEmpty())
        for (const TPageRow& row : m_model->Rows()) {
            const QString key = ReportKey(row.Keyword, row.Page);
            if (!row.Page.isEmpty() && QFile::exists(ReportFile(key)))
                cbUrls->addItem(key);
        }
    UpdateActions();
}

void TfPageAnalysis::RefreshProjectList(bool keepSelection)
{
    const QString selected = cbAnalysisProjects->currentIndex() >= 0 ? cbAnalysisProjects->currentText() : QString();
    QStringList names;
    // The four characters cut off are the extension: "shop.dat" is listed as "shop".
    for (const QString& file : QDir(m_folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name))
        names << file.left(file.size() - 4);
    cbAnalysisProjects->clear();
    cbAnalysisProjects->addItems(names);
    const int at = keepSelection && !selected.isEmpty() ? cbAnalysisProjects->findText(selected) : -1;
    // Set even when it is -1, since filling an empty combo box can select the first entry.
    cbAnalysisProjects->setCurrentIndex(at);
    if (at < 0) {
        cbAnalysisProjects->setEditable(false);
        cbAnalysisProjects->setPlaceholderText(UnsavedProject);
    }
}

void TfPageAnalysis::LoadProject()
{
    if (cbAnalysisProjects->currentIndex() >= 0)
        OpenProject(cbAnalysisProjects->currentText());
}

void TfPageAnalysis::NewProject()
{
    OpenProject(QString());
}

bool TfPageAnalysis::SaveGrid(const QString& name)
{
    PageProjectFile::TGrid grid;
    grid.Rows = m_model->Rows();
    for (int c = 0; c < PageProjectFile::Columns; ++c)
        grid.Widths[c] = sgPagesKeywords->columnWidth(c);
    QString error;
    if (PageProjectFile::Save(m_folder + name + QStringLiteral(".dat"), grid, &error))
        return true;
    ShowStatus(error, true);
    ShowStopMessageCaption(QStringLiteral("Save Project"), error.toHtmlEscaped());
    return false;
}

bool TfPageAnalysis::SaveProject()
{
    // An open project is overwritten without a question; only an unsaved one asks for a name.
    // AnalyzePages and CheckAllDone call this with a name set, so a run does not open the name
    // dialog.
    if (!m_projectName.isEmpty())
        return SaveGrid(m_projectName);
    QString name;
    if (!PageDialogs::InputText(this, QStringLiteral("New project name"), QStringLiteral("Name:"), name))
        return false;
    name = name.trimmed();
    if (name.isEmpty())
        return false;
    const bool exists = cbAnalysisProjects->findText(name) >= 0;
    if (exists
        && !AskQuestionCaption(QStringLiteral("Project name in use"),
                               QStringLiteral("Do you want to override the current project with this one?")))
        return false;
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return kInvalidNameChars.contains(c); })) {
        ShowStopMessageCaption(
            QStringLiteral("Invalid name"),
            QStringLiteral("The name you typed is invalid, please exclude<br> \\ / . : * ? \" < > |"));
        return false;
    }
    // The grid is written before a report folder is touched, so a failed save leaves both sets of
    // reports in place.
    if (!SaveGrid(name))
        return false;
    // The unsaved project's reports become the project's; an older project
    // of that name gives up its reports so that none stay behind in "none".
    QDir target(m_folder + SHA1Hash(name));
    if (target.exists())
        target.removeRecursively();
    if (!QDir().rename(m_reportFolder, target.path()))
        ShowStatus(QStringLiteral("The reports could not be moved to ") + target.path(), true);
    // A successful rename has taken "none" away, so it is made anew for later unsaved work.
    QDir().mkpath(m_folder + QStringLiteral("none"));
    // Loads the file just written, which points m_reportFolder at the project's folder and selects
    // the new name.
    OpenProject(name);
    return true;
}

void TfPageAnalysis::DeleteProject()
{
    // The files deleted are those of the open project, m_projectName, whatever entry is picked in
    // the list.
    if (cbAnalysisProjects->currentIndex() >= 0 && !m_projectName.isEmpty()) {
        QFile::remove(m_folder + m_projectName + QStringLiteral(".dat"));
        removeReports(m_reportFolder);
        // rmdir removes only an empty folder, so one that holds anything besides reports stays.
        QDir().rmdir(m_reportFolder);
    }
    OpenProject(QString());
}

// --- settings and sitemap -----------------------------------------------------------------------------------

void TfPageAnalysis::ShowSettings()
{
    TdAnalysisSettings dialog(m_settings, this);
    dialog.ReadOptions();
    // WriteOptions shows its own failure. A new word list takes effect with the next run, which
    // reads it at its start.
    if (DialogSeam::Exec(dialog) == QDialog::Accepted)
        dialog.WriteOptions();
}

void TfPageAnalysis::ImportSitemap()
{
    if (m_busy)
        return;
    TdXmlSitemapImport dialog(this);
    if (DialogSeam::Exec(dialog) != QDialog::Accepted)
        return;
    m_stopRequested = false;
    lbStatus->clear();
    if (dialog.DeleteExisting())
        m_model->Reset();
    m_sitemapBoss = std::make_unique<TImportSitemapBoss>(TImportSitemapInput{
        dialog.Sitemap(), dialog.ScanMetaKeywords(),
        [this](const TImportSitemapXmlResult& address) { SitemapAddress(address); }});
    m_importedRows = 0;
    m_importFailed = false;
    connect(m_sitemapBoss.get(), &TBoss::taskFailed, this, [this](const QString& reason) {
        m_importFailed = true;
        ShowStatus(reason, true);
    });
    // Queued as in StartAnalyses, because SitemapEnded destroys the boss that sends the signal.
    connect(m_sitemapBoss.get(), &TBoss::finished, this, &TfPageAnalysis::SitemapEnded, Qt::QueuedConnection);
    SetBusy(true);
    m_sitemapBoss->Start();
}

void TfPageAnalysis::SitemapAddress(const TImportSitemapXmlResult& r)
{
    // Addresses that still arrive after Stop are dropped; the rows already filled stay.
    if (!m_sitemapBoss || m_sitemapBoss->Stop())
        return;
    m_model->FillEntryRow(TPageRow{r.Url, r.Keyword, {}});
    ++m_importedRows;
}

void TfPageAnalysis::SitemapEnded()
{
    // A sitemap that could not be fetched or read gives no rows: say so.
    if (m_importedRows == 0 && !m_importFailed && !m_stopRequested)
        ShowStatus(QStringLiteral("No page addresses could be read from ") + m_sitemapBoss->Input().Sitemap, true);
    m_sitemapBoss.reset();
    SetBusy(false);
}

// --- reports ------------------------------------------------------------------------------------------------

void TfPageAnalysis::ShowSelectedReport()
{
    if (cbUrls->currentIndex() < 0)
        return;
    const QString file = ReportFile(cbUrls->currentText());
    // A listed report may have been deleted since; the blank page keeps an earlier report from
    // staying in view under another key.
    if (QFile::exists(file))
        OpenPage(wbReport, file, m_settings);
    else
        wbReport->Navigate(QStringLiteral("about:blank"));
}

void TfPageAnalysis::SaveReport()
{
    if (cbUrls->currentIndex() < 0)
        return;
    const QString source = ReportFile(cbUrls->currentText());
    if (!QFile::exists(source))
        return;
    const QString target = PageDialogs::SaveFileName(this, QStringLiteral("Save Report"), QStringLiteral("report.html"),
                                                     QStringLiteral("HTML Files (*.html)"), QStringLiteral("html"));
    if (target.isEmpty())
        return;
    // QFile::copy does not overwrite, so an existing target is removed first; if that fails, the
    // copy is not tried.
    if ((QFile::exists(target) && !QFile::remove(target)) || !QFile::copy(source, target)) {
        ShowStatus(QStringLiteral("The report could not be saved to ") + target, true);
        ShowStopMessageCaption(QStringLiteral("Uh oh.."),
                               QStringLiteral("Unable to save the file here, try another location"));
    }
}

// --- grid ---------------------------------------------------------------------------------------------------

bool TfPageAnalysis::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed into a cell's editor go to the editor, not here.
    if (watched == sgPagesKeywords && event->type() == QEvent::KeyPress && !m_model->ReadOnly()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = sgPagesKeywords->currentIndex().row();
        if (key == Qt::Key_Delete && row >= 0) {
            DeleteRowKey(row);
            return true;
        }
        // Down on a filled last row adds a row, and the event then goes on to the table, which can
        // move into it. On an empty last row nothing is added, so holding the key does not pile up
        // rows.
        if (key == Qt::Key_Down && row == m_model->rowCount() - 1 && !(m_model->Row(row) == TPageRow{}))
            m_model->AppendRow({});
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true only when a row was removed from the model by its position. With rows A, B and the
// entry row, deleting row 0 leaves B and the entry row, while deleting row 2 only empties it.
bool TfPageAnalysis::DeleteRowKey(int row)
{
    m_model->ClearRow(row);
    const int rows = m_model->rowCount();
    // When row 0 is cleared and at most one row without a page follows, the grid goes back to its
    // single entry row.
    if (row == 0 && (rows == 1 || (rows == 2 && m_model->Row(1).Page.isEmpty()))) {
        m_model->Reset();
        return false;
    }
    if (row == rows - 1)
        return false; // the entry row stays, emptied
    m_model->RemoveRow(row);
    return true;
}

void TfPageAnalysis::NormalizePageCell(const QModelIndex& index)
{
    const QString text = index.data(Qt::EditRole).toString();
    if (text.isEmpty())
        return;
    const QString normal = NormalizeUrl(text);
    if (normal != text)
        m_model->setData(index, normal);
}

void TfPageAnalysis::OpenPageCell(const QModelIndex& index)
{
    if (index.column() != TPageAnalysisModel::PageColumn)
        return;
    const QString page = index.data(Qt::EditRole).toString();
    if (page.contains(QLatin1String("://")))
        DesktopOpen::Open(page);
}

void TfPageAnalysis::SortByColumn(int column)
{
    if (m_model->ReadOnly())
        return;
    // A click on the column sorted last turns ascending into descending and back; a click on
    // another column starts ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    m_model->sort(column, m_sortOrder);
}
