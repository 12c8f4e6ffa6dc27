/*
 * Builds the widgets that the project dialogs share and carries a project's values into them and
 * back. ShowProject fills the fields and remembers the project; keyword edits then go to the list
 * and the project at once, while the name and location wait for Save. Saving asks the derived
 * class for a fault through InputError, and for its own fields through ApplyInput. done() forgets
 * the project, so ShowProject has to be called again before each new use.
 */
#include "project/TdProjectDialog.h"

#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "base/ProjectKeywordList.h"
#include "base/UiActions.h"
#include "engines/GoogleLocations.h"
#include "model/TBaseProject.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TdProjectDialog::TdProjectDialog(const QString& objectName, QWidget* parent)
    : TfBase(parent)
{
    TfBase::FormCreate();
    setObjectName(objectName);

    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aAddKeywords = action(QStringLiteral("Add Keywords"), "aAddKeywords");
    aDeleteKeywords = action(QStringLiteral("Delete Selected"), "aDeleteKeywords");
    aImportKeywords = action(QStringLiteral("Import Keywords"), "aImportKeywords");
    aExportKeywords = action(QStringLiteral("Export Keywords"), "aExportKeywords");
    aSave = action(QStringLiteral("Save"), "aSave");
    aClose = action(QStringLiteral("Cancel"), "aClose");

    auto* outer = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    // Whole captions: the window grows to them rather than cutting them.
    pcPages->tabBar()->setUsesScrollButtons(false);
    pcPages->tabBar()->setElideMode(Qt::ElideNone);
    outer->addWidget(pcPages, 1);

    lbName = new QLabel(QStringLiteral("Name of Project:"), this);
    eProjectName = new QLineEdit(this);
    lbGoogleCountry = new QLabel(QStringLiteral("Google country location"), this);
    cbGoogleLocation = new QComboBox(this);
    // The entries keep the order of GoogleLocations, because ShowProject uses
    // GoogleDefaultLocation as an index into this box.
    for (const TGoogleLocation& l : GoogleLocations)
        cbGoogleLocation->addItem(QString::fromLatin1(l.Name));

    pKeywords = new QWidget(pcPages);
    {
        auto* h = new QHBoxLayout(pKeywords);
        lbKeywords = new QListWidget(pKeywords);
        // The list sorts itself, so a row number here says nothing about the keyword's place in
        // the project.
        lbKeywords->setSortingEnabled(true);
        lbKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto* buttons = new QVBoxLayout;
        btnAddKeywords = UiActions::Button(aAddKeywords, pKeywords);
        btnDeleteKeywords = UiActions::Button(aDeleteKeywords, pKeywords);
        btnImportKeywords = UiActions::Button(aImportKeywords, pKeywords);
        btnExportKeywords = UiActions::Button(aExportKeywords, pKeywords);
        for (QPushButton* b : {btnAddKeywords, btnDeleteKeywords, btnImportKeywords, btnExportKeywords})
            buttons->addWidget(b);
        buttons->addStretch(1);
        h->addWidget(lbKeywords, 1);
        h->addLayout(buttons);
        aDeleteKeywords->setShortcut(QKeySequence(Qt::Key_Delete));
        // The default context would let the key act anywhere in the window; this one ties it to
        // the widgets that hold the action, here the list.
        aDeleteKeywords->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lbKeywords->addAction(aDeleteKeywords);
    }

    auto* bottom = new QHBoxLayout;
    btnSave = UiActions::Button(aSave, this);
    btnCancel = UiActions::Button(aClose, this);
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    outer->addLayout(bottom);

    connect(aAddKeywords, &QAction::triggered, this, &TdProjectDialog::aAddKeywordsExecute);
    connect(aDeleteKeywords, &QAction::triggered, this, &TdProjectDialog::aDeleteKeywordsExecute);
    connect(aImportKeywords, &QAction::triggered, this, &TdProjectDialog::aImportKeywordsExecute);
    connect(aExportKeywords, &QAction::triggered, this, &TdProjectDialog::aExportKeywordsExecute);
    connect(aSave, &QAction::triggered, this, &TdProjectDialog::aSaveExecute);
    connect(aClose, &QAction::triggered, this, &QDialog::reject);
    connect(lbKeywords, &QListWidget::itemSelectionChanged, this, [this] { ActionsUpdate(); });

    QV_NAME_WIDGETS(pcPages, eProjectName, cbGoogleLocation, lbKeywords);
}

