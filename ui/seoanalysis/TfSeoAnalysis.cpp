/*
 * Runs the keyword difficulty page: it takes phrase, location and result count, gives them to a
 * TSeoAnalysisBoss and shows what comes back. The boss delivers the hits and the details of the
 * pages through two callbacks that fill the model, and its finished signal leads to BossTerminate,
 * which drops the boss and has the pages rated. UpdateActions derives the buttons and actions from
 * the running state, the model, the phrase box and SelectedRow, so it must run after a change to
 * any of them. ReportPhrase and ReportLocation keep what was analysed, for the report.
 */
#include "seoanalysis/TfSeoAnalysis.h"

#include "base/CsvWriter.h"
#include "base/DesktopOpen.h"
#include "base/DialogSeam.h"
#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "base/TCircularProgress.h"
#include "base/TColumnFit.h"
#include "base/TStatusLabel.h"
#include "base/UiLook.h"
#include "engines/GoogleLocations.h"
#include "model/UntSearchEngineResults.h"
#include "seoanalysis/DifficultyRating.h"
#include "seoanalysis/RecentPhrases.h"
#include "seoanalysis/SeoAnalysisReport.h"
#include "seoanalysis/SeoPictures.h"
#include "seoanalysis/TSeoAnalysisModel.h"
#include "seoanalysis/TdSeToolSaveCompetitions.h"
#include "tasks/pages/TSeoAnalysisBoss.h"
#include "util/ProgramLog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Has to match a name in GoogleLocations; findText gives -1 otherwise and the box starts with
// nothing selected.
const QString kDefaultLocation = QStringLiteral("United States");
const QString kUnratedText = QStringLiteral("Not rated");

// Pictures and figures in the middle of their cells; addresses to the left.
class TCentredPictureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class still calls the initStyleOption below, so these columns get their
        // alignment there.
        if (!TSeoAnalysisModel::IsIndicatorColumn(index.column())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The cell's background and selection as usual, then the picture in its middle.
        QStyleOptionViewItem cell(option);
        // Also loads the picture into the option as its icon, which is why the icon is taken out
        // again below.
        initStyleOption(&cell, index);
        const QPixmap picture = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
        // With the icon or its feature flag left in, the style would draw the picture a second
        // time at its usual place and reserve room for it.
        cell.icon = QIcon();
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        // The option may come without a widget; the application's style stands in then.
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        // A cell without a picture has no DecorationRole value, which casts to a null pixmap. The
        // device independent size keeps the picture centred on screens with a scale factor.
        if (!picture.isNull())
            painter->drawPixmap(QStyle::alignedRect(cell.direction, Qt::AlignCenter,
                                                    picture.deviceIndependentSize().toSize(), cell.rect),
                                picture);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = index.column() == TSeoAnalysisModel::WebsiteColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                                                      : Qt::AlignCenter;
    }
};

// A total as the page shows it: thousands grouped, no decimals.
QString TotalText(double total)
{
    // The default locale can have been set to leave out group separators; resetting the options
    // brings them back, so 1234567 reads "1,234,567" in an English locale.
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(total, 'f', 0);
}

QString SearchFailureText(TSearchOutcome outcome)
{
    switch (outcome) {
    case soBlocked:
        return QStringLiteral("Google refused the search for the phrase; no pages to analyse.");
    case soFailed:
        return QStringLiteral("Google's results for the phrase could not be fetched; no pages to analyse.");
    // An empty text means that the search did not fail, and BossAssignUrls reports nothing.
    default:
        return {};
    }
}

} // namespace

TfSeoAnalysis::TfSeoAnalysis(TCompetitorAdded competitorAdded, QWidget* parent)
    : QWidget(parent)
    , m_competitorAdded(std::move(competitorAdded))
{
    setObjectName(QStringLiteral("TfSeoAnalysis"));
    // The model must exist before BuildForm, which gives it to the table and connects to its
    // signals.
    m_model = new TSeoAnalysisModel(this);
    BuildForm();
    for (const TGoogleLocation& location : GoogleLocations)
        cbGoogleLocation->addItem(QString::fromLatin1(location.Name));
    cbGoogleLocation->setCurrentIndex(cbGoogleLocation->findText(kDefaultLocation));
    cbPhrase->addItems(RecentPhrases::Load(RecentPhrases::FileName()));
    // Adding items to an empty box selects the first of them; this and the next line make the page
    // start with an empty phrase instead.
    cbPhrase->setCurrentIndex(-1);
    cbPhrase->setEditText(QString());
    ShowRating(false);
    UpdateActions();
}

