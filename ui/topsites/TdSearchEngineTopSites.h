#pragma once

#include "base/TfBase.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TSearchEngineProject;

// "Search Engine Top Sites": the check, the engines and keywords and the
// grouping of one top-sites fetch. OK closes only with a check, an engine
// and keywords chosen.
class TdSearchEngineTopSites : public TfBase
{
    Q_OBJECT
public:
    TdSearchEngineTopSites(TSearchEngineProject& project, QWidget* parent = nullptr);

    // The chosen check's id; 0 when none.
    int CheckId() const;
    QStringList SelectedEngines() const;
    // Every keyword of the project when "Include all keywords" is checked.
    QStringList SelectedKeywords() const;
    // "domain" or "page".
    QString Kind() const;

private:
    void FormCreate(TSearchEngineProject& project);
    void btnOKClick();

    QComboBox* cbDateFrom = nullptr;
    QComboBox* cbDateTo = nullptr;
    QListWidget* lbSearchEngines = nullptr;
    QListWidget* lbKeywords = nullptr;
    QCheckBox* cbIncludeAll = nullptr;
    QRadioButton* rbGroupDomain = nullptr;
    QRadioButton* rbGroupPage = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
