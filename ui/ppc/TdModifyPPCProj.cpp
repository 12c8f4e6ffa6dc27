#include "ppc/TdModifyPPCProj.h"

#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "base/ProjectKeywordList.h"
#include "base/UiActions.h"
#include "engines/GoogleLocations.h"
#include "model/ppc/TPPCProject.h"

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

TdModifyPPCProj::TdModifyPPCProj(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
}

void TdModifyPPCProj::FormCreate()
{
    TfBase::FormCreate();
    setObjectName(QStringLiteral("TdModifyPPCProj"));
    setWindowTitle(QStringLiteral("Modify PPC Project"));

    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aAddKeywords = action(QStringLiteral("Add Keywords"), "aAddKeywords");
    aDeleteKeywords = action(QStringLiteral("Delete Selected"), "aDeleteKeywords");
    aImportKeywords = action(QStringLiteral("Import Keywords"), "aImportKeywords");
    aExportKeywords = action(QStringLiteral("Export Keywords"), "aExportKeywords");
    aSave = action(QStringLiteral("Save"), "aSave");
    aClose = action(QStringLiteral("Cancel"), "aClose");

    auto* outer = new QVBoxLayout(this);
    pProjectPages = new QTabWidget(this);
    pProjectPages->tabBar()->setUsesScrollButtons(false);
    pProjectPages->tabBar()->setElideMode(Qt::ElideNone);
    outer->addWidget(pProjectPages, 1);

    auto* general = new QWidget(pProjectPages);
    {
        auto* v = new QVBoxLayout(general);
        lbName = new QLabel(QStringLiteral("Name of Project:"), general);
        eProjectName = new QLineEdit(general);
        eProjectName->setMaxLength(MaxNameLength);
        lbGoogleCountry = new QLabel(QStringLiteral("Google country location"), general);
        cbGoogleLocation = new QComboBox(general);
        v->addWidget(lbName);
        v->addWidget(eProjectName);
        v->addWidget(lbGoogleCountry);
        v->addWidget(cbGoogleLocation);
        v->addStretch(1);
    }
    pProjectPages->addTab(general, QStringLiteral("  General  "));

    auto* keywords = new QWidget(pProjectPages);
    {
        auto* h = new QHBoxLayout(keywords);
        lbKeywords = new QListWidget(keywords);
        lbKeywords->setSortingEnabled(true);
        lbKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto* buttons = new QVBoxLayout;
        btnAddKeywords = UiActions::Button(aAddKeywords, keywords);
        btnDeleteKeywords = UiActions::Button(aDeleteKeywords, keywords);
        btnImportKeywords = UiActions::Button(aImportKeywords, keywords);
        btnExportKeywords = UiActions::Button(aExportKeywords, keywords);
        for (QPushButton* b : {btnAddKeywords, btnDeleteKeywords, btnImportKeywords, btnExportKeywords})
            buttons->addWidget(b);
        buttons->addStretch(1);
        h->addWidget(lbKeywords, 1);
        h->addLayout(buttons);
        aDeleteKeywords->setShortcut(QKeySequence(Qt::Key_Delete));
        aDeleteKeywords->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lbKeywords->addAction(aDeleteKeywords);
    }
    pProjectPages->addTab(keywords, QStringLiteral(" Keywords "));

    auto* bottom = new QHBoxLayout;
    btnSave = UiActions::Button(aSave, this);
    btnCancel = UiActions::Button(aClose, this);
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    outer->addLayout(bottom);

    connect(aAddKeywords, &QAction::triggered, this, &TdModifyPPCProj::aAddKeywordsExecute);
    connect(aDeleteKeywords, &QAction::triggered, this, &TdModifyPPCProj::aDeleteKeywordsExecute);
    connect(aImportKeywords, &QAction::triggered, this, &TdModifyPPCProj::aImportKeywordsExecute);
    connect(aExportKeywords, &QAction::triggered, this, &TdModifyPPCProj::aExportKeywordsExecute);
    connect(aSave, &QAction::triggered, this, &TdModifyPPCProj::aSaveExecute);
    connect(aClose, &QAction::triggered, this, &QDialog::reject);
    connect(lbKeywords, &QListWidget::itemSelectionChanged, this, &TdModifyPPCProj::ActionsUpdate);

    QV_NAME_WIDGETS(pProjectPages, eProjectName, cbGoogleLocation, lbKeywords);
    pProjectPages->setCurrentIndex(0);
    for (const TGoogleLocation& l : GoogleLocations)
        cbGoogleLocation->addItem(QString::fromLatin1(l.Name));
    ActionsUpdate();
    // Wide enough for a keyword of the longest length the project takes.
    resize(640, 420);
}

