/*
 * Runs a page with two keyword tables: results, filled by a search or a file import, and saved,
 * filled by moving result rows over. A search goes straight to m_run; an import first reads the
 * file through m_readJob, then hands its keywords to m_run. The run's signals add rows and fill in
 * or fail their counts, and RunEnded puts the page back to idle. IsFetching covers both phases,
 * and UpdateActions works out from it, the row counts and the focus what is enabled, so it has to
 * follow every change of these.
 */
#include "keywords/TfKeywordFinder.h"

#include "base/CsvWriter.h"
#include "base/DialogSeam.h"
#include "base/KeywordListFile.h"
#include "base/MessageDialogs.h"
#include "base/PanelShare.h"
#include "base/TCircularProgress.h"
#include "base/TStatusLabel.h"
#include "keywords/KeywordDialogs.h"
#include "keywords/KeywordViews.h"
#include "keywords/TKeywordJob.h"
#include "keywords/TdBusyMessage.h"
#include "keywords/TfKeywordSorter.h"
#include "tasks/keywords/TKeywordFinderRun.h"
#include "util/ProgramLog.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A run button offers "Stop" at the width it has, so nothing beside it
// moves. The width is taken now, as the button shows under the program's
// style: a width taken when the page was built is the unstyled one.
void offerStop(QPushButton* button, const QString& stop)
{
    // Measured before the new text goes in, since sizeHint() follows the text. The larger of the
    // two widths is kept, so repeated runs never narrow the button.
    button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
    button->setText(stop);
}

// Shown in the count cells of a failed row. It has no digits, so the model sorts it as 0.
const QString kFailedMark = QStringLiteral("failed");
const QStringList kZeroCounts{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};

TKeywordRow newRow(const QString& keyword)
{
    // Gives a full row of five cells, one for each column of m_results: "shoes" becomes {"shoes",
    // "0", "0", "0", "0"}. RunEnded later replaces zeros that no count ever reached.
    return TKeywordRow{keyword} + kZeroCounts;
}

} // namespace

TfKeywordFinder::TfKeywordFinder(std::function<TfKeywordSorter*()> sorter, std::function<void()> showSorter,
                                 QWidget* parent)
    : QWidget(parent)
    , m_sorter(std::move(sorter))
    , m_showSorter(std::move(showSorter))
{
    setObjectName(QStringLiteral("TfKeywordFinder"));
    // The order of these headings has to agree with the col constants, with newRow and with the
    // order in which CountsFound passes its four counts.
    m_results = new TKeywordTableModel({QStringLiteral("Keyword"), QStringLiteral("Google"), QStringLiteral("Yahoo"),
                                        QStringLiteral("Bing"), QStringLiteral("Combined")},
                                       5, this);
    m_saved = new TKeywordTableModel({QStringLiteral(" Keyword"), QStringLiteral(" Combined")}, 2, this);
    m_readJob = new TKeywordJob(this);
    // The run has no QObject parent: the unique_ptr owns it, which lets the destructor choose the
    // moment it goes.
    m_run = std::make_unique<TKeywordFinderRun>();
    TKeywordFinderRun* run = m_run.get();
    connect(run, &TKeywordFinderRun::keywordsListed, this, &TfKeywordFinder::KeywordsListed);
    connect(run, &TKeywordFinderRun::countsFound, this, &TfKeywordFinder::CountsFound);
    connect(run, &TKeywordFinderRun::countsFailed, this, &TfKeywordFinder::CountsFailed);
    connect(run, &TKeywordFinderRun::statusChanged, this, [this](const QString& text) { lbStatus->setText(text); });
    connect(run, &TKeywordFinderRun::threadsChanged, this,
            [this](int threads) { lbThreads->setText(QStringLiteral("Threads running: %1").arg(threads)); });
    connect(run, &TKeywordFinderRun::ended, this, &TfKeywordFinder::RunEnded);
    // The actions come first because BuildForm takes the button captions from them. UpdateCounts
    // and UpdateActions come last because they write to widgets that BuildForm creates.
    CreateActions();
    BuildForm();
    ShowPanel(0);
    UpdateCounts();
    UpdateActions();
}

TfKeywordFinder::~TfKeywordFinder()
{
    // QWidget's destructor closes the window, which moves the focus: by then
    // only the base of this object is left, so its slot must not run.
    if (qApp)
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Ended here, while the page's members still exist. reset() empties the pointer before it
    // deletes the run, so a slot reached during that deletion finds m_run null, which IsFetching
    // tests for.
    m_run.reset();
}

