#include "storage/TdbSEProject.h"

TdbSEProject::TdbSEProject(int projectId)
    : TdbProject(true, projectId),
      m_domainTable(std::make_unique<TDbTable>(*this, QStringLiteral("url_domains"), QStringLiteral("url_domain"))),
      m_urlTable(std::make_unique<TDbTable>(*this, QStringLiteral("urls"), QStringLiteral("url")))
{
    if (Connection().Connected())
        EnsureDomainIndex();
}

TdbSEProject::~TdbSEProject() = default;

void TdbSEProject::EnsureDomainIndex()
{
    // Indexes added to the template after files were made with it. Looked up
    // first: creating an index, even one that exists, would take the file's
    // write lock on every open.
    static const struct
    {
        const char* Name;
        const char* Table;
        const char* Sql;
    } indexes[] = {
        {"domain_index", "url_domains", "CREATE INDEX IF NOT EXISTS domain_index ON url_domains (url_domain)"},
        {"result_domain_rank_index", "result_index",
         "CREATE INDEX IF NOT EXISTS result_domain_rank_index ON result_index (kw_id, se_id, url_domain_id, rank, url_id)"},
    };
    for (const auto& index : indexes) {
        const int present = GetInteger(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' "
                                                      "AND name=:S0 AND tbl_name=:S1"),
                                       {QLatin1String(index.Name), QLatin1String(index.Table)});
        if (present == 0)
            Execute(QLatin1String(index.Sql));
    }
}
