/*
 * Builds the pages for editing a search engine project and moves values between the widgets and
 * the project. SetProject fills the widgets, and InputError then checks them before ApplyInput
 * writes the domain, result limit and page setting back. The engine boxes differ: each click
 * changes the project at once, so ApplyInput does not handle them. DomainToSave serves both the
 * check and the write, so the text that is checked is the text that is stored.
 */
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
    : TdProjectDialog(QStringLiteral("TdModifySEProj"), parent)
{
    FormCreate();
}

TSearchEngineProject* TdModifySEProj::Project() const
{
    // The cast has no runtime check; it relies on SetProject, which takes only this project type,
    // being the way a project gets in.
    return static_cast<TSearchEngineProject*>(EditedProject());
}

// Runs once from the constructor. Widgets such as lbName, eProjectName and pKeywords are not
// created here but placed into these pages, so they must exist already.
void TdModifySEProj::FormCreate()
{
    setWindowTitle(QStringLiteral("Modify Search Engine Project"));

    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aAddCompetition = action(QStringLiteral("Add Competition"), "aAddCompetition");
    aDeleteCompetition = action(QStringLiteral("Delete Selected"), "aDeleteCompetition");

    // General
    auto* general = new QWidget(pcPages);
    {
        auto* v = new QVBoxLayout(general);
        auto* group = new QGroupBox(QStringLiteral(" Project URL Setting "), general);
        rdgrpProjectUrlSetting = group;
        auto* g = new QVBoxLayout(group);
        rbAnyPage = new QRadioButton(QStringLiteral("Find any page on this domain (%1)").arg(kExampleHost), group);
        rbSpecificPage = new QRadioButton(QStringLiteral("Find specific page (http://%1)").arg(kExamplePage), group);
        urlSetting = new QButtonGroup(group);
        // The group makes the two buttons exclusive and gives one signal for both.
        urlSetting->addButton(rbAnyPage, 0);
        urlSetting->addButton(rbSpecificPage, 1);
        rbAnyPage->setChecked(true);
        g->addWidget(rbAnyPage);
        g->addWidget(rbSpecificPage);
        Label2 = new QLabel(QStringLiteral("Project Domain:"), general);
        eProjectDomain = new QLineEdit(general);
        eProjectDomain->setObjectName(QStringLiteral("eProjectDomain"));
        eProjectDomain->setMaxLength(MaxDomainLength);
        // The filter lets eventFilter see the field lose focus, which is when its text is tidied.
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
        // Each entry holds the address of a member pointer, so the loop can create the box and
        // store it in the member.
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
        // The engine's value is kept in the box's "tag" property, where SetProject and
        // cbGoogleClick read it back. A new engine needs an entry here and a place in the box
        // lists of SetProject and CountSearchEngines.
        for (const Box& b : boxes) {
            *b.box = new QCheckBox(QString::fromLatin1(b.caption), engines);
            (*b.box)->setProperty("tag", int(b.engine));
            QCheckBox* box = *b.box;
            // The clicked signal comes from the user only, not from setChecked, so filling the
            // boxes in SetProject does not write to the project.
            connect(box, &QCheckBox::clicked, this, [this, box] { cbGoogleClick(box); });
            g->addWidget(box, row++, 0);
        }
        lbMaxResults = new QLabel(QStringLiteral("Max results per search engine"), engines);
        sResults = new QSpinBox(engines);
        sResults->setRange(10, 1000);
        sResults->setValue(50);
        g->addWidget(lbMaxResults, 0, 1);
        g->addWidget(sResults, 1, 1);
        g->addWidget(lbGoogleCountry, 2, 1);
        g->addWidget(cbGoogleLocation, 3, 1);
        // After the loop row is 5, the first row below the boxes; stretching it keeps them
        // together at the top.
        g->setRowStretch(row, 1);
        g->setColumnStretch(1, 1);
    }
    pcPages->addTab(engines, QStringLiteral("  Search Engines  "));

    pcPages->addTab(pKeywords, QStringLiteral("  Keywords  "));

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

    connect(aAddCompetition, &QAction::triggered, this, &TdModifySEProj::aAddCompetitionExecute);
    connect(aDeleteCompetition, &QAction::triggered, this, &TdModifySEProj::aDeleteCompetitionExecute);
    // The two competition actions depend on the selection and on the typed text, so a change in
    // either refreshes them.
    connect(lbCompetition, &QListWidget::itemSelectionChanged, this, &TdModifySEProj::ActionsUpdate);
    connect(eCompetition, &QLineEdit::textChanged, this, &TdModifySEProj::ActionsUpdate);
    QV_NAME_WIDGETS(pcPages, rbAnyPage, rbSpecificPage, cbGoogle, cbMsnLive, cbYahoo, cbAltavista, cbASk, sResults,
                    cbGoogleLocation);

    pcPages->setCurrentIndex(0);
    // Comes last because ActionsUpdate reads lbCompetition and eCompetition, which must have been
    // created.
    ActionsUpdate();
    // The layout keeps the window at least as large as its content needs.
    resize(520, 420);
}

