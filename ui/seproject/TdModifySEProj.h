#pragma once

#include "base/ProjectKeywordList.h"
#include "project/TdProjectDialog.h"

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
// a search-engine project. Competitors stay in the list until the navigator
// stores them after OK.
class TdModifySEProj : public TdProjectDialog
{
    Q_OBJECT
public:
    static inline const QString kExampleHost = QStringLiteral("www.example.com");
    static inline const QString kExamplePage = QStringLiteral("www.example.com/page.html");
    // The catalogue keeps a project domain of at most this many characters.
    static constexpr int MaxDomainLength = 80;
    static constexpr int MaxKeywordLength = ProjectKeywordList::MaxKeywordLength;
    static constexpr int MaxCompetitorLength = 120;

    explicit TdModifySEProj(QWidget* parent = nullptr);

    void SetProject(TSearchEngineProject* project);
    int CountSearchEngines() const;
    // The competitor domains of the list, in list order.
    QStringList Competitors() const;

    // Lower-cased, trimmed, only letters, digits, ".", " " and "-" kept.
    static QString CleanKeyword(const QString& line);
    // The first failing save check's text for these inputs; empty when all pass.
    static QString SaveError(const QString& name, const QString& domain, bool anyPage, int keywordCount,
                             int engineCount);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString InputError() override;
    void ApplyInput(TBaseProject& project) override;
    void ActionsUpdate() override;
    // The domain field as saved: scheme and surrounding blanks dropped, and a
    // lone trailing "/" of a domain.
    QString DomainToSave() const;

    void aAddCompetitionExecute();
    void aDeleteCompetitionExecute();
    void rdgrpProjectUrlSettingClick();
    void eProjectDomainExit();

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
    QLabel* Label1 = nullptr;
    QLineEdit* eCompetition = nullptr;
    QPushButton* btnAddCompetition = nullptr;
    QPushButton* btnDeleteCompetition = nullptr;
    QListWidget* lbCompetition = nullptr;
    QAction* aAddCompetition = nullptr;
    QAction* aDeleteCompetition = nullptr;

    void FormCreate();
    void cbGoogleClick(QCheckBox* box);
    TSearchEngineProject* Project() const;
};
