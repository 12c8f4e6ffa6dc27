/*
 * Lets the user pick a project and adds the website to it as a competitor. The caller first calls
 * LoadProjects, which fills the list and reports how many there are, and then shows the dialog.
 * Save does the work in aSaveExecute, which closes the dialog only after a successful add; the
 * caller then reads AddedProject.
 */
#include "seoanalysis/TdSeToolSaveCompetitions.h"

#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "model/SeToolCompetitors.h"
#include "util/ProgramLog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The busy cursor for the life of the object, also when the work throws.
struct TBusyCursor
{
    // Override cursors are stacked, so each set needs exactly one restore; copying is forbidden
    // below because a copy would restore twice.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

TdSeToolSaveCompetitions::TdSeToolSaveCompetitions(const QString& website, QWidget* parent)
    : TfBase(parent)
    , Website(website)
{
    FormCreate();
    setObjectName(QStringLiteral("TdSeToolSaveCompetitions"));
    setWindowTitle(QStringLiteral("Save Competition"));
    aSave = new QAction(QStringLiteral("Save"), this);
    aCancel = new QAction(QStringLiteral("Cancel"), this);
    connect(aSave, &QAction::triggered, this, &TdSeToolSaveCompetitions::aSaveExecute);
    connect(aCancel, &QAction::triggered, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Select a SE tool project:"), this);
    cbProjects = new QComboBox(this);
    cbProjects->setMinimumContentsLength(30);
    // The width follows the 30 characters set above, so a long project name cannot stretch the
    // dialog.
    cbProjects->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    layout->addWidget(Label1);
    layout->addWidget(cbProjects);
    auto* buttons = new QHBoxLayout;
    btnSave = FormParts::ActionButton(aSave, QStringLiteral("btnSave"), this);
    btnSave->setDefault(true);
    btnCancel = FormParts::ActionButton(aCancel, QStringLiteral("btnCancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(cbProjects, &QComboBox::currentIndexChanged, this, &TdSeToolSaveCompetitions::UpdateActions);
    QV_NAME_WIDGETS(Label1, cbProjects, aSave, aCancel);
    // The list is still empty here, so this first call disables Save.
    UpdateActions();
}

int TdSeToolSaveCompetitions::LoadProjects()
{
    // Clearing first lets the list be loaded again without doubling its entries.
    cbProjects->clear();
    // The id travels as the item's data and is read back in aSaveExecute, so projects of the same
    // name stay distinct.
    for (const SeToolCompetitors::TProjectEntry& project : SeToolCompetitors::Projects())
        cbProjects->addItem(project.Name, project.Id);
    UpdateActions();
    return cbProjects->count();
}

void TdSeToolSaveCompetitions::UpdateActions()
{
    aSave->setEnabled(cbProjects->currentIndex() >= 0);
}

void TdSeToolSaveCompetitions::aSaveExecute()
{
    // Repeats the condition of UpdateActions, because currentData would yield 0 as the id when
    // nothing is selected.
    if (cbProjects->currentIndex() < 0)
        return;
    const int projectId = cbProjects->currentData().toInt();
    const QString projectName = cbProjects->currentText();
    SeToolCompetitors::TAddResult result;
    try {
        // Lives inside the try block, so the normal cursor is back before the handler shows its
        // message.
        TBusyCursor busy;
        result = SeToolCompetitors::Add(projectId, Website);
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        ProgramLog::LogFailure(QStringLiteral("Save Competition"), Website + QStringLiteral(": ") + reason);
        ShowStopMessageCaption(QStringLiteral("Unable to save the competitor"), reason.toHtmlEscaped());
        return;
    }
    // Returns without closing, so that another project can be chosen.
    if (result == SeToolCompetitors::TAddResult::AlreadyListed) {
        ShowStopMessage(QStringLiteral("This website already exists in the project"));
        return;
    }
    // Set only on this path, so AddedProject stays -1 after a cancel or a failure.
    m_addedProject = projectId;
    ShowInfoMessageCaption(QStringLiteral("Adding of Website to SE Tool Project is OK"),
                           Website.toHtmlEscaped() + QStringLiteral(" is added in ") + projectName.toHtmlEscaped()
                               + QStringLiteral(" Project Competition"));
    accept();
}
