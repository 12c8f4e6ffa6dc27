#pragma once

#include "base/ProjectKeywordList.h"
#include "base/TfBase.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TSearchEngineProject;

// "Modify Search Engine Project": name, domain or page, matching mode,
// engines, results per engine, Google country, keywords and competitors of
// a search-engine project. It edits the project object it is given (the
// navigator hands it a copy); competitors stay in the list until the
// navigator stores them after OK.
class TdModifySEProj : public TfBase
{
    Q_OBJECT
public:
    static inline const QString kExampleHost = QStringLiteral("www.example.com");
    static inline const QString kExamplePage = QStringLiteral("www.example.com/page.html");
    // The catalogue keeps a project domain of at most this many characters.
    static constexpr int MaxDomainLength = 80;
    static constexpr int MaxNameLength = 65;
    static constexpr int MaxKeywordLength = ProjectKeywordList::MaxKeywordLength;
    static constexpr int MaxCompetitorLength = 120;

    explicit TdModifySEProj(QWidget* parent = nullptr);

    TSearchEngineProject* ProjectRef = nullptr;

    void SetProject(TSearchEngineProject* project);
    // Cleans each line and adds the new keywords to the project and the list.
    void AddKeywords(const QStringList& lines);
    int CountSearchEngines() const;
    // The competitor domains of the list, in list order.
    QStringList Competitors() const;

    // Lower-cased, trimmed, only letters, digits, ".", " " and "-" kept.
    static QString CleanKeyword(const QString& line);
    // The first failing save check's text for these inputs; empty when all pass.
    static QString SaveError(const QString& name, const QString& domain, bool anyPage, int keywordCount,
                             int engineCount);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aAddKeywordsExecute();
    void aImportKeywordsExecute();
    void aExportKeywordsExecute();
    void aDeleteKeywordsExecute();
    void aAddCompetitionExecute();
    void aDeleteCompetitionExecute();
    void aSaveExecute();
    void rdgrpProjectUrlSettingClick();
    void eProjectDomainExit();
    void ActionsUpdate();

    QTabWidget* pcPages = nullptr;
    QLabel* lbName = nullptr;
    QLineEdit* eProjectName = nullptr;
    QWidget* rdgrpProjectUrlSetting = nullptr;
    QRadioButton* rbAnyPage = nullptr;
    QRadioButton* rbSpecificPage = nullptr;
    QButtonGroup* urlSetting = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* eProjectDomain = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* cbGoogle = nullptr;
    QCheckBox* cbMsnLive = nullptr;
    QCheckBox* cbYahoo = nullptr;
    QCheckBox* cbAltavista = nullptr;
    QCheckBox* cbASk = nullptr;
    QLabel* lbMaxResults = nullptr;
    QSpinBox* sResults = nullptr;
    QLabel* lbGoogleCountry = nullptr;
    QComboBox* cbGoogleLocation = nullptr;
    QListWidget* lbKeywords = nullptr;
    QPushButton* btnAddKeywords = nullptr;
    QPushButton* btnDeleteKeywords = nullptr;
    QPushButton* btnImportKeywords = nullptr;
    QPushButton* btnExportKeywords = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* eCompetition = nullptr;
    QPushButton* btnAddCompetition = nullptr;
    QPushButton* btnDeleteCompetition = nullptr;
    QListWidget* lbCompetition = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QAction* aAddKeywords = nullptr;
    QAction* aDeleteKeywords = nullptr;
    QAction* aImportKeywords = nullptr;
    QAction* aExportKeywords = nullptr;
    QAction* aAddCompetition = nullptr;
    QAction* aDeleteCompetition = nullptr;
    QAction* aSave = nullptr;
    QAction* aClose = nullptr;

    void FormCreate();
    void cbGoogleClick(QCheckBox* box);
    bool IsNewProject() const;
};
