#pragma once

#include "base/TfBase.h"

#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;
class TSearchEngineProject;

// "Search Engine Report Settings": the domains, engines and keywords of one
// graph or report. In graph mode only one of the three may hold more than
// one entry.
class TdSearchEngineReportSettings : public TfBase
{
    Q_OBJECT
public:
    static constexpr int MaxKeywords = 20;

    TdSearchEngineReportSettings(TSearchEngineProject& project, QWidget* parent = nullptr);

    QStringList SelectedSites;
    QStringList SelectedEngines;
    QStringList SelectedKeywords;
    bool GraphMode = true;

    // "Use the top 20 keywords" is checked.
    bool UseTop20() const;

private:
    void FormCreate(TSearchEngineProject& project);
    void cbTop20Click();
    void btnOKClick();

    QListWidget* lbWebsites = nullptr;
    QListWidget* lbSearchEngines = nullptr;
    QListWidget* lbKeywords = nullptr;
    QCheckBox* cbTop20 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