void TfKeywordFinder::CreateActions()
{
    // Takes the action pointer by reference, so the call fills in the member itself. The page is
    // the parent and frees the actions.
    auto make = [this](QAction*& action, const char* name, const QString& caption, void (TfKeywordFinder::*slot)()) {
        action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
    };
    make(aFetchKeywords, "aFetchKeywords", QStringLiteral("Fetch keywords"), &TfKeywordFinder::aFetchKeywordsExecute);
    make(aAbortFetch, "aAbortFetch", QStringLiteral("Stop"), &TfKeywordFinder::aAbortFetchExecute);
    make(aSendSorter, "aSendSorter", QStringLiteral("Send to sorter ->"), &TfKeywordFinder::aSendSorterExecute);
    make(aImportBrowse, "aImportBrowse", QStringLiteral("Browse"), &TfKeywordFinder::aImportBrowseExecute);
    make(aDeleteWord, "aDeleteWord", QStringLiteral("Delete Word(s)"), &TfKeywordFinder::aDeleteWordExecute);
    make(aMoveToSaved, "aMoveToSaved", QStringLiteral("Move to saved ->"), &TfKeywordFinder::aMoveToSavedExecute);
    make(aImportKeywords, "aImportKeywords", QStringLiteral("Import keywords"),
         &TfKeywordFinder::aImportKeywordsExecute);
    make(aSelectAll, "aSelectAll", QStringLiteral("Select All"), &TfKeywordFinder::aSelectAllExecute);
    make(aClearList, "aClearList", QStringLiteral("Clear keyword list"), &TfKeywordFinder::aClearListExecute);
    make(aExportList, "aExportList", QStringLiteral("Export as CSV"), &TfKeywordFinder::aExportListExecute);
    make(aExportCsv, "aExportCsv", QStringLiteral("Export as CSV"), &TfKeywordFinder::aExportCsvExecute);
    // The shortcuts act only while this page has the focus.
    aDeleteWord->setShortcut(QKeySequence::Delete);
    aSelectAll->setShortcut(QKeySequence::SelectAll);
    aExportList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    for (QAction* a : {aDeleteWord, aSelectAll, aExportList}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut with this context works through the widgets the action has been added to;
        // having the page as parent is not enough.
        addAction(a);
    }
}

