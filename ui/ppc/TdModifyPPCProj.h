#pragma once

#include "base/TfBase.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TPPCProject;

// "Modify PPC Project": name, Google country and keywords of a PPC project.
// It edits the project object it is given (the navigator hands it a copy).
class TdModifyPPCProj : public TfBase
{
    Q_OBJECT
public:
    static constexpr int MaxNameLength = 65;

    explicit TdModifyPPCProj(QWidget* parent = nullptr);

    TPPCProject* ProjectRef = nullptr;

    void SetProject(TPPCProject* project);
    // Cleans each line and adds the new keywords to the project and the list.
    void AddKeywords(const QStringList& lines);

    // The first failing save check's text for these inputs; empty when all pass.
    static QString SaveError(const QString& name, int keywordCount);

    void done(int result) override;

private:
    void FormCreate();
    void aAddKeywordsExecute();
    void aDeleteKeywordsExecute();
    void aImportKeywordsExecute();
    void aExportKeywordsExecute();
    void aSaveExecute();
    void ActionsUpdate();

    QTabWidget* pProjectPages = nullptr;
    QLabel* lbName = nullptr;
    QLineEdit* eProjectName = nullptr;
    QLabel* lbGoogleCountry = nullptr;
    QComboBox* cbGoogleLocation = nullptr;
    QListWidget* lbKeywords = nullptr;
    QPushButton* btnAddKeywords = nullptr;
    QPushButton* btnDeleteKeywords = nullptr;
    QPushButton* btnImportKeywords = nullptr;
    QPushButton* btnExportKeywords = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QAction* aAddKeywords = nullptr;
    QAction* aDeleteKeywords = nullptr;
    QAction* aImportKeywords = nullptr;
    QAction* aExportKeywords = nullptr;
    QAction* aSave = nullptr;
    QAction* aClose = nullptr;
};
