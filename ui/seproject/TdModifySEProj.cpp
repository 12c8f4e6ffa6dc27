#include "seproject/TdModifySEProj.h"

#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "base/ProjectKeywordList.h"
#include "base/UiActions.h"
#include "engines/GoogleLocations.h"
#include "model/TSearchEngineProject.h"
#include "regex/UntRegExp.h"
#include "util/TextHelpers.h"
#include "util/UrlHelpers.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TdModifySEProj::TdModifySEProj(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
}

void TdModifySEProj::FormCreate()
{
    TfBase::FormCreate();
    setObjectName(QStringLiteral("TdModifySEProj"));
    setWindowTitle(QStringLiteral("Modify Search Engine Project"));

    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aAddKeywords = action(QStringLiteral("Add Keywords"), "aAddKeywords");
    aDeleteKeywords = action(QStringLiteral("Delete Selected"), "aDeleteKeywords");
    aImportKeywords = action(QStringLiteral("Import Keywords"), "aImportKeywords");
    aExportKeywords = action(QStringLiteral("Export Keywords"), "aExportKeywords");
    aAddCompetition = action(QStringLiteral("Add Competition"), "aAddCompetition");
    aDeleteCompetition = action(QStringLiteral("Delete Selected"), "aDeleteCompetition");
    aSave = action(QStringLiteral("Save"), "aSave");
    aClose = action(QStringLiteral("Cancel"), "aClose");

    auto* outer = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    // Whole captions: the window grows to them rather than cutting them.
    pcPages->tabBar()->setUsesScrollButtons(false);
    pcPages->tabBar()->setElideMode(Qt::ElideNone);
    outer->addWidget(pcPages, 1);

    // General
    auto* general = new QWidget(pcPages);
    {
        auto* v = new QVBoxLayout(general);
        lbName = new QLabel(QStringLiteral("Name of Project:"), general);
        eProjectName = new QLineEdit(general);
        eProjectName->setObjectName(QStringLiteral("eProjectName"));
        auto* group = new QGroupBox(QStringLiteral(" Project URL Setting "), general);
        rdgrpProjectUrlSetting = group;
        auto* g = new QVBoxLayout(group);
        rbAnyPage = new QRadioButton(QStringLiteral("Find any page on this domain (%1)").arg(kExampleHost), group);
        rbSpecificPage = new QRadioButton(QStringLiteral("Find specific page (http://%1)").arg(kExamplePage), group);
        urlSetting = new QButtonGroup(group);
        urlSetting->addButton(rbAnyPage, 0);
        urlSetting->addButton(rbSpecificPage, 1);
        rbAnyPage->setChecked(true);
        g->addWidget(rbAnyPage);
        g->addWidget(rbSpecificPage);
        Label2 = new QLabel(QStringLiteral("Project Domain:"), general);
        eProjectDomain = new QLineEdit(general);
        eProjectDomain->setObjectName(QStringLiteral("eProjectDomain"));
        eProjectDomain->setMaxLength(MaxDomainLength);
        eProjectDomain->installEventFilter(this);
        Label3 = new QLabel(QStringLiteral("* make sure to include www if your domain has a www"), general);
        v->addWidget(lbName);
        v->addWidget(eProjectName);
        v->addWidget(group);
        v->addWidget(Label2);
        v->addWidget(eProjectDomain);
        v->addWidget(Label3);
        v->addStretch(1);
        connect(urlSetting, &QButtonGroup::idClicked, this, [this] { rdgrpProjectUrlSettingClick(); });
    }
    pcPages->addTab(general, QStringLiteral("  General  "));

    // Search Engines
    auto* engines = new QWidget(pcPages);
    {
        auto* g = new QGridLayout(engines);
        struct Box
        {
            QCheckBox** box;
            const char* caption;
            TSearchEngineSource engine;
        };
        const Box boxes[] = {{&cbGoogle, "Google", seGoogle},
                             {&cbMsnLive, "MSN Bing", seMsnLive},
                             {&cbYahoo, "Yahoo", seYahoo},
                             {&cbAltavista, "Altavista", seAltavista},
                             {&cbASk, "Ask", seAsk}};
        int row = 0;
        for (const Box& b : boxes) {
            *b.box = new QCheckBox(QString::fromLatin1(b.caption), engines);
            (*b.box)->setProperty("tag", int(b.engine));
            QCheckBox* box = *b.box;
            connect(box, &QCheckBox::clicked, this, [this, box] { cbGoogleClick(box); });
            g->addWidget(box, row++, 0);
        }
        lbMaxResults = new QLabel(QStringLiteral("Max results per search engine"), engines);
        sResults = new QSpinBox(engines);
        sResults->setRange(10, 1000);
        sResults->setValue(50);
        lbGoogleCountry = new QLabel(QStringLiteral("Google country location"), engines);
        cbGoogleLocation = new QComboBox(engines);
        g->addWidget(lbMaxResults, 0, 1);
        g->addWidget(sResults, 1, 1);
        g->addWidget(lbGoogleCountry, 2, 1);
        g->addWidget(cbGoogleLocation, 3, 1);
        g->setRowStretch(row, 1);
        g->setColumnStretch(1, 1);
    }
    pcPages->addTab(engines, QStringLiteral("  Search Engines  "));

    // Keywords
    auto* keywords = new QWidget(pcPages);
    {
        auto* h = new QHBoxLayout(keywords);
        lbKeywords = new QListWidget(keywords);
        lbKeywords->setObjectName(QStringLiteral("lbKeywords"));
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
    pcPages->addTab(keywords, QStringLiteral("  Keywords  "));

    // Competition
    auto* competition = new QWidget(pcPages);
    {
        auto* v = new QVBoxLayout(competition);
        Label1 = new QLabel(QStringLiteral("List of domain names that you also want to monitor so you can see where "
                                           "they are placed in they keywords you are looking at."),
                            competition);
        Label1->setWordWrap(true);
        auto* row = new QHBoxLayout;
        eCompetition = new QLineEdit(competition);
        eCompetition->setObjectName(QStringLiteral("eCompetition"));
        eCompetition->installEventFilter(this);
        btnAddCompetition = UiActions::Button(aAddCompetition, competition);
        btnDeleteCompetition = UiActions::Button(aDeleteCompetition, competition);
        row->addWidget(eCompetition, 1);
        row->addWidget(btnAddCompetition);
        row->addWidget(btnDeleteCompetition);
        lbCompetition = new QListWidget(competition);
        lbCompetition->setObjectName(QStringLiteral("lbCompetition"));
        v->addWidget(Label1);
        v->addLayout(row);
        v->addWidget(lbCompetition, 1);
    }
    pcPages->addTab(competition, QStringLiteral("  Competition  "));

    auto* bottom = new QHBoxLayout;
    btnSave = UiActions::Button(aSave, this);
    btnCancel = UiActions::Button(aClose, this);
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    outer->addLayout(bottom);

    connect(aAddKeywords, &QAction::triggered, this, &TdModifySEProj::aAddKeywordsExecute);
    connect(aDeleteKeywords, &QAction::triggered, this, &TdModifySEProj::aDeleteKeywordsExecute);
    connect(aImportKeywords, &QAction::triggered, this, &TdModifySEProj::aImportKeywordsExecute);
    connect(aExportKeywords, &QAction::triggered, this, &TdModifySEProj::aExportKeywordsExecute);
    connect(aAddCompetition, &QAction::triggered, this, &TdModifySEProj::aAddCompetitionExecute);
    connect(aDeleteCompetition, &QAction::triggered, this, &TdModifySEProj::aDeleteCompetitionExecute);
    connect(aSave, &QAction::triggered, this, &TdModifySEProj::aSaveExecute);
    connect(aClose, &QAction::triggered, this, &QDialog::reject);
    connect(lbKeywords, &QListWidget::itemSelectionChanged, this, &TdModifySEProj::ActionsUpdate);
    connect(lbCompetition, &QListWidget::itemSelectionChanged, this, &TdModifySEProj::ActionsUpdate);
    connect(eCompetition, &QLineEdit::textChanged, this, &TdModifySEProj::ActionsUpdate);
    QV_NAME_WIDGETS(pcPages, rbAnyPage, rbSpecificPage, cbGoogle, cbMsnLive, cbYahoo, cbAltavista, cbASk, sResults,
                    cbGoogleLocation);

    pcPages->setCurrentIndex(0);
    cbGoogleLocation->clear();
    for (const TGoogleLocation& l : GoogleLocations)
        cbGoogleLocation->addItem(QString::fromLatin1(l.Name));
    ActionsUpdate();
    // The layout keeps the window at least as large as its content needs.
    resize(520, 420);
}

void TdModifySEProj::ActionsUpdate()
{
    aDeleteKeywords->setEnabled(!lbKeywords->selectedItems().isEmpty());
    aDeleteCompetition->setEnabled(!lbCompetition->selectedItems().isEmpty());
    aAddCompetition->setEnabled(!eCompetition->text().isEmpty());
}

bool TdModifySEProj::IsNewProject() const
{
    return !ProjectRef || ProjectRef->Id() == -1;
}

void TdModifySEProj::SetProject(TSearchEngineProject* project)
{
    ProjectRef = project;
    if (!project)
        return;
    setWindowTitle(project->Id() == -1 ? QStringLiteral("Add Search Engine Project")
                                       : QStringLiteral("Modify Search Engine Project"));
    // The user starts typing the name at once.
    pcPages->setCurrentIndex(0);
    eProjectName->setFocus();
    eProjectName->setText(project->Name());
    eProjectDomain->setText(project->Domain());
    lbCompetition->clear();
    lbCompetition->addItems(project->Competition());
    lbKeywords->setUpdatesEnabled(false);
    lbKeywords->clear();
    lbKeywords->addItems(project->Keywords());
    lbKeywords->setUpdatesEnabled(true);
    for (QCheckBox* box : {cbGoogle, cbMsnLive, cbYahoo, cbAltavista, cbASk})
        box->setChecked(
            project->SearchEngines().contains(static_cast<TSearchEngineSource>(box->property("tag").toInt())));
    int location = -1;
    for (int i = 0; i < cbGoogleLocation->count(); ++i)
        if (cbGoogleLocation->itemText(i).compare(project->GoogleLocation(), Qt::CaseInsensitive) == 0)
            location = i;
    cbGoogleLocation->setCurrentIndex(location >= 0 ? location : GoogleDefaultLocation);
    sResults->setValue(project->MaxResults());
    (project->UrlStartsWith() || project->Id() == -1 ? rbAnyPage : rbSpecificPage)->setChecked(true);
    rdgrpProjectUrlSettingClick();
    if (project->Id() == -1)
        eProjectDomain->setPlaceholderText(kExampleHost);
    ActionsUpdate();
}

void TdModifySEProj::rdgrpProjectUrlSettingClick()
{
    const bool page = rbSpecificPage->isChecked();
    Label2->setText(page ? QStringLiteral("Project Page:") : QStringLiteral("Project Domain:"));
    if (IsNewProject())
        eProjectDomain->setPlaceholderText(page ? kExamplePage : kExampleHost);
}

void TdModifySEProj::eProjectDomainExit()
{
    eProjectDomain->setText(RemoveHttp(eProjectDomain->text()));
}

bool TdModifySEProj::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eProjectDomain && event->type() == QEvent::FocusOut)
        eProjectDomainExit();
    if (watched == eCompetition && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && aAddCompetition->isEnabled())
            aAddCompetitionExecute();
    }
    return TfBase::eventFilter(watched, event);
}