void TfKeywordFinder::BuildForm()
{
    auto* root = new QVBoxLayout(this);

    agbHeader = new QGroupBox(this);
    auto* header = new QVBoxLayout(agbHeader);
    auto* tabs = new QHBoxLayout;
    pSearchButton = new QPushButton(QStringLiteral("  Search for keywords"), agbHeader);
    pImportButton = new QPushButton(QStringLiteral("  Import from File"), agbHeader);
    for (QPushButton* b : {pSearchButton, pImportButton}) {
        // A click flips the check mark before clicked is emitted, so pressing the tab already open
        // would uncheck it. ShowPanel then sets both marks again from the tag.
        b->setCheckable(true);
        b->setFlat(true);
        tabs->addWidget(b);
    }
    tabs->addStretch(1);
    advProgress = new TCircularProgress(agbHeader);
    ShowCircularProgress(advProgress, false);
    tabs->addWidget(advProgress);
    header->addLayout(tabs);

    pSearchPanel = new QWidget(agbHeader);
    auto* search = new QHBoxLayout(pSearchPanel);
    search->setContentsMargins(0, 0, 0, 0);
    auto* lbSearchTerm = new QLabel(QStringLiteral("Search Term"), pSearchPanel);
    edKeyword = new QLineEdit(pSearchPanel);
    auto* lbKeywordFetchTitle = new QLabel(QStringLiteral("Keywords to fetch:"), pSearchPanel);
    // Matches the slider's starting value, 10 * 20 = 200. It is written by hand because
    // valueChanged is connected only further down, after setValue has run.
    lbFetchCount = new QLabel(QStringLiteral("200"), pSearchPanel);
    // Room for the longest count the slider can give, 100 * 20 = 2000, so the slider does not
    // shift under the mouse as the digits go from two to four.
    lbFetchCount->setMinimumWidth(lbFetchCount->fontMetrics().horizontalAdvance(QStringLiteral("2000")) + 4);
    tbResults = new QSlider(Qt::Horizontal, pSearchPanel);
    tbResults->setRange(1, 100);
    tbResults->setValue(10);
    btnFetch = new QPushButton(aFetchKeywords->text(), pSearchPanel);
    search->addWidget(lbSearchTerm);
    search->addWidget(edKeyword, 2);
    search->addWidget(lbKeywordFetchTitle);
    search->addWidget(lbFetchCount);
    search->addWidget(tbResults, 1);
    search->addWidget(btnFetch);
    header->addWidget(pSearchPanel);

    pImportPanel = new QWidget(agbHeader);
    auto* import = new QHBoxLayout(pImportPanel);
    import->setContentsMargins(0, 0, 0, 0);
    auto* label2 = new QLabel(QStringLiteral("Import text file"), pImportPanel);
    auto* label1 = new QLabel(QStringLiteral("Select a file to import from"), pImportPanel);
    edFile = new QLineEdit(pImportPanel);
    btnBrowse = new QPushButton(aImportBrowse->text(), pImportPanel);
    btnImportKeywords = new QPushButton(aImportKeywords->text(), pImportPanel);
    import->addWidget(label2);
    import->addWidget(label1);
    import->addWidget(edFile, 1);
    import->addWidget(btnBrowse);
    import->addWidget(btnImportKeywords);
    header->addWidget(pImportPanel);
    root->addWidget(agbHeader);

    auto* lists = new QHBoxLayout;
    auto* resultsGroup = new QGroupBox(QStringLiteral("Keyword List"), this);
    auto* results = new QVBoxLayout(resultsGroup);
    auto* statusRow = new QHBoxLayout;
    auto* lbStatusCaption = new QLabel(QStringLiteral("Status:"), resultsGroup);
    lbStatus = new TStatusLabel(TKeywordFinderRun::IdleText, resultsGroup);
    lbThreads = new QLabel(QStringLiteral("Threads running: 0"), resultsGroup);
    // Shown by aFetchKeywordsExecute for a search and hidden again by RunEnded.
    lbThreads->hide();
    auto* label3 = new QLabel(QStringLiteral("Keywords:"), resultsGroup);
    lbKeywordCount = new QLabel(QStringLiteral("0"), resultsGroup);
    statusRow->addWidget(lbStatusCaption);
    statusRow->addWidget(lbStatus, 1);
    statusRow->addWidget(lbThreads);
    statusRow->addSpacing(12);
    statusRow->addWidget(label3);
    statusRow->addWidget(lbKeywordCount);
    results->addLayout(statusRow);
    auto* lbDaily = new QLabel(QStringLiteral("Daily search count"), resultsGroup);
    lbDaily->setAlignment(Qt::AlignRight);
    results->addWidget(lbDaily);
    lvResults = KeywordViews::Make(m_results, true, resultsGroup);
    results->addWidget(lvResults, 1);
    auto* resultButtons = new QHBoxLayout;
    btnSaveList = new QPushButton(aExportCsv->text(), resultsGroup);
    btnMove = new QPushButton(aMoveToSaved->text(), resultsGroup);
    resultButtons->addWidget(btnSaveList);
    resultButtons->addStretch(1);
    resultButtons->addWidget(btnMove);
    results->addLayout(resultButtons);
    lists->addWidget(resultsGroup, 2);

    // Titled with its count by UpdateCounts(), as after every change.
    AdvGroupBox1 = new QGroupBox(this);
    auto* saved = new QVBoxLayout(AdvGroupBox1);
    lvSaved = KeywordViews::Make(m_saved, true, AdvGroupBox1);
    saved->addWidget(lvSaved, 1);
    auto* savedButtons = new QHBoxLayout;
    btnClearList = new QPushButton(aClearList->text(), AdvGroupBox1);
    btnSendSorter = new QPushButton(aSendSorter->text(), AdvGroupBox1);
    savedButtons->addWidget(btnClearList);
    savedButtons->addStretch(1);
    savedButtons->addWidget(btnSendSorter);
    saved->addLayout(savedButtons);
    lists->addWidget(AdvGroupBox1, 1);
    root->addLayout(lists, 1);
    // The row is shared by the factors above alone, whatever the lists hold,
    // so the page stands still while keywords arrive: two thirds for the
    // grid of five columns, a third for the saved list of two. A keyword
    // wider than its column is cut at the grid's edge. Each panel keeps the
    // room its captions and buttons take.
    for (QGroupBox* panel : {resultsGroup, AdvGroupBox1})
        PanelShare::ByFactor(panel);

    // Some object names differ from the variables: resultsGroup is "AdvGroupBox2" and label1 is
    // "Label1". A findChild lookup has to use the string given here.
    const std::initializer_list<std::pair<QObject*, const char*>> names{{agbHeader, "agbHeader"},
                                                                        {advProgress, "advProgress"},
                                                                        {pSearchButton, "pSearchButton"},
                                                                        {pImportButton, "pImportButton"},
                                                                        {pSearchPanel, "pSearchPanel"},
                                                                        {lbSearchTerm, "lbSearchTerm"},
                                                                        {edKeyword, "edKeyword"},
                                                                        {lbKeywordFetchTitle, "lbKeywordFetchTitle"},
                                                                        {lbFetchCount, "lbFetchCount"},
                                                                        {tbResults, "tbResults"},
                                                                        {btnFetch, "btnFetch"},
                                                                        {pImportPanel, "pImportPanel"},
                                                                        {label2, "Label2"},
                                                                        {label1, "Label1"},
                                                                        {edFile, "edFile"},
                                                                        {btnBrowse, "btnBrowse"},
                                                                        {btnImportKeywords, "btnImportKeywords"},
                                                                        {resultsGroup, "AdvGroupBox2"},
                                                                        {lbStatusCaption, "lbStatusCaption"},
                                                                        {lbStatus, "lbStatus"},
                                                                        {lbThreads, "lbThreads"},
                                                                        {label3, "Label3"},
                                                                        {lbKeywordCount, "lbKeywordCount"},
                                                                        {lbDaily, "lbDaily"},
                                                                        {lvResults, "lvResults"},
                                                                        {btnMove, "btnMove"},
                                                                        {btnSaveList, "btnSaveList"},
                                                                        {AdvGroupBox1, "AdvGroupBox1"},
                                                                        {lvSaved, "lvSaved"},
                                                                        {btnSendSorter, "btnSendSorter"},
                                                                        {btnClearList, "btnClearList"}};
    for (const auto& [object, name] : names)
        object->setObjectName(QLatin1String(name));

    // The run buttons keep their width when they offer "Stop", so nothing beside them moves.
    for (QPushButton* b : {btnFetch, btnImportKeywords})
        b->setMinimumWidth(b->sizeHint().width());
    connect(pSearchButton, &QPushButton::clicked, this, [this] { ShowPanel(0); });
    connect(pImportButton, &QPushButton::clicked, this, [this] { ShowPanel(1); });
    connect(tbResults, &QSlider::valueChanged, this, [this] { lbFetchCount->setText(QString::number(TargetCount())); });
    // Every letter typed goes in lower case.
    connect(edKeyword, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText puts the cursor at the end, so its place is saved and restored; without that,
        // typing in the middle of a term would jump. setText emits textChanged but not textEdited,
        // so this handler does not call itself.
        const int at = edKeyword->cursorPosition();
        edKeyword->setText(text.toLower());
        edKeyword->setCursorPosition(at);
    });
    connect(edKeyword, &QLineEdit::textChanged, this, &TfKeywordFinder::UpdateActions);
    // textChanged, unlike textEdited, also fires for setText, so a file name filled in by Browse
    // enables the import just as a typed one does.
    connect(edFile, &QLineEdit::textChanged, this, &TfKeywordFinder::UpdateActions);
    connect(edKeyword, &QLineEdit::returnPressed, this, [this] {
        // Enter does whatever the button offers at that moment, so during a search that was
        // started from it, Enter stops the search. A disabled button makes Enter do nothing.
        if (btnFetch->isEnabled())
            btnFetch->click();
    });
    // One button serves for start and stop. Which action it triggers is decided at the click by
    // IsFetching(), not by the caption.
    connect(btnFetch, &QPushButton::clicked, this,
            [this] { (IsFetching() ? aAbortFetch : aFetchKeywords)->trigger(); });
    connect(btnImportKeywords, &QPushButton::clicked, this,
            [this] { (IsFetching() ? aAbortFetch : aImportKeywords)->trigger(); });
    connect(btnBrowse, &QPushButton::clicked, aImportBrowse, &QAction::trigger);
    connect(btnMove, &QPushButton::clicked, aMoveToSaved, &QAction::trigger);
    connect(btnSaveList, &QPushButton::clicked, aExportCsv, &QAction::trigger);
    connect(btnSendSorter, &QPushButton::clicked, aSendSorter, &QAction::trigger);
    connect(btnClearList, &QPushButton::clicked, aClearList, &QAction::trigger);

    // Context menus of the two lists.
    lvResults->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Both lists share these action objects. Delete, Select All and Export find their list by
    // focus when they run, so they need no list passed to them.
    lvResults->addActions({aMoveToSaved, aExportList, aDeleteWord, aSelectAll});
    lvSaved->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvSaved->addActions({aExportList, aSendSorter, aDeleteWord, aSelectAll, aClearList});

    // Clear() and SetRows() report a reset, not removed rows, so all three signals are needed.
    // They refresh only the actions; the captions with the row counts are left to whoever changed
    // the rows, through UpdateCounts().
    for (TKeywordTableModel* m : {m_results, m_saved}) {
        connect(m, &QAbstractItemModel::rowsInserted, this, &TfKeywordFinder::UpdateActions);
        connect(m, &QAbstractItemModel::rowsRemoved, this, &TfKeywordFinder::UpdateActions);
        connect(m, &QAbstractItemModel::modelReset, this, &TfKeywordFinder::UpdateActions);
    }
    // Delete and Select All depend on which list has the focus, so they are worked out again
    // whenever it moves anywhere in the program. The destructor undoes this connection.
    connect(qApp, &QApplication::focusChanged, this, &TfKeywordFinder::UpdateActions);
}

