/*
 * Turns a stored project into the input of an ad check and writes accepted edits back to the
 * catalogue. Building the input also changes the project, because each check needs its own date
 * entry before the previous one can be looked up. Failures of a scheduled run are only logged
 * here.
 */
#include "ppc/TePPCProjectNav.h"

#include "model/ppc/TPPCProject.h"
#include "ppc/TdModifyPPCProj.h"
#include "project/TeProjectNav.inl"
#include "settings/TAppSettings.h"
#include "storage/TdbPPCProjects.h"
#include "util/Clock.h"

template class TeProjectNav<TPPCProject, TPPCFetchBoss>;

TePPCProjectNav::TePPCProjectNav(const TAppSettings& settings, TScheduledEvents& scheduler, QWidget* parent)
    : TeProjectNav(Kind{kEventPrefix, TdbPPCProjects::DatabaseName, QStringLiteral("(PPC) "), "PPC"}, scheduler, parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TePPCProjectNav"));
}

TePPCProjectNav::~TePPCProjectNav() = default;

TPPCFetchBoss::Input TePPCProjectNav::RunInput(TPPCProject& project) const
{
    TPPCFetchBoss::Input input;
    input.CheckDate = Clock::instance().currentDateTime();
    // The date is added first because the previous check is looked up from its new id; a second
    // call would add another check date.
    input.CheckID = project.AddCheckDate(input.CheckDate);
    input.PrevCheck = project.GetPreviousCheckId(input.CheckID);
    input.GoogleLocation = project.GoogleLocation();
    input.Keywords = project.Keywords();
    input.SearchDelay = m_settings.SearchDelay();
    return input;
}

bool TePPCProjectNav::OwnsEvent(const QString& eventName) const
{
    // Any name without this piece is taken, so "PPC_project7" is owned and so is an empty name.
    return !eventName.contains(QLatin1String("SE_p"));
}

bool TePPCProjectNav::EditAndStore(TPPCProject& project)
{
    TdModifyPPCProj dialog(this);
    // A dialog that is not accepted ends here, before anything is written.
    if (!Accepted(dialog, project))
        return false;
    project.Save();
    // The Google country alone does not mark the project modified; it is
    // stored all the same.
    project.Catalog().Execute(QStringLiteral("UPDATE projects SET googleloc=:S0 WHERE id=:S1"),
                              {project.GoogleLocation(), project.Id()});
    return true;
}

void TePPCProjectNav::WatchScheduledRun(TPPCFetchBoss& run, int id)
{
    // The id is captured by value, and `this` as context ends the connection together with the
    // navigator.
    connect(&run, &TPPCFetchBoss::adCheckFailed, this, [id](const TPPCFailure& failure) {
        qWarning("PPC project %d: the ad page of \"%s\" failed: %s", id, qUtf8Printable(failure.Keyword),
                 qUtf8Printable(failure.Reason));
    });
}