void TdModifySEProj::ActionsUpdate()
{
    TdProjectDialog::ActionsUpdate();
    aDeleteCompetition->setEnabled(!lbCompetition->selectedItems().isEmpty());
    aAddCompetition->setEnabled(!eCompetition->text().isEmpty());
}

void TdModifySEProj::SetProject(TSearchEngineProject* project)
{
    // Called for a null project too; only the filling of this dialog's own fields is skipped then.
    ShowProject(project, QStringLiteral("Search Engine"));
    if (!project)
        return;
    eProjectDomain->setText(project->Domain());
    lbCompetition->clear();
    lbCompetition->addItems(project->Competition());
    // A box is ticked when the project's engines contain the value in its tag, so ticks from a
    // project shown before are cleared as well.
    for (QCheckBox* box : {cbGoogle, cbMsnLive, cbYahoo, cbAltavista, cbASk})
        box->setChecked(
            project->SearchEngines().contains(static_cast<TSearchEngineSource>(box->property("tag").toInt())));
    // The spin box holds its value to 10 to 1000, so a stored limit of 5 shows as 10 and is saved
    // as 10.
    sResults->setValue(project->MaxResults());
    (project->UrlStartsWith() || project->Id() == -1 ? rbAnyPage : rbSpecificPage)->setChecked(true);
    // Checking a button from code does not send idClicked, so the label and placeholder are
    // brought into line by hand.
    rdgrpProjectUrlSettingClick();
    if (project->Id() == -1)
        eProjectDomain->setPlaceholderText(kExampleHost);
    ActionsUpdate();
}

void TdModifySEProj::rdgrpProjectUrlSettingClick()
{
    const bool page = rbSpecificPage->isChecked();
    Label2->setText(page ? QStringLiteral("Project Page:") : QStringLiteral("Project Domain:"));
    // Only a new project gets an example in the empty field, and it follows the chosen setting.
    if (IsNewProject())
        eProjectDomain->setPlaceholderText(page ? kExamplePage : kExampleHost);
}

void TdModifySEProj::eProjectDomainExit()
{
    eProjectDomain->setText(RemoveHttp(eProjectDomain->text()));
}

bool TdModifySEProj::eventFilter(QObject* watched, QEvent* event)
{
    // Both events are only observed here: they still go on to the base filter, so the fields
    // behave as usual.
    if (watched == eProjectDomain && event->type() == QEvent::FocusOut)
        eProjectDomainExit();
    if (watched == eCompetition && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key is ignored while the add action is disabled, as it is for an empty field.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && aAddCompetition->isEnabled())
            aAddCompetitionExecute();
    }
    return TfBase::eventFilter(watched, event);
}

void TdModifySEProj::cbGoogleClick(QCheckBox* box)
{
    TSearchEngineProject* project = Project();
    if (!project)
        return;
    const auto engine = static_cast<TSearchEngineSource>(box->property("tag").toInt());
    if (box->isChecked())
        project->IncludeSearchEngine(engine);
    else
        project->ExcludeSearchEngine(engine);
}

// Counts the ticks on screen rather than the project's engines, so it also works without a
// project.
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