// Defined here, where TSeoAnalysisBoss is a complete type, as the smart pointer needs to delete
// it.
TfSeoAnalysis::~TfSeoAnalysis() = default;

void TfSeoAnalysis::BuildForm()
{
    // Makes an action owned by the page whose trigger runs the given member function.
    const auto action = [this](const QString& caption, void (TfSeoAnalysis::*run)()) {
        auto* a = new QAction(caption, this);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    aAnalyze = action(QStringLiteral("Analyze"), &TfSeoAnalysis::aAnalyzeExecute);
    aAbort = action(QStringLiteral("Abort"), &TfSeoAnalysis::aAbortExecute);
    aSave = action(QStringLiteral("Save report"), &TfSeoAnalysis::aSaveExecute);
    aSaveCompetition = action(QStringLiteral("Save to SE Project Competition"),
                              &TfSeoAnalysis::aSaveCompetitionExecute);
    aCopyWebsite = action(QStringLiteral("Copy Website"), &TfSeoAnalysis::aCopyWebsiteExecute);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbAnalyzePhrase = new QLabel(QStringLiteral("Phrase to Analyze"), this);
    cbPhrase = new QComboBox(this);
    cbPhrase->setEditable(true);
    // The box must not add typed text by itself; RememberPhrase rebuilds the list in the right
    // order and without doubles.
    cbPhrase->setInsertPolicy(QComboBox::NoInsert);
    cbPhrase->setMaxVisibleItems(12);
    cbPhrase->setMinimumContentsLength(16);
    cbPhrase->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The line edit receives the keys typed into an editable box, so the filter has to sit there
    // and not on the box.
    cbPhrase->lineEdit()->installEventFilter(this);
    lbInitialSearchLocation = new QLabel(QStringLiteral("Search Location"), this);
    cbGoogleLocation = new QComboBox(this);
    cbGoogleLocation->setMaxVisibleItems(16);
    lbGetTop = new QLabel(QStringLiteral("Analyze Top"), this);
    cbGetTop = new QComboBox(this);
    cbGetTop->addItems({QStringLiteral("10 results"), QStringLiteral("20 results")});
    // Index 1 is "20 results"; aAnalyzeExecute computes the count from the index, so the order of
    // the items matters.
    cbGetTop->setCurrentIndex(1);
    advProgress = new TCircularProgress(this);
    advProgress->hide();
    btnAnalyze = new QPushButton(aAnalyze->text(), this);
    // One button serves both actions and chooses at the click, in step with the caption that
    // UpdateActions gives it.
    connect(btnAnalyze, &QPushButton::clicked, this, [this] { (IsRunning() ? aAbort : aAnalyze)->trigger(); });
    btnSave = FormParts::ActionButton(aSave, QStringLiteral("btnSave"), this);
    // Two rows: the phrase with the buttons, then the search's options; one
    // row of all of them is wider than the window on a 1366-pixel screen.
    top->addWidget(lbAnalyzePhrase);
    top->addWidget(cbPhrase, 1);
    top->addSpacing(8);
    top->addWidget(advProgress);
    top->addWidget(btnAnalyze);
    top->addWidget(btnSave);
    layout->addLayout(top);
    auto* options = new QHBoxLayout;
    options->addWidget(lbInitialSearchLocation);
    options->addWidget(cbGoogleLocation);
    options->addSpacing(8);
    options->addWidget(lbGetTop);
    options->addWidget(cbGetTop);
    options->addStretch(1);
    layout->addLayout(options);

    auto* rating = new QHBoxLayout;
    lbDifficultyRating = new QLabel(QStringLiteral("Difficulty Rating"), this);
    QFont bold = lbDifficultyRating->font();
    bold.setBold(true);
    lbDifficultyRating->setFont(bold);
    // This text is not seen: the constructor hides the label, and ComputeRating sets the real
    // rating before showing it.
    lbRating = new QLabel(QStringLiteral("Extremely Difficult"), this);
    lbRating->setFont(bold);
    rating->addWidget(lbDifficultyRating);
    rating->addWidget(lbRating);
    // Loops over the addresses of the members, so that each label made here is stored in its own
    // pointer.
    for (QLabel** star : {&iStar1, &iStar2, &iStar3, &iStar4, &iStar5}) {
        *star = new QLabel(this);
        (*star)->setPixmap(SeoPictures::Star(false));
        rating->addWidget(*star);
    }
    rating->addSpacing(24);
    lbSECompetition = new QLabel(QStringLiteral("Search Engine Competition"), this);
    lbSECompetition->setFont(bold);
    igoogle = new QLabel(this);
    igoogle->setPixmap(SeoPictures::EngineMark(QStringLiteral("G"), QColor(0x42, 0x85, 0xf4)));
    igoogle->setToolTip(QStringLiteral("Google"));
    lbGoogleCompetingCount = new QLabel(this);
    iyahoo = new QLabel(this);
    iyahoo->setPixmap(SeoPictures::EngineMark(QStringLiteral("Y"), QColor(0x72, 0x0e, 0x9e)));
    iyahoo->setToolTip(QStringLiteral("Yahoo"));
    lbYahooCompetingCount = new QLabel(this);
    rating->addWidget(lbSECompetition);
    rating->addWidget(igoogle);
    rating->addWidget(lbGoogleCompetingCount);
    rating->addSpacing(8);
    rating->addWidget(iyahoo);
    rating->addWidget(lbYahooCompetingCount);
    rating->addStretch(1);
    layout->addLayout(rating);

    sgResults = new QTableView(this);
    sgResults->setModel(m_model);
    // The view does not take ownership of a delegate, so it is made a child of the view to be
    // deleted with it.
    sgResults->setItemDelegate(new TCentredPictureDelegate(sgResults));
    sgResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgResults->setSelectionMode(QAbstractItemView::SingleSelection);
    sgResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Makes the table emit customContextMenuRequested, which GridContextMenu answers.
    sgResults->setContextMenuPolicy(Qt::CustomContextMenu);
    sgResults->verticalHeader()->hide();
    TColumnFit::Attach(sgResults, TSeoAnalysisModel::WebsiteColumn);
    UiLook::ShowSelectionInPanelColor(sgResults);
    sgResults->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(sgResults, &QWidget::customContextMenuRequested, this, &TfSeoAnalysis::GridContextMenu);
    connect(sgResults, &QAbstractItemView::doubleClicked, this, &TfSeoAnalysis::GridDoubleClicked);
    pmResults = new QMenu(sgResults);
    pmResults->addAction(aSaveCompetition);
    pmResults->addAction(aCopyWebsite);
    connect(pmResults, &QMenu::aboutToShow, this, &TfSeoAnalysis::UpdateActions);
    layout->addWidget(sgResults, 1);

    lbStatus = new TStatusLabel(QString(), this);
    layout->addWidget(lbStatus);

    // The phrase and the model both decide what is enabled, so their changes lead to UpdateActions
    // without the callers having to think of it.
    connect(cbPhrase, &QComboBox::editTextChanged, this, &TfSeoAnalysis::UpdateActions);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfSeoAnalysis::UpdateActions);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TfSeoAnalysis::UpdateActions);
    QV_NAME_WIDGETS(lbAnalyzePhrase, cbPhrase, lbInitialSearchLocation, cbGoogleLocation, lbGetTop, cbGetTop,
                    btnAnalyze, advProgress, lbDifficultyRating, lbRating, iStar1, iStar2, iStar3, iStar4, iStar5,
                    lbSECompetition, igoogle, iyahoo, lbGoogleCompetingCount, lbYahooCompetingCount, sgResults,
                    pmResults, lbStatus);
    QV_NAME_WIDGETS(aAnalyze, aAbort, aSave, aSaveCompetition, aCopyWebsite);
}

