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
    // Looked up first: creating an index, even one that exists, would take
    // the file's write lock on every open.
    const int present = GetInteger(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' "
                                                  "AND name='domain_index' AND tbl_name='url_domains'"));
    if (present == 0)
        Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS domain_index ON url_domains (url_domain)"));
}
