/*
 * Builds the dialog that gathers the choices for one top-sites fetch. FormCreate lays out the
 * controls and fills them from the project; after that the project is no longer needed here. The
 * getters read the controls directly, so they give the current choice at any time while the dialog
 * object lives, also after it has closed. btnOKClick uses the same getters to decide whether the
 * dialog may be accepted.
 */
#include "topsites/TdSearchEngineTopSites.h"

#include "base/MessageDialogs.h"
#include "model/TSearchEngineProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QListWidget* pickList(QGroupBox* group, const char* name)
{
    // Giving the group as parent installs the layout on it; FormCreate later reaches it through
    // layout() to add the check box under the keyword list.
    auto* layout = new QVBoxLayout(group);
    auto* list = new QListWidget(group);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    // Thousands of keywords: every row is as high as the first.
    list->setUniformItemSizes(true);
    layout->addWidget(list);
    return list;
}

QComboBox* dateList(QWidget* parent, const char* name, const QString& hint, const TSearchDates& dates)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    // The id travels as item data beside the visible text; CheckId reads it back from there.
    for (const TSearchDate& d : dates)
        box->addItem(d.Text, d.Id);
    // The first date is preselected. With no dates the index is -1, which CheckId turns into 0.
    box->setCurrentIndex(dates.isEmpty() ? -1 : 0);
    return box;
}

// Returns the visible texts, so what a list shows is also what the fetch is asked with.
QStringList selectedTexts(const QListWidget* list)
{
    QStringList texts;
    for (const QListWidgetItem* item : list->selectedItems())
        texts.append(item->text());
    return texts;
}

} // namespace

TdSearchEngineTopSites::TdSearchEngineTopSites(TSearchEngineProject& project, QWidget* parent)
    : TfBase(parent)
{
    FormCreate(project);
}

void TdSearchEngineTopSites::FormCreate(TSearchEngineProject& project)
{
    TfBase::FormCreate();
    setObjectName(QStringLiteral("TdSearchEngineTopSites"));
    setWindowTitle(QStringLiteral("Search Engine Top Sites"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;

    auto* dates = new QGroupBox(QStringLiteral("Select date range"), this);
    auto* datesLayout = new QHBoxLayout(dates);
    const TSearchDates& checks = project.SearchDates();
    // Both date boxes are filled from this one list, but CheckId reads only cbDateFrom.
    cbDateFrom = dateList(dates, "cbDateFrom", QStringLiteral("Date range from"), checks);
    // Filled like the first for a range; a fetch looks at one check.
    cbDateTo = dateList(dates, "cbDateTo", QStringLiteral("Date range to"), checks);
    cbDateTo->hide();
    datesLayout->addWidget(cbDateFrom, 1);
    grid->addWidget(dates, 0, 0);

    auto* grouping = new QGroupBox(QStringLiteral("Group by "), this);
    auto* groupingLayout = new QHBoxLayout(grouping);
    rbGroupDomain = new QRadioButton(QStringLiteral("Domain"), grouping);
    rbGroupDomain->setObjectName(QStringLiteral("rbGroupDomain"));
    rbGroupPage = new QRadioButton(QStringLiteral("Page"), grouping);
    rbGroupPage->setObjectName(QStringLiteral("rbGroupPage"));
    // Radio buttons in one group box exclude each other, so one checked here means Kind has a
    // definite answer from the start.
    rbGroupPage->setChecked(true);
    groupingLayout->addWidget(rbGroupDomain);
    groupingLayout->addWidget(rbGroupPage);
    groupingLayout->addStretch(1);
    grid->addWidget(grouping, 0, 1);

    auto* engines = new QGroupBox(QStringLiteral("Select search engines to include"), this);
    lbSearchEngines = pickList(engines, "lbSearchEngines");
    // Engines are sorted by name; the keyword list has no sorting and keeps the project's order.
    lbSearchEngines->setSortingEnabled(true);
    grid->addWidget(engines, 1, 0);

    auto* keywords = new QGroupBox(QStringLiteral("Select keywords to include"), this);
    lbKeywords = pickList(keywords, "lbKeywords");
    cbIncludeAll = new QCheckBox(QStringLiteral("Include all keywords"), keywords);
    cbIncludeAll->setObjectName(QStringLiteral("cbIncludeAll"));
    keywords->layout()->addWidget(cbIncludeAll);
    grid->addWidget(keywords, 1, 1);
    grid->setRowStretch(1, 1);
    outer->addLayout(grid, 1);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TdSearchEngineTopSites::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Painting is held back while a possibly very long keyword list is added, and must be switched
    // on again or the list stays blank.
    lbKeywords->setUpdatesEnabled(false);
    lbKeywords->addItems(project.Keywords());
    lbKeywords->setUpdatesEnabled(true);
    for (TSearchEngineSource engine : project.SearchEngines().toList())
        lbSearchEngines->addItem(SearchEngineName(engine));
    // The starting choice is every engine and the first keyword, so a project with dates, engines
    // and keywords can be confirmed with OK at once.
    lbSearchEngines->selectAll();
    if (lbKeywords->count() > 0)
        lbKeywords->item(0)->setSelected(true);
    resize(560, 440);
}

int TdSearchEngineTopSites::CheckId() const
{
    return cbDateFrom->currentIndex() < 0 ? 0 : cbDateFrom->currentData().toInt();
}

QStringList TdSearchEngineTopSites::SelectedEngines() const
{
    return selectedTexts(lbSearchEngines);
}

QStringList TdSearchEngineTopSites::SelectedKeywords() const
{
    // With the box checked the selection in the list is ignored but left as it is, so unchecking
    // brings it back.
    if (!cbIncludeAll->isChecked())
        return selectedTexts(lbKeywords);
    QStringList all;
    all.reserve(lbKeywords->count());
    for (int i = 0; i < lbKeywords->count(); ++i)
        all.append(lbKeywords->item(i)->text());
    return all;
}

QString TdSearchEngineTopSites::Kind() const
{
    // The caller compares this text with "domain" to choose the merged view, so the words must
    // stay as they are.
    return rbGroupDomain->isChecked() ? QStringLiteral("domain") : QStringLiteral("page");
}

void TdSearchEngineTopSites::btnOKClick()
{
    QString text;
    if (cbDateFrom->count() == 0)
        text = QStringLiteral("These is not data from any search engines yet <br><br>Go to the position / ranking tab "
                              "and 'Start Update'");
    else if (cbDateFrom->currentIndex() < 0)
        text = QStringLiteral("Please select a date to use");
    // This test runs last and replaces an earlier text, so one message at most is shown. An empty
    // project with "Include all keywords" checked also ends here, because the full list is empty
    // too.
    if (SelectedEngines().isEmpty() || SelectedKeywords().isEmpty())
        text = QStringLiteral("You need to select search engine(s) and keyword(s)");
    if (!text.isEmpty()) {
        ShowStopMessageCaption(QStringLiteral("Top sites error"), text);
        // Returning without accept() leaves the dialog open with its choices intact.
        return;
    }
    accept();
}