// Tag 0 is the search panel and tag 1 the import panel; any other value would hide both.
void TfKeywordFinder::ShowPanel(int tag)
{
    pSearchPanel->setVisible(tag == 0);
    pImportPanel->setVisible(tag == 1);
    pSearchButton->setChecked(tag == 0);
    pImportButton->setChecked(tag == 1);
}

int TfKeywordFinder::TargetCount() const
{
    // The slider runs from 1 to 100, so the target goes from 20 to 2000 in steps of 20.
    return tbResults->value() * 20;
}

// An import is busy in two stages: m_reading covers the reading of the file, and m_run the
// counting that follows. Anything that changes a list asks here first, since rows must not move
// under a run.
bool TfKeywordFinder::IsFetching() const
{
    // The run is gone only while the page is being destroyed.
    return (m_run && m_run->IsRunning()) || m_reading;
}

QTableView* TfKeywordFinder::FocusedList() const
{
    // Everything but the results grid counts as the saved list, even when the focus is in a text
    // field or on a button.
    return lvResults->hasFocus() ? lvResults : lvSaved;
}

void TfKeywordFinder::UpdateActions()
{
    const bool busy = IsFetching();
    aFetchKeywords->setEnabled(!edKeyword->text().isEmpty() && !busy);
    const QString file = edFile->text().trimmed();
    // The disk is asked last, after the two cheap tests, because this method runs on each letter
    // typed and each change of focus.
    aImportKeywords->setEnabled(!busy && !file.isEmpty() && QFileInfo(file).isFile());
    // While a run goes, the button that started it offers "Stop".
    btnFetch->setEnabled(busy ? btnFetch->text() == aAbortFetch->text() : aFetchKeywords->isEnabled());
    // The caption tells which button started the work: during a search btnFetch reads "Stop" and
    // stays enabled, while btnImportKeywords keeps its own caption and is greyed. So offerStop has
    // to come before UpdateActions, or neither button could stop the run.
    btnImportKeywords->setEnabled(busy ? btnImportKeywords->text() == aAbortFetch->text()
                                       : aImportKeywords->isEnabled());
    const bool hasSaved = m_saved->rowCount() > 0;
    aSendSorter->setEnabled(!busy && hasSaved);
    aClearList->setEnabled(!busy && hasSaved);
    // These buttons are hidden, not greyed, while their action has nothing to work on.
    btnSendSorter->setVisible(aSendSorter->isEnabled());
    btnClearList->setVisible(aClearList->isEnabled());
    aMoveToSaved->setEnabled(!busy && m_results->rowCount() > 0);
    btnMove->setVisible(aMoveToSaved->isEnabled());
    // Follows aMoveToSaved because it needs the same two things, result rows and no run;
    // aExportCsv itself stays enabled for an empty list.
    btnSaveList->setVisible(aMoveToSaved->isEnabled());
    // Not tied to the row count: exporting an empty list gives the header line alone.
    aExportList->setEnabled(!busy);
    aExportCsv->setEnabled(!busy);
    const bool focusedHasRows = FocusedList()->model()->rowCount() > 0;
    aSelectAll->setEnabled(!busy && focusedHasRows);
    aDeleteWord->setEnabled(!busy && focusedHasRows);
}

