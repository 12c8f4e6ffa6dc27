/*
 * Supplies the parts of the shared project navigator that are special to search-engine projects.
 * It builds the input of a positions update from the project, the current time and the settings,
 * and it recognises its own scheduled events. Adding or editing runs the project dialog and, once
 * accepted, stores the fields first and the competitors after them.
 */
#include "seproject/TeSEProjectNav.h"

#include "model/TSearchEngineProject.h"
#include "project/TeProjectNav.inl"
#include "seproject/TdModifySEProj.h"
#include "settings/TAppSettings.h"
#include "storage/TdbSEProjects.h"
#include "util/Clock.h"

// The member bodies come from the .inl file. Instantiating them here once lets other sources link
// against the class with only its header.
template class TeProjectNav<TSearchEngineProject, TSearchEngineBoss>;

TeSEProjectNav::TeSEProjectNav(const TAppSettings& settings, TScheduledEvents& scheduler, QWidget* parent)
    : TeProjectNav(Kind{kEventPrefix, TdbSEProjects::DatabaseName, QStringLiteral("(SE) "), "search-engine"}, scheduler,
                   parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TeSEProjectNav"));
}

TeSEProjectNav::~TeSEProjectNav() = default;

// Time and search delay are read at each call, so a changed delay applies from the next run. The
// settings are held by reference and must outlive the navigator.
TSearchEngineBoss::Input TeSEProjectNav::RunInput(TSearchEngineProject& project) const
{
    return TSearchEngineBoss::InputFor(project, Clock::instance().currentDateTime(), m_settings.SearchDelay());
}

// Matches the text anywhere in the name and in this case only, so "SE_project12" is accepted.
bool TeSEProjectNav::OwnsEvent(const QString& eventName) const
{
    return eventName.contains(QLatin1String("SE_p"));
}

bool TeSEProjectNav::EditAndStore(TSearchEngineProject& project)
{
    TdModifySEProj dialog(this);
    if (!Accepted(dialog, project))
        return false;
    StoreDialog(project, dialog);
    return true;
}

void TeSEProjectNav::StoreDialog(TSearchEngineProject& project, const TdModifySEProj& dialog)
{
    project.Save();
    // Google country and matching mode do not mark the project modified;
    // they are stored all the same.
    project.Catalog().Execute(QStringLiteral("UPDATE projects SET googleloc=:S0, url_starts_with=:S1 WHERE id=:S2"),
                              {project.GoogleLocation(), project.UrlStartsWith(), project.Id()});
    const QStringList wanted = dialog.Competitors();
    // Case is ignored, so a stored "Shop.com" survives when the dialog lists "shop.com".
    for (const QString& domain : project.Competition())
        if (!wanted.contains(domain, Qt::CaseInsensitive))
            project.DeleteCompetition(domain);
    for (const QString& domain : wanted)
        project.AddCompetition(domain);
    project.Save();
}