void TfSeoAnalysis::UpdateActions()
{
    const bool running = IsRunning();
    // Results can be saved only once the analysis has ended, so a half-filled grid does not go
    // into a report.
    const bool saveShown = !running && m_model->HasResults();
    btnSave->setVisible(saveShown);
    aSave->setEnabled(saveShown);
    btnAnalyze->setText((running ? aAbort : aAnalyze)->text());
    // While running, the button means Abort and must stay usable whatever the box holds. The
    // length here includes spaces, so "a  " enables the button and is turned down in
    // aAnalyzeExecute after trimming.
    btnAnalyze->setEnabled(running || cbPhrase->currentText().size() > 2);
    cbPhrase->setEnabled(!running);
    // The row actions need a row chosen in this result; SelectedRow goes back to -1 when a new
    // analysis starts.
    const bool onRow = saveShown && SelectedRow >= 0;
    aCopyWebsite->setEnabled(onRow);
    aSaveCompetition->setEnabled(onRow);
}

// The rating, its stars and the search engine totals share one switch, so they appear and vanish
// together.
void TfSeoAnalysis::ShowRating(bool shown)
{
    for (QWidget* w : {static_cast<QWidget*>(lbDifficultyRating), static_cast<QWidget*>(lbRating)})
        w->setVisible(shown);
    for (QLabel* star : {iStar1, iStar2, iStar3, iStar4, iStar5})
        star->setVisible(shown);
    for (QLabel* w : {lbSECompetition, igoogle, iyahoo, lbGoogleCompetingCount, lbYahooCompetingCount})
        w->setVisible(shown);
}

