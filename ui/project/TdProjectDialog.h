#pragma once

#include "base/TfBase.h"

#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TBaseProject;

// What the dialogs that add or modify a project share, whatever its kind:
// the name, the Google country, the keyword page (paste, delete, import,
// export), Save and Cancel, and the save rule (check the input, show the
// first fault, else apply it to the project and close). A kind lays the
// shared widgets out on its own pages and adds its own fields and checks.
// The dialog edits the project object it is given (the navigator hands it a
// copy).
class TdProjectDialog : public TfBase
{
    Q_OBJECT
public:
    // The catalogue keeps a project name of at most this many characters.
    static constexpr int MaxNameLength = 65;

    // Cleans each line and adds the new keywords to the project and the list.
    void AddKeywords(const QStringList& lines);

    void done(int result) override;

protected:
    TdProjectDialog(const QString& objectName, QWidget* parent);

    // Shows `project` for editing; `kind` names it in the title ("Add PPC
    // Project", "Modify PPC Project").
    void ShowProject(TBaseProject* project, const QString& kind);
    TBaseProject* EditedProject() const { return m_project; }
    bool IsNewProject() const;

    // The first fault of the input, in the order the kind checks it; empty
    // when the project can be saved. The name is trimmed before, and a kind
    // may tidy its own fields the same way.
    virtual QString InputError() = 0;
    // Writes the kind's own fields to the project once the input passed.
    virtual void ApplyInput(TBaseProject& project) = 0;
    virtual void ActionsUpdate();

    // The fault of a name and keyword count shared by every kind; empty
    // when both pass.
    static QString NameError(const QString& name);
    static QString KeywordsError(int keywordCount);
    static QString NameLengthError(const QString& name);

    QTabWidget* pcPages = nullptr;
    QLabel* lbName = nullptr;
    QLineEdit* eProjectName = nullptr;
    QLabel* lbGoogleCountry = nullptr;
    QComboBox* cbGoogleLocation = nullptr;
    // The keyword list with its buttons, for the kind to add as a page.
    QWidget* pKeywords = nullptr;
    QListWidget* lbKeywords = nullptr;

private:
    void aAddKeywordsExecute();
    void aDeleteKeywordsExecute();
    void aImportKeywordsExecute();
    void aExportKeywordsExecute();
    void aSaveExecute();

    TBaseProject* m_project = nullptr;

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
