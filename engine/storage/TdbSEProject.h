#pragma once

#include "storage/TDbTable.h"
#include "storage/TdbProject.h"

#include <memory>

// A search-engine project file ("se_project" + id + ".adb") with its two keyed
// tables: DomainTable (`url_domains` by `url_domain`, index `domain_index`)
// and UrlTable (`urls` by `url`, index `url_index`). Opening makes sure the
// indexes added since older files were made exist in the file.
class TdbSEProject : public TdbProject
{
public:
    explicit TdbSEProject(int projectId);
    ~TdbSEProject() override;

    TDbTable& DomainTable() { return *m_domainTable; }
    TDbTable& UrlTable() { return *m_urlTable; }

    // Adds `domain_index` on url_domains(url_domain) and the result table's
    // domain index when the file lacks them.
    void EnsureDomainIndex();

private:
    std::unique_ptr<TDbTable> m_domainTable;
    std::unique_ptr<TDbTable> m_urlTable;
};