void TfKeywordFinder::UpdateCounts()
{
    AdvGroupBox1->setTitle(QStringLiteral("Saved keywords (%1)").arg(m_saved->rowCount()));
    lbKeywordCount->setText(QString::number(m_results->rowCount()));
}

// --- a run ---------------------------------------------------------------------------

void TfKeywordFinder::aFetchKeywordsExecute()
{
    // Tested again here because the action's enabled state is only as fresh as the last
    // UpdateActions().
    if (IsFetching() || edKeyword->text().isEmpty())
        return;
    Aborted = false;
    offerStop(btnFetch, aAbortFetch->text());
    ShowCircularProgress(advProgress, true);
    lbThreads->show();
    m_results->Clear();
    // Has to follow Clear(), which leaves the model without a sort column. Sorting the empty list
    // records Google, highest first, so that each later Append and EndUpdates keeps that order.
    m_results->sort(colGoogle, Qt::DescendingOrder);
    // Sorting the model does not move the arrow in the header, so it is set to match.
    lvResults->horizontalHeader()->setSortIndicator(colGoogle, Qt::DescendingOrder);
    m_run->StartSearch(edKeyword->text(), TargetCount());
    UpdateCounts();
    // The reset from Clear() already called this once, but before the run had started. Called
    // again now, it sees the page busy and greys what must wait.
    UpdateActions();
}