void TdModifySEProj::cbGoogleClick(QCheckBox* box)
{
    if (!ProjectRef)
        return;
    const auto engine = static_cast<TSearchEngineSource>(box->property("tag").toInt());
    if (box->isChecked())
        ProjectRef->IncludeSearchEngine(engine);
    else
        ProjectRef->ExcludeSearchEngine(engine);
}

int TdModifySEProj::CountSearchEngines() const
{
    int n = 0;
    for (const QCheckBox* box : {cbGoogle, cbMsnLive, cbYahoo, cbAltavista, cbASk})
        n += box->isChecked() ? 1 : 0;
    return n;
}

QStringList TdModifySEProj::Competitors() const
{
    QStringList list;
    for (int i = 0; i < lbCompetition->count(); ++i)
        list.append(lbCompetition->item(i)->text());
    return list;
}

QString TdModifySEProj::CleanKeyword(const QString& line)
{
    return ProjectKeywordList::CleanKeyword(line);
}

void TdModifySEProj::AddKeywords(const QStringList& lines)
{
    if (ProjectRef)
        ProjectKeywordList::AddKeywords(*lbKeywords, *ProjectRef, lines);
}

void TdModifySEProj::aAddKeywordsExecute()
{
    const QStringList lines = ProjectKeywordList::PastedLines(this);
    if (!lines.isEmpty())
        AddKeywords(lines);
    if (lbKeywords->count() > 0)
        lbKeywords->setCurrentRow(0);
}

