/*
 * Builds the dialog's two tabs from widgets that TdProjectDialog provides and combines the checks
 * an input must pass before saving.
 */
#include "ppc/TdModifyPPCProj.h"

#include "model/ppc/TPPCProject.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

TdModifyPPCProj::TdModifyPPCProj(QWidget* parent)
    : TdProjectDialog(QStringLiteral("TdModifyPPCProj"), parent)
{
    setWindowTitle(QStringLiteral("Modify PPC Project"));
    eProjectName->setMaxLength(MaxNameLength);

    auto* general = new QWidget(pcPages);
    auto* v = new QVBoxLayout(general);
    v->addWidget(lbName);
    v->addWidget(eProjectName);
    v->addWidget(lbGoogleCountry);
    v->addWidget(cbGoogleLocation);
    v->addStretch(1);
    pcPages->addTab(general, QStringLiteral("  General  "));
    pcPages->addTab(pKeywords, QStringLiteral(" Keywords "));
    pcPages->setCurrentIndex(0);

    ActionsUpdate();
    // Wide enough for a keyword of the longest length the project takes.
    resize(640, 420);
}

void TdModifyPPCProj::SetProject(TPPCProject* project)
{
    ShowProject(project, QStringLiteral("PPC"));
}

QString TdModifyPPCProj::SaveError(const QString& name, int keywordCount)
{
    // All three checks run before the loop starts, and their order decides only which message
    // wins. With a name error and a keyword error together, the name error is returned.
    for (const QString& error : {NameError(name), KeywordsError(keywordCount), NameLengthError(name)})
        if (!error.isEmpty())
            return error;
    return {};
}

QString TdModifyPPCProj::InputError()
{
    // Passes the field's text and the number of listed keywords as plain values, so SaveError
    // itself needs no dialog.
    return SaveError(eProjectName->text(), lbKeywords->count());
}