void TfKeywordFinder::KeywordsListed(const QStringList& keywords)
{
    // The batch is built first and appended in one call, so a sorted list is sorted once per batch
    // and not once per keyword.
    TKeywordRows rows;
    rows.reserve(keywords.size());
    for (const QString& keyword : keywords)
        rows.append(newRow(keyword));
    m_results->Append(rows);
    UpdateCounts();
}

// Ends a search and the counting stage of an import alike, finished or stopped, and therefore
// restores both buttons whichever one was used.
void TfKeywordFinder::RunEnded(const QString& status)
{
    // Rows still holding the zeros of newRow were never looked up, so they show "-" and cannot be
    // taken for a true count of 0. Failed rows keep their mark. The order holds, since "-" sorts
    // as 0 too.
    m_results->MarkMissing(QStringLiteral("-"));
    ShowCircularProgress(advProgress, false);
    lbThreads->hide();
    // The captions go back before UpdateActions(), which reads them. That call also relies on the
    // run no longer counting as running by the time it emits ended.
    btnFetch->setText(aFetchKeywords->text());
    btnImportKeywords->setText(aImportKeywords->text());
    lbStatus->setText(status);
    lbThreads->setText(QStringLiteral("Threads running: 0"));
    UpdateCounts();
    UpdateActions();
    // Emitted last, so that whoever listens finds the page already restored.
    emit runEnded();
}

void TfKeywordFinder::CountsFound(const TKeywordPopularityMsg& msg)
{
    // The four values go in column order, with Msn under the Bing heading. A keyword that has no
    // row is passed over, as the result of SetCounts is not used.
    for (const TKeywordPopularityResult& r : msg.Results)
        m_results->SetCounts(r.Keyword, {r.Google, r.Yahoo, r.Msn, r.Combined});
    // SetCounts emits nothing, so without this call the grid would neither repaint nor move the
    // changed rows to their sorted place.
    m_results->EndUpdates();
}

void TfKeywordFinder::CountsFailed(const TKeywordCountsFailure& failure)
{
    // The rows show it, never as figures; the run tells the status line.
    for (const QString& k : failure.Keywords)
        m_results->SetFailed(k, failure.Reason, kFailedMark);
    m_results->EndUpdates();
}

void TfKeywordFinder::aAbortFetchExecute()
{
    // Both are told to stop without asking which stage is under way. A stopped read comes back
    // through ImportRead and a stopped run through RunEnded, and those two restore the page, not
    // this method.
    m_readJob->Cancel();
    m_run->Stop();
    Aborted = true;
}

// --- import ----------------------------------------------------------------------------

void TfKeywordFinder::aImportBrowseExecute()
{
    const QString file = KeywordDialogs::ChooseOpenFile(this, QStringLiteral("Import keywords"),
                                                        QStringLiteral("Text Files (*.txt)"));
    // An empty name means no file was chosen, and the path already in the field stays.
    if (!file.isEmpty())
        edFile->setText(file);
}

