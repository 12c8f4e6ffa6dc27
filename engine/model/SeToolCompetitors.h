#pragma once

#include <QList>
#include <QString>

// Adding a site found elsewhere (a keyword difficulty result, say) to a
// search-engine project's competitors, straight in the project's file.
namespace SeToolCompetitors {

struct TProjectEntry
{
    int Id = 0;
    QString Name;
};

enum class TAddResult { Added, AlreadyListed };

// The search-engine projects of the catalogue, by name. Raises TDbError when
// the catalogue cannot be read.
QList<TProjectEntry> Projects();

// What is stored for an address: its host in lower case (results are stored
// by host, so a whole address would never match them); the trimmed text in
// lower case when no host can be read from it.
QString SiteHost(const QString& website);

// Adds the site's host as a competitor of the project, in one transaction.
// Raises TDbError when the project file cannot be opened or written.
TAddResult Add(int projectId, const QString& website);

} // namespace SeToolCompetitors