void TdModifySEProj::aImportKeywordsExecute()
{
    ProjectKeywordList::ImportLines(this, [this](const QStringList& lines) { AddKeywords(lines); });
}

void TdModifySEProj::aExportKeywordsExecute()
{
    ProjectKeywordList::ExportKeywords(this, *lbKeywords);
}

void TdModifySEProj::aDeleteKeywordsExecute()
{
    if (ProjectRef)
        ProjectKeywordList::DeleteSelected(*lbKeywords, *ProjectRef);
    ActionsUpdate();
}

void TdModifySEProj::aAddCompetitionExecute()
{
    const QString domain = eCompetition->text().toLower().trimmed();
    if (domain.isEmpty())
        return;
    if (domain.size() > MaxCompetitorLength) {
        ShowStopMessageCaption(QStringLiteral("Competition is to long"),
                               QStringLiteral("The domain you entered for competition is to long<br>Just enter the "
                                              "domain eg. ")
                                   + kExampleHost);
        return;
    }
    // A domain the project would not take (no dot) is refused here, with a word.
    if (domain.contains(QLatin1Char('/')) || domain.contains(QLatin1Char('?')) || domain.contains(QLatin1Char('#'))
        || !IsDomain(domain)) {
        ShowStopMessageCaption(QStringLiteral("Invalid domain"),
                               QStringLiteral("Please enter only the domain of the competition, eg ") + kExampleHost);
        return;
    }
    bool listed = false;
    for (int i = 0; i < lbCompetition->count(); ++i)
        listed = listed || lbCompetition->item(i)->text().compare(domain, Qt::CaseInsensitive) == 0;
    if (!listed)
        lbCompetition->addItem(domain);
    eCompetition->clear();
    eCompetition->setFocus();
}