void TfKeywordFinder::aImportKeywordsExecute()
{
    if (IsFetching())
        return;
    const QString fileName = edFile->text().trimmed();
    // The file can have gone since UpdateActions() last looked, so it is tested again before
    // anything on the page changes.
    if (!QFileInfo(fileName).isFile()) {
        ShowStopMessageCaption(QStringLiteral("Error importing that file.."),
                               QStringLiteral("We couldn't find that file to import, please use the browse button to "
                                              "select a text file to use"));
        return;
    }
    // Refused by its size before any of it is read. A file of exactly MaxFileBytes still passes.
    if (QFileInfo(fileName).size() > KeywordListFile::MaxFileBytes) {
        ProgramLog::LogFailure(QStringLiteral("Keyword import"), fileName + QStringLiteral(": too large to import"));
        ShowStopMessageCaption(QStringLiteral("File too large.."),
                               QStringLiteral("That file is larger than %1, more than a keyword list can be. "
                                              "Please import a smaller list.")
                                   .arg(KeywordListFile::MaxFileSizeText()));
        return;
    }
    // The file is read on a thread of its own while the window goes on;
    // "Stop" ends the read, and the current list changes only once the
    // whole file has been read.
    Aborted = false;
    // Set before UpdateActions() and before the job starts, because m_run is not running yet and
    // this flag alone makes IsFetching() true during the read.
    m_reading = true;
    offerStop(btnImportKeywords, aAbortFetch->text());
    lbStatus->setText(QStringLiteral("Importing keywords from file"));
    ShowCircularProgress(advProgress, true);
    UpdateActions();
    // Shared between the work, which fills them on its own thread, and the finished handler, which
    // reads them afterwards. Both lambdas hold a reference, so the data outlives this method.
    auto keywords = std::make_shared<QStringList>();
    auto error = std::make_shared<QString>();
    // Connected before Start() so that even a very short read is not missed. The job object is
    // used again for the next import, so the connection is single-shot; otherwise the handler of
    // an earlier import would run again with its old file name.
    connect(
        m_readJob, &TKeywordJob::finished, this,
        [this, fileName, keywords, error](bool completed, const QString& failure) {
            // Not completed and no reason: the read was stopped.
            if (!completed && failure.isEmpty())
                Aborted = true;
            ImportRead(fileName, completed ? *error : failure, std::move(*keywords));
        },
        Qt::SingleShotConnection);
    // Captures no page pointer: widgets may be touched only on the GUI thread, so everything the
    // page needs travels through the shared objects to the finished handler.
    m_readJob->Start([fileName, keywords, error](const std::atomic_bool& cancel, const TKeywordJob::Progress&) {
        QString text;
        // A failed read with a reason returns true, so it counts as completed and the handler
        // takes the reason from error. A read ended by the cancel flag leaves error empty and
        // returns false, which the handler takes as stopped.
        if (!KeywordListFile::ReadText(fileName, text, *error, &cancel))
            return !error->isEmpty();
        *keywords = KeywordListFile::KeywordLines(text);
        // Catches a "Stop" pressed after the read, while the lines were being split.
        return !cancel.load();
    });
}

// Second stage of an import, back on the page. It either restores the idle page, with the old
// results still in place, or replaces them and starts the counting.
void TfKeywordFinder::ImportRead(const QString& fileName, const QString& error, QStringList keywords)
{
    // Cleared first, or UpdateActions() below would still find the page busy.
    m_reading = false;
    if (Aborted || !error.isEmpty()) {
        ShowCircularProgress(advProgress, false);
        btnImportKeywords->setText(aImportKeywords->text());
        lbStatus->setText(TKeywordFinderRun::IdleText);
        UpdateActions();
        // A stop is the user's own doing, so it is neither logged nor reported; only a read that
        // failed is.
        if (!Aborted) {
            ProgramLog::LogFailure(QStringLiteral("Keyword import"), fileName + QStringLiteral(": ") + error);
            ShowStopMessageCaption(QStringLiteral("Unable to open file.."),
                                   QStringLiteral("We couldn't open that file... is it being used by something "
                                                  "else?<br><br>")
                                       + error.toHtmlEscaped());
        }
        // No run was started on this path, so RunEnded will not come and the signal is sent from
        // here. Listeners thus hear the end of an import either way.
        emit runEnded();
        return;
    }
    // Clear() drops the sort column, and unlike a search none is set afterwards, so imported
    // keywords stay in the order they arrive until a column is sorted. The rows themselves come in
    // through KeywordsListed. The button keeps offering "Stop" until RunEnded.
    m_results->Clear();
    m_run->StartCounts(keywords);
    UpdateCounts();
    UpdateActions();
}

// --- the two lists ---------------------------------------------------------------------

void TfKeywordFinder::aMoveToSavedExecute()
{
    if (IsFetching())
        return;
    const QList<int> rows = KeywordViews::SelectedRows(lvResults);
    if (rows.isEmpty())
        return;
    // The cells are copied out before anything is removed, because the row numbers and the
    // reference from Row() hold only while m_results is unchanged.
    TKeywordRows moved;
    for (int r : rows) {
        const TKeywordRow& row = m_results->Row(r);
        // A failed row has no figures to keep.
        const QString combined = m_results->FailureOf(r).isEmpty() ? row.value(colCombined) : QStringLiteral("-");
        // Keeps the keyword and its combined count: {"red shoes", "10", "5", "3", "18"} is saved
        // as {"red shoes", "18"}. A failed row is saved with "-" in place of its mark, and an
        // empty count becomes "0".
        moved.append({row.value(colKeyword), combined.isEmpty() ? QStringLiteral("0") : combined});
    }
    m_saved->Append(moved);
    m_results->RemoveRowsAt(rows);
    UpdateCounts();
}