void TfSeoAnalysis::ShowStatus(const QString& text, bool failure)
{
    // Failures add up over one analysis; aAnalyzeExecute empties the list before the next.
    if (failure && !text.isEmpty())
        m_failures.append(text);
    // The count first (a narrow page cuts the line's end), then the first
    // failures named and the rest counted; all of them in the tip.
    QString shown = text;
    // A single failure stands alone with its own text; from the second on the line begins with the
    // count, as in "2 failures: ".
    if (failure)
        shown = m_failures.size() == 1 ? m_failures.first()
                                       : QStringLiteral("%1 failures: ").arg(m_failures.size())
                                             + TStatusLabel::NamedAndCounted(m_failures, 2, QStringLiteral("; "));
    lbStatus->setText(shown);
    // The tip is cleared when the line already says everything, so no old list lingers there.
    lbStatus->setToolTip(failure && m_failures.size() > 1 ? m_failures.join(QLatin1Char('\n')) : QString());
}

bool TfSeoAnalysis::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the phrase box starts the analysis and goes no further.
    if (watched == cbPhrase->lineEdit() && event->type() == QEvent::KeyPress) {
        // The cast is valid because the event type was checked as KeyPress just before.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!IsRunning())
                aAnalyze->trigger();
            // Also returned while an analysis runs, so the key never reaches the box or a default
            // button of the window.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- the analysis -------------------------------------------------------------------------------------------

void TfSeoAnalysis::aAnalyzeExecute()
{
    // The action can be triggered by other ways than the button, and a second start would replace
    // the boss at work.
    if (IsRunning())
        return;
    ShowRating(false);
    m_rated = false;
    // The cleaned form goes to the box, the recent list, the report and the search alike, so all
    // of them name the same phrase.
    const QString phrase = cbPhrase->currentText().trimmed().toLower();
    cbPhrase->setEditText(phrase);
    if (phrase.size() < 3) {
        ShowStopMessageCaption(QStringLiteral("Unable to analyze phrase"),
                               QStringLiteral("Please enter a phrase, and make sure it's longer then 2 characters"));
        return;
    }
    RememberPhrase(phrase);
    // Kept apart from the boxes, which the user can change after the analysis and before saving
    // the report.
    ReportPhrase = phrase;
    ReportLocation = cbGoogleLocation->currentText();
    m_failures.clear();
    ShowStatus(QString(), false);
    // Must come before Clear, whose reset signal runs UpdateActions, which reads SelectedRow.
    SelectedRow = -1;
    m_model->Clear();

    // Turns the index of the box into a count: 0 gives 10 and 1 gives 20.
    TSeoAnalysisInput input{ReportLocation, phrase, 10 * cbGetTop->currentIndex() + 10};
    // The callback carries only the results, so the two totals are read from the sender. The cast
    // holds because this input is given to a TSeoAnalysisBoss alone.
    input.OnAssignUrls = [this](QObject* sender, const TSearchResults& results) {
        const auto* boss = static_cast<TSeoAnalysisBoss*>(sender);
        BossAssignUrls(results, boss->GoogleTotal(), boss->YahooTotal());
    };
    input.OnAssignUrlDetails = [this](QObject*, const TSeoAnalysisInfo& details) { BossAssignUrlDetails(details); };
    // The input is moved away here and must not be used after this line.
    m_boss = std::make_unique<TSeoAnalysisBoss>(std::move(input));
    connect(m_boss.get(), &TBoss::taskFailed, this, [this](const QString& reason) { ShowStatus(reason, true); });
    // Queued, because BossTerminate deletes the boss, which must not happen while the boss is
    // still inside its own signal.
    connect(m_boss.get(), &TBoss::finished, this, &TfSeoAnalysis::BossTerminate, Qt::QueuedConnection);
    ShowCircularProgress(advProgress, true);
    UpdateActions();
    // Started last, when the callbacks and signals are connected and the page is ready for them.
    m_boss->Start();
}

void TfSeoAnalysis::RememberPhrase(const QString& phrase)
{
    const QString file = RecentPhrases::FileName();
    // Reads the file afresh instead of the box, so entries written to it since the page was built
    // are kept.
    const QStringList list = RecentPhrases::Remember(RecentPhrases::Load(file), phrase);
    // Clearing and refilling would otherwise send editTextChanged for each passing state;
    // aAnalyzeExecute calls UpdateActions itself later on.
    const QSignalBlocker quiet(cbPhrase);
    cbPhrase->clear();
    cbPhrase->addItems(list);
    // Remember puts the phrase on top, so index 0 is the entry that matches the text set next.
    cbPhrase->setCurrentIndex(0);
    cbPhrase->setEditText(phrase);
    // The list is a convenience: a file that cannot be written costs only it.
    if (!RecentPhrases::Save(file, list))
        qWarning("The recent phrases could not be written to %s", qPrintable(file));
}

void TfSeoAnalysis::aAbortExecute()
{
    // The boss is not deleted here; that is left to BossTerminate when the finished signal
    // arrives. Without a boss there is nothing to stop.
    if (m_boss)
        m_boss->Terminate();
}

void TfSeoAnalysis::BossAssignUrls(const TSearchResults& results, double googleTotal, double yahooTotal)
{
    // Creates the rows that BossAssignUrlDetails fills later.
    m_model->SetHits(results);
    lbGoogleCompetingCount->setText(TotalText(googleTotal));
    lbYahooCompetingCount->setText(TotalText(yahooTotal));
    const QString failure = SearchFailureText(results.Outcome);
    // The results are taken over even after a failure; SetHits then shows its empty row if there
    // are no hits.
    if (!failure.isEmpty()) {
        ProgramLog::LogFailure(QStringLiteral("Keyword difficulty"), failure);
        ShowStatus(failure, true);
    }
}

void TfSeoAnalysis::BossAssignUrlDetails(const TSeoAnalysisInfo& details)
{
    // The index returned is not needed: a record without a matching row is dropped, and a filled
    // row announces itself through dataChanged.
    m_model->FillDetails(details);
}

void TfSeoAnalysis::BossTerminate()
{
    // The boss goes first, so that UpdateActions and the receivers of analysisEnded find the page
    // without one.
    m_boss.reset();
    ShowCircularProgress(advProgress, false);
    // Works from the model alone, so it also runs after an abort; a row left unfilled among the
    // first ten then leaves the phrase unrated.
    ComputeRating();
    UpdateActions();
    emit analysisEnded();
}

void TfSeoAnalysis::ComputeRating()
{
    // Pages whose own figures are missing are named, so that a missing rating has its reason.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const TSeoRow& row = m_model->Row(r);
        // A row that never got its details has an empty Failure and is passed over here, though it
        // still prevents a rating when it is among the first ten.
        if (!row.Failure.isEmpty()) {
            const QString line = row.Website + QStringLiteral(": ") + row.Failure;
            ProgramLog::LogFailure(QStringLiteral("Keyword difficulty"), line);
            ShowStatus(line, true);
        }
    }
    const DifficultyRating::TRating rating = DifficultyRating::Rate(m_model->RatingPages());
    m_rated = rating.Rated;
    if (rating.Rated) {
        lbRating->setText(rating.Text);
        // A final score of 35 reaches the steps 11, 21 and 31, so GreyStars is 3: the stars from
        // index 5 - 3 = 2 on turn grey and the first two stay coloured. Every star is set again,
        // as the last rating may have left it grey.
        QLabel* const stars[] = {iStar1, iStar2, iStar3, iStar4, iStar5};
        // The last GreyStars stars are grey.
        for (int i = 0; i < DifficultyRating::Stars; ++i)
            stars[i]->setPixmap(SeoPictures::Star(i >= DifficultyRating::Stars - rating.GreyStars));
    }
    // An unrated phrase keeps the whole line hidden; the status line then names the failures found
    // above.
    ShowRating(rating.Rated);
}