bool TdProjectDialog::IsNewProject() const
{
    return !m_project || m_project->Id() == -1;
}

// Export depends on the number of rows, which the selection signal doesn't report, so code that
// changes the list calls this itself.
void TdProjectDialog::ActionsUpdate()
{
    aDeleteKeywords->setEnabled(!lbKeywords->selectedItems().isEmpty());
    aExportKeywords->setEnabled(lbKeywords->count() > 0);
}

void TdProjectDialog::ShowProject(TBaseProject* project, const QString& kind)
{
    m_project = project;
    if (!project)
        return;
    setWindowTitle(
        (project->Id() == -1 ? QStringLiteral("Add %1 Project") : QStringLiteral("Modify %1 Project")).arg(kind));
    // The user starts typing the name at once.
    pcPages->setCurrentIndex(0);
    eProjectName->setFocus();
    eProjectName->setText(project->Name());
    lbKeywords->setUpdatesEnabled(false);
    lbKeywords->clear();
    lbKeywords->addItems(project->Keywords());
    lbKeywords->setUpdatesEnabled(true);
    // MatchFixedString compares whole names without regard to case. A location that isn't in the
    // box shows the default, and Save then writes that default to the project.
    const int location = cbGoogleLocation->findText(project->GoogleLocation(), Qt::MatchFixedString);
    cbGoogleLocation->setCurrentIndex(location >= 0 ? location : GoogleDefaultLocation);
    ActionsUpdate();
}

void TdProjectDialog::AddKeywords(const QStringList& lines)
{
    if (m_project)
        ProjectKeywordList::AddKeywords(*lbKeywords, *m_project, lines);
    ActionsUpdate();
}

void TdProjectDialog::aAddKeywordsExecute()
{
    const QStringList lines = ProjectKeywordList::PastedLines(this);
    if (!lines.isEmpty())
        AddKeywords(lines);
    if (lbKeywords->count() > 0)
        lbKeywords->setCurrentRow(0);
}

// The project is changed now, not at Save. Cancel doesn't undo it, so the dialog has to be given a
// copy.
void TdProjectDialog::aDeleteKeywordsExecute()
{
    if (m_project)
        ProjectKeywordList::DeleteSelected(*lbKeywords, *m_project);
    ActionsUpdate();
}

void TdProjectDialog::aImportKeywordsExecute()
{
    ProjectKeywordList::ImportLines(this, [this](const QStringList& lines) { AddKeywords(lines); });
}

void TdProjectDialog::aExportKeywordsExecute()
{
    ProjectKeywordList::ExportKeywords(this, *lbKeywords);
}

QString TdProjectDialog::NameError(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("No project name given") : QString();
}

QString TdProjectDialog::KeywordsError(int keywordCount)
{
    return keywordCount == 0 ? QStringLiteral("You need to enter at least one keyword") : QString();
}

// A name of 65 units passes and one of 66 fails; size() counts UTF-16 units, so a character
// outside the basic plane counts as two.
QString TdProjectDialog::NameLengthError(const QString& name)
{
    return name.size() > MaxNameLength ? QStringLiteral("Your project name is to long") : QString();
}

void TdProjectDialog::aSaveExecute()
{
    // InputError takes no arguments, so the trimmed text goes back into the field first: a name of
    // only spaces becomes empty and NameError can report it.
    eProjectName->setText(eProjectName->text().trimmed());
    const QString error = InputError();
    if (!error.isEmpty()) {
        ShowStopMessageCaption(QStringLiteral("Unable to save project"), error);
        return;
    }
    if (m_project) {
        m_project->SetName(eProjectName->text());
        m_project->SetGoogleLocation(cbGoogleLocation->currentText());
        ApplyInput(*m_project);
    }
    // accept() leads to done(), which clears m_project, so nothing may use the project after this.
    accept();
}

// Save and Cancel both end here. The pointer is dropped before the base class closes the dialog,
// so code that the closing triggers no longer sees the project, which the dialog doesn't own.
void TdProjectDialog::done(int result)
{
    m_project = nullptr;
    TfBase::done(result);
}
