#pragma once

#include "base/TfBase.h"

#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

// "Save Competition": adds a site as a competitor of a search-engine project
// chosen from the catalogue.
class TdSeToolSaveCompetitions : public TfBase
{
    Q_OBJECT
public:
    explicit TdSeToolSaveCompetitions(const QString& website, QWidget* parent = nullptr);

    // The site to add.
    QString Website;

    // Fills the project list; the number of projects. Raises TDbError when
    // the catalogue cannot be read.
    int LoadProjects();
    // The project the site was added to; -1 until then.
    int AddedProject() const { return m_addedProject; }

private:
    void UpdateActions();
    void aSaveExecute();

    int m_addedProject = -1;

    QLabel* Label1 = nullptr;
    QComboBox* cbProjects = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QAction* aSave = nullptr;
    QAction* aCancel = nullptr;
};