// --- grid, report and competitors ---------------------------------------------------------------------------

void TfSeoAnalysis::GridContextMenu(const QPoint& pos)
{
    const QModelIndex index = sgResults->indexAt(pos);
    // A click beside or below the rows has no index and opens no menu.
    if (!index.isValid())
        return;
    // The menu's actions work on this row, so it is stored and selected before UpdateActions
    // enables them.
    SelectedRow = index.row();
    sgResults->selectRow(SelectedRow);
    UpdateActions();
    // The position of the request is relative to the table's viewport, not to the table with its
    // header, so the viewport has to map it.
    pmResults->popup(sgResults->viewport()->mapToGlobal(pos));
}

void TfSeoAnalysis::GridDoubleClicked(const QModelIndex& index)
{
    if (index.column() != TSeoAnalysisModel::WebsiteColumn)
        return;
    const QString address = m_model->Row(index.row()).Website;
    // An address without a scheme, such as the empty one of the placeholder row, is not opened.
    if (address.contains(QLatin1String("://")))
        DesktopOpen::Open(address);
}

void TfSeoAnalysis::aCopyWebsiteExecute()
{
    // The upper bound matters because SetHits can replace the rows with fewer while SelectedRow
    // keeps its value.
    if (SelectedRow >= 0 && SelectedRow < m_model->rowCount())
        QApplication::clipboard()->setText(m_model->Row(SelectedRow).Website);
}