void TdModifySEProj::aAddCompetitionExecute()
{
    // Lower case and trimming come first, so the length check, the domain check and the stored
    // entry all use the same text. Text of blanks alone enables the action but ends here without a
    // message.
    const QString domain = eCompetition->text().toLower().trimmed();
    if (domain.isEmpty())
        return;
    if (domain.size() > MaxCompetitorLength) {
        ShowStopMessageCaption(QStringLiteral("Competition is to long"),
                               QStringLiteral("The domain you entered for competition is to long<br>Just enter the "
                                              "domain eg. ")
                                   + kExampleHost);
        // The typed text stays in the field after a refusal, so the user can correct it.
        return;
    }
    // A domain the project would not take (no dot) is refused here, with a word.
    if (domain.contains(QLatin1Char('/')) || domain.contains(QLatin1Char('?')) || domain.contains(QLatin1Char('#'))
        || !IsDomain(domain)) {
        ShowStopMessageCaption(QStringLiteral("Invalid domain"),
                               QStringLiteral("Please enter only the domain of the competition, eg ") + kExampleHost);
        return;
    }
    // Entries loaded from the project may have capitals, so the comparison ignores case:
    // "Site.com" in the list blocks "site.com".
    bool listed = false;
    for (int i = 0; i < lbCompetition->count(); ++i)
        listed = listed || lbCompetition->item(i)->text().compare(domain, Qt::CaseInsensitive) == 0;
    if (!listed)
        lbCompetition->addItem(domain);
    // The field is cleared for a duplicate too, ready for the next domain. Clearing it also
    // disables the add action through textChanged.
    eCompetition->clear();
    eCompetition->setFocus();
}

void TdModifySEProj::aDeleteCompetitionExecute()
{
    // takeItem removes the row and hands over ownership, so the item must be deleted here. Without
    // a current row it returns null, and deleting that does nothing.
    delete lbCompetition->takeItem(lbCompetition->currentRow());
    ActionsUpdate();
}

// The first broken rule decides the message, so the order of the tests is the order in which a
// user is told of several mistakes. The domain is expected as DomainToSave gives it; a raw field
// text could fail on its prefix or trailing slash.
QString TdModifySEProj::SaveError(const QString& name, const QString& domain, bool anyPage, int keywordCount,
                                  int engineCount)
{
    if (name.isEmpty())
        return NameError(name);
    if (domain.isEmpty())
        return QStringLiteral("No project domain given");
    if (anyPage && !IsDomain(domain))
        return QStringLiteral("Project domain is invalid looking");
    // A page address need not be a bare domain, so only a dot is asked of it. The minimum length
    // holds for both settings: "a.co" has 4 characters and is refused, "ab.co" has 5 and passes
    // this test.
    if ((!anyPage && !domain.contains(QLatin1Char('.'))) || domain.size() < 5)
        return QStringLiteral("Project domain is invalid looking");
    if (anyPage && (domain.contains(QLatin1Char('?')) || domain.contains(QLatin1Char('#'))))
        return QStringLiteral("Please enter only the domain for your project url, eg ") + kExampleHost
               + QStringLiteral("<br>Please remove any trailing ? or # sign");
    if (keywordCount == 0)
        return KeywordsError(keywordCount);
    if (engineCount == 0)
        return QStringLiteral("You must select at lest one search engine");
    if (domain.size() > MaxDomainLength)
        return QStringLiteral("Your project domain is to long. Must be domain only");
    return NameLengthError(name);
}

QString TdModifySEProj::DomainToSave() const
{
    QString domain = RemoveHttp(eProjectDomain->text()).trimmed();
    // With the any-page setting a lone trailing slash is dropped: "site.com/" becomes "site.com".
    // Text with more slashes, such as "site.com/a/", is left for SaveError to judge, and a
    // specific page keeps its slash because it belongs to the address.
    if (rbAnyPage->isChecked() && CountChar(domain, QLatin1Char('/')) == 1)
        domain = RemoveTrailingChar(QLatin1Char('/'), domain);
    return domain;
}

QString TdModifySEProj::InputError()
{
    // The field shows what is saved, the kept "/" of a page included.
    eProjectDomain->setText(RemoveHttp(eProjectDomain->text()).trimmed());
    // The check gets DomainToSave rather than the field's text, so "site.com/" is accepted for any
    // page although the field still shows the slash.
    return SaveError(eProjectName->text(), DomainToSave(), rbAnyPage->isChecked(), lbKeywords->count(),
                     CountSearchEngines());
}

// Expects input that InputError has accepted, since nothing is checked again here. The project
// must be a TSearchEngineProject, as the cast does not test it.
void TdModifySEProj::ApplyInput(TBaseProject& project)
{
    auto& se = static_cast<TSearchEngineProject&>(project);
    se.SetDomain(DomainToSave());
    se.SetMaxResults(sResults->value());
    se.SetUrlStartsWith(rbAnyPage->isChecked());
}