void TdModifySEProj::aDeleteCompetitionExecute()
{
    delete lbCompetition->takeItem(lbCompetition->currentRow());
    ActionsUpdate();
}

QString TdModifySEProj::SaveError(const QString& name, const QString& domain, bool anyPage, int keywordCount,
                                  int engineCount)
{
    if (name.isEmpty())
        return QStringLiteral("No project name given");
    if (domain.isEmpty())
        return QStringLiteral("No project domain given");
    if (anyPage && !IsDomain(domain))
        return QStringLiteral("Project domain is invalid looking");
    if ((!anyPage && !domain.contains(QLatin1Char('.'))) || domain.size() < 5)
        return QStringLiteral("Project domain is invalid looking");
    if (anyPage && (domain.contains(QLatin1Char('?')) || domain.contains(QLatin1Char('#'))))
        return QStringLiteral("Please enter only the domain for your project url, eg ") + kExampleHost
               + QStringLiteral("<br>Please remove any trailing ? or # sign");
    if (keywordCount == 0)
        return QStringLiteral("You need to enter at least one keyword");
    if (engineCount == 0)
        return QStringLiteral("You must select at lest one search engine");
    if (domain.size() > MaxDomainLength)
        return QStringLiteral("Your project domain is to long. Must be domain only");
    if (name.size() > MaxNameLength)
        return QStringLiteral("Your project name is to long");
    return {};
}

void TdModifySEProj::aSaveExecute()
{
    eProjectDomain->setText(RemoveHttp(eProjectDomain->text()));
    eProjectName->setText(eProjectName->text().trimmed());
    eProjectDomain->setText(eProjectDomain->text().trimmed());
    const bool anyPage = rbAnyPage->isChecked();
    QString domain = eProjectDomain->text();
    if (anyPage && CountChar(domain, QLatin1Char('/')) == 1)
        domain = RemoveTrailingChar(QLatin1Char('/'), domain);
    const QString error = SaveError(eProjectName->text(), domain, anyPage, lbKeywords->count(), CountSearchEngines());
    if (!error.isEmpty()) {
        ShowStopMessageCaption(QStringLiteral("Unable to save project"), error);
        return;
    }
    if (ProjectRef) {
        ProjectRef->SetName(eProjectName->text());
        ProjectRef->SetDomain(domain);
        ProjectRef->SetMaxResults(sResults->value());
        ProjectRef->SetGoogleLocation(cbGoogleLocation->currentText());
        ProjectRef->SetUrlStartsWith(anyPage);
    }
    accept();
}

void TdModifySEProj::done(int result)
{
    ProjectRef = nullptr;
    TfBase::done(result);
}