void TfSeoAnalysis::aSaveCompetitionExecute()
{
    if (SelectedRow >= 0 && SelectedRow < m_model->rowCount())
        SaveCompetition(m_model->Row(SelectedRow).Website);
}

void TfSeoAnalysis::SaveCompetition(const QString& website)
{
    TdSeToolSaveCompetitions dialog(website, this);
    int projects = 0;
    try {
        // Loaded before the dialog is shown, so a failure or an empty list ends with a message and
        // no dialog appears.
        projects = dialog.LoadProjects();
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        ProgramLog::LogFailure(QStringLiteral("Save Competition"), QStringLiteral("Unable Load Projects: ") + reason);
        ShowStopMessageCaption(QStringLiteral("Unable Load Projects"), reason.toHtmlEscaped());
        return;
    }
    if (projects == 0) {
        ShowInfoMessage(
            QStringLiteral("No search engine project available, create first a project in search engine tools."));
        return;
    }
    // The callback is optional, so it is tested before the call. It runs only after the dialog was
    // accepted and has a project to name.
    if (DialogSeam::Exec(dialog) == QDialog::Accepted && dialog.AddedProject() >= 0 && m_competitorAdded)
        m_competitorAdded(dialog.AddedProject());
}

void TfSeoAnalysis::aSaveExecute()
{
    if (IsRunning())
        return;
    const QString fileName = DialogSeam::GetSaveFileName(this, QStringLiteral("Save report"),
                                                         SeoAnalysisReport::SuggestedFileName(cbPhrase->currentText()),
                                                         QStringLiteral("HTML Files (*.html)"), QStringLiteral("html"));
    // An empty name means that the file dialog was cancelled.
    if (fileName.isEmpty())
        return;
    // The label keeps its former text when a phrase is not rated, so m_rated decides whether that
    // text may go into the report.
    const QString rating = m_rated ? lbRating->text() : kUnratedText;
    // Uses the phrase and location stored at the start, since the rows belong to those and not to
    // what the boxes hold now.
    const QString html = SeoAnalysisReport::Html(*m_model, ReportPhrase, ReportLocation, rating);
    QString error;
    if (!SeoAnalysisReport::Save(fileName, html, &error))
        CsvWriter::ComplainNotSaved(fileName, QStringLiteral("Keyword difficulty"), error);
}