void TfKeywordFinder::aDeleteWordExecute()
{
    if (IsFetching())
        return;
    // Asked once and kept: the focus can move while the question is open, and the row numbers
    // belong to this list only.
    QTableView* list = FocusedList();
    const QList<int> rows = KeywordViews::SelectedRows(list);
    if (rows.isEmpty())
        return;
    // Saved keywords are the user's own choice: they go only when confirmed.
    if (list == lvSaved
        && !AskQuestionCaption(QStringLiteral("Delete saved keywords?"),
                               QStringLiteral("Delete the %1 selected saved keyword(s)?").arg(rows.size())))
        return;
    // The cast holds because both views show a TKeywordTableModel directly. With a proxy model
    // between them it would be invalid, and the row numbers would no longer match.
    static_cast<TKeywordTableModel*>(list->model())->RemoveRowsAt(rows);
    UpdateCounts();
}

void TfKeywordFinder::aSelectAllExecute()
{
    FocusedList()->selectAll();
}

void TfKeywordFinder::aClearListExecute()
{
    m_saved->Clear();
    UpdateCounts();
}

void TfKeywordFinder::aExportCsvExecute()
{
    // aExportListExecute picks its list by focus, and a click on the button may have moved the
    // focus off the grid, so the results are given it first.
    lvResults->setFocus();
    aExportList->trigger();
}

void TfKeywordFinder::aExportListExecute()
{
    if (IsFetching())
        return;
    // Read before the file dialog opens, since the dialog takes the focus and the saved list would
    // then be exported instead.
    const bool results = lvResults->hasFocus();
    const QString fileName = DialogSeam::GetSaveFileName(this, QStringLiteral("Export as CSV"),
                                                         QStringLiteral("Keywords.csv"),
                                                         QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"));
    if (fileName.isEmpty())
        return;
    QStringList lines;
    if (results) {
        lines.append(QStringLiteral("keyword,google,yahoo,msn,combined"));
        // Writes every row in the order shown, not just the selected ones. The cells follow the
        // header line above, where the Bing column is called msn.
        for (const TKeywordRow& r : m_results->Rows())
            lines.append(CsvWriter::Line({KeywordListFile::GuardKeyword(r.value(colKeyword)), r.value(colGoogle),
                                          r.value(colYahoo), r.value(colBing), r.value(colCombined)}));
    } else {
        lines.append(QStringLiteral("keyword,combined"));
        lines += KeywordListFile::CsvLines(m_saved->Rows());
    }
    CsvWriter::SaveOrComplain(fileName, lines, QStringLiteral("Keyword finder"));
}

void TfKeywordFinder::aSendSorterExecute()
{
    // The sorter is fetched anew for each send and may be null. An unset std::function throws when
    // called, hence the test before the call.
    TfKeywordSorter* sorter = m_sorter ? m_sorter() : nullptr;
    if (!sorter || m_saved->rowCount() == 0 || IsFetching() || sorter->IsBusy())
        return;
    bool clear = false;
    // The question offers to add, so a "no" means replace: with 50 keywords in the sorter and 10
    // saved, yes leads to 60 and no to 10. An empty sorter raises no question and clear stays
    // false.
    if (sorter->KeywordCount() > 0)
        clear = !AskQuestionCaption(QStringLiteral("Overwrite keywords already in sorter?"),
                                    QStringLiteral("There are keywords already loaded in the sorter tool, do you "
                                                   "want to add these new keywords to those ones?"));
    // Created only after the question is answered, as it raises itself every half second and would
    // cover it. It lives on the stack, so leaving the method destroys it, and its parent gives it
    // a window to centre on.
    TdBusyMessage busy(window());
    busy.SetTitle(QStringLiteral("Send to sorter"));
    // Nothing below looks at Cancelled(), so no Cancel is offered.
    busy.SetCancelVisible(false);
    busy.SetActive(true);
    if (clear) {
        busy.SetMessageText(QStringLiteral("Clearing previous keywords from list"));
        sorter->ClearAll();
    }
    busy.SetMessageText(QStringLiteral("Assigning new keywords to list"));
    // The sorter is handed the rows as they stand, and the saved list keeps them, so the same
    // keywords can be sent again.
    sorter->AppendKeywords(m_saved->Rows());
    // Hidden before the sorter is shown, because the window is modal to the program and would
    // block the page just opened.
    busy.SetActive(false);
    if (m_showSorter)
        m_showSorter();
    sorter->UpdateCounts();
}
