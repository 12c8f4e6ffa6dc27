/*
 * Lists the catalogue's projects and records a site's host as a competitor of one of them. Add
 * works in the project's own file: the host is first resolved to a url_domains id through
 * TProjectUrl, and that id is then linked in project_competition unless it is listed already.
 */
#include "model/SeToolCompetitors.h"

#include "model/TProjectUrl.h"
#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbSEProject.h"
#include "storage/TdbSEProjects.h"
#include "util/UrlHelpers.h"

namespace SeToolCompetitors {

QList<TProjectEntry> Projects()
{
    TDBClass catalog(TdbSEProjects::DatabaseName);
    const TDbResults rows = catalog.GetRows(QStringLiteral("SELECT id,name FROM projects ORDER BY name ASC"));
    QList<TProjectEntry> list;
    list.reserve(rows.Rows.size());
    for (const TDbResult& row : rows.Rows)
        list.append({FieldByNameDef(row, QStringLiteral("id"), 0).toInt(),
                     FieldByNameDef(row, QStringLiteral("name"), QString()).toString()});
    return list;
}

QString SiteHost(const QString& website)
{
    const QString text = website.trimmed();
    const QString host = GetUrlPart(text, upHost);
    // A failed match can come back as a marker text rather than an empty one; without this test
    // the marker itself would be stored as the host.
    if (host.isEmpty() || host == QLatin1String(kRegMatchFailed))
        return text.toLower();
    return host.toLower();
}

TAddResult Add(int projectId, const QString& website)
{
    TdbSEProject file(projectId);
    TDbTransaction transaction(file);
    TProjectUrl domain(file.Database());
    domain.SetUrl(SiteHost(website));
    // Stops before a competitor row could point at a domain that has no id.
    if (domain.Id() <= 0)
        throw TDbError(QStringLiteral("The site could not be stored in the project's domains"));
    const int existing = file.GetInteger(QStringLiteral("SELECT id FROM project_competition WHERE domain_id=:S0"),
                                         {domain.Id()});
    // MissingInt means no row was found. Any other value is an existing link, and returning here
    // leaves the transaction uncommitted.
    if (existing != TDBClass::MissingInt)
        return TAddResult::AlreadyListed;
    file.ExecuteScript({{QStringLiteral("INSERT into project_competition (domain_id) VALUES (:S0)"), {domain.Id()}}});
    transaction.Commit();
    return TAddResult::Added;
}

} // namespace SeToolCompetitors
