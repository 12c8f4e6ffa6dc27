/*
 * Lets the user pick the domains, engines and keywords of one graph or report and refuses
 * combinations that cannot be shown. The constructor fills three sorted multi-selection lists from
 * the project and preselects a start in each that has entries. On OK the selections are copied
 * into the public Selected lists and checked; a failed check shows a message and leaves the dialog
 * open. The Selected lists and UseTop20 are therefore meant to be read after the dialog was
 * accepted.
 */
#include "seproject/TdSearchEngineReportSettings.h"

#include "base/MessageDialogs.h"
#include "model/TSearchEngineProject.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kChangeCaption = QStringLiteral("Oops. Just need to change something...");

// Sorting is switched on before any item is added, so later items land in text order and a row
// number says nothing about the order of insertion.
QListWidget* pickList(QWidget* parent, const QString& caption, const char* name, QGridLayout* grid, int row,
                      int column)
{
    auto* group = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(group);
    auto* list = new QListWidget(group);
    list->setObjectName(QString::fromLatin1(name));
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(list);
    grid->addWidget(group, row, column);
    return list;
}

// The texts come in list order, which is the sorted order, and not in the order in which the user
// clicked them.
QStringList selectedTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            texts.append(list->item(i)->text());
    return texts;
}

} // namespace

TdSearchEngineReportSettings::TdSearchEngineReportSettings(TSearchEngineProject& project, QWidget* parent)
    : TfBase(parent)
{
    FormCreate(project);
}

void TdSearchEngineReportSettings::FormCreate(TSearchEngineProject& project)
{
    TfBase::FormCreate();
    setObjectName(QStringLiteral("TdSearchEngineReportSettings"));
    setWindowTitle(QStringLiteral("Search Engine Report Settings"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Graph mode is the starting state. A caller that wants several entries in more than one list
    // has to clear it after construction and before OK is pressed.
    GraphMode = true;

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lbWebsites = pickList(this, QStringLiteral("Select the domain(s)"), "lbWebsites", grid, 0, 0);
    lbSearchEngines = pickList(this, QStringLiteral("Select the search engine(s)"), "lbSearchEngines", grid, 1, 0);
    lbKeywords = pickList(this, QStringLiteral("Select keywords to include"), "lbKeywords", grid, 0, 1);
    cbTop20 = new QCheckBox(QStringLiteral("Use the &top 20 keywords"), this);
    cbTop20->setObjectName(QStringLiteral("cbTop20"));
    grid->addWidget(cbTop20, 1, 1, Qt::AlignTop);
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
    connect(btnOK, &QPushButton::clicked, this, &TdSearchEngineReportSettings::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal comes from user clicks and not from setChecked, so ticking the box from
    // code would leave the keyword list enabled.
    connect(cbTop20, &QCheckBox::clicked, this, &TdSearchEngineReportSettings::cbTop20Click);

    lbWebsites->addItems(project.Competition());
    lbWebsites->addItem(project.Domain());
    // Repainting is held back while the keywords go in, since each one is sorted into place and a
    // project can have many.
    lbKeywords->setUpdatesEnabled(false);
    lbKeywords->addItems(project.Keywords());
    lbKeywords->setUpdatesEnabled(true);
    for (TSearchEngineSource engine : project.SearchEngines().toList())
        lbSearchEngines->addItem(SearchEngineName(engine));
    // The project's own domain was added last but sorting may have moved it anywhere, so it is
    // found by its text.
    for (int i = 0; i < lbWebsites->count(); ++i)
        if (lbWebsites->item(i)->text() == project.Domain())
            lbWebsites->item(i)->setSelected(true);
    // Row 0 is the first engine in sorted order, not the first one the project returned.
    if (lbSearchEngines->count() > 0)
        lbSearchEngines->item(0)->setSelected(true);
    if (lbKeywords->count() > 0)
        lbKeywords->item(0)->setSelected(true);
    setFixedSize(560, 440);
}

bool TdSearchEngineReportSettings::UseTop20() const
{
    return cbTop20->isChecked();
}

// Disabling the list keeps its selection. That matters because btnOKClick asks for at least one
// selected keyword even when the top 20 box is ticked.
void TdSearchEngineReportSettings::cbTop20Click()
{
    lbKeywords->setEnabled(!cbTop20->isChecked());
}

void TdSearchEngineReportSettings::btnOKClick()
{
    // The results of an earlier refused OK are dropped first, so a refusal for too many keywords
    // leaves all three lists empty.
    SelectedSites.clear();
    SelectedEngines.clear();
    SelectedKeywords.clear();
    // Exactly 20 keywords pass and 21 are refused.
    if (selectedTexts(lbKeywords).size() > MaxKeywords) {
        ShowStopMessageCaption(kChangeCaption, QStringLiteral("You can only select maximum of 20 keywords."));
        return;
    }
    SelectedSites = selectedTexts(lbWebsites);
    SelectedEngines = selectedTexts(lbSearchEngines);
    SelectedKeywords = selectedTexts(lbKeywords);
    if (SelectedSites.isEmpty() || SelectedEngines.isEmpty() || SelectedKeywords.isEmpty()) {
        ShowStopMessageCaption(kChangeCaption,
                               QStringLiteral("You need to select at least one Website, Keyword and Search Engine"));
        return;
    }
    // A graph can vary along one list only. Five keywords with one site and one engine pass, while
    // two sites with two engines are refused. The top 20 box counts as many keywords even if a
    // single one is selected, so it also needs one site and one engine.
    if (GraphMode) {
        const bool manyKeywords = SelectedKeywords.size() > 1 || cbTop20->isChecked();
        const bool manySites = SelectedSites.size() > 1;
        const bool manyEngines = SelectedEngines.size() > 1;
        if ((manySites && manyKeywords) || (manyEngines && manyKeywords) || (manyEngines && manySites)) {
            ShowStopMessageCaption(kChangeCaption,
                                   QStringLiteral("For this report, you can only select more then 1 keyword OR more "
                                                  "then 1 website OR more then 1 search engine."));
            return;
        }
    }
    accept();
}