void TdModifyPPCProj::ActionsUpdate()
{
    aDeleteKeywords->setEnabled(!lbKeywords->selectedItems().isEmpty());
    aExportKeywords->setEnabled(lbKeywords->count() > 0);
}

void TdModifyPPCProj::SetProject(TPPCProject* project)
{
    ProjectRef = project;
    if (!project)
        return;
    setWindowTitle(project->Id() == -1 ? QStringLiteral("Add PPC Project") : QStringLiteral("Modify PPC Project"));
    pProjectPages->setCurrentIndex(0);
    eProjectName->setFocus();
    eProjectName->setText(project->Name());
    lbKeywords->setUpdatesEnabled(false);
    lbKeywords->clear();
    lbKeywords->addItems(project->Keywords());
    lbKeywords->setUpdatesEnabled(true);
    const int location = cbGoogleLocation->findText(project->GoogleLocation(), Qt::MatchFixedString);
    cbGoogleLocation->setCurrentIndex(location >= 0 ? location : GoogleDefaultLocation);
    ActionsUpdate();
}

void TdModifyPPCProj::AddKeywords(const QStringList& lines)
{
    if (ProjectRef)
        ProjectKeywordList::AddKeywords(*lbKeywords, *ProjectRef, lines);
    ActionsUpdate();
}

void TdModifyPPCProj::aAddKeywordsExecute()
{
    const QStringList lines = ProjectKeywordList::PastedLines(this);
    if (!lines.isEmpty())
        AddKeywords(lines);
    if (lbKeywords->count() > 0)
        lbKeywords->setCurrentRow(0);
}

void TdModifyPPCProj::aDeleteKeywordsExecute()
{
    if (ProjectRef)
        ProjectKeywordList::DeleteSelected(*lbKeywords, *ProjectRef);
    ActionsUpdate();
}

void TdModifyPPCProj::aImportKeywordsExecute()
{
    ProjectKeywordList::ImportLines(this, [this](const QStringList& lines) { AddKeywords(lines); });
}

void TdModifyPPCProj::aExportKeywordsExecute()
{
    ProjectKeywordList::ExportKeywords(this, *lbKeywords);
}

QString TdModifyPPCProj::SaveError(const QString& name, int keywordCount)
{
    if (name.isEmpty())
        return QStringLiteral("No project name given");
    if (keywordCount == 0)
        return QStringLiteral("You need to enter at least one keyword");
    if (name.size() > MaxNameLength)
        return QStringLiteral("Your project name is to long");
    return {};
}

void TdModifyPPCProj::aSaveExecute()
{
    eProjectName->setText(eProjectName->text().trimmed());
    const QString error = SaveError(eProjectName->text(), lbKeywords->count());
    if (!error.isEmpty()) {
        ShowStopMessageCaption(QStringLiteral("Unable to save project"), error);
        return;
    }
    if (ProjectRef) {
        ProjectRef->SetName(eProjectName->text());
        ProjectRef->SetGoogleLocation(cbGoogleLocation->currentText());
    }
    accept();
}

void TdModifyPPCProj::done(int result)
{
    ProjectRef = nullptr;
    TfBase::done(result);
}
