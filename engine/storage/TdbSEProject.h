#pragma once

#include "storage/TDbTable.h"
#include "storage/TdbProject.h"

#include <memory>

// A search-engine project file ("se_project" + id + ".adb") with its two keyed
// tables: DomainTable (`url_domains` by `url_domain`, index `domain_index`)
// and UrlTable (`urls` by `url`, index `url_index`). Opening makes sure the
// domain index exists in the file.
class TdbSEProject : public TdbProject
{
public:
    explicit TdbSEProject(int projectId);
    ~TdbSEProject() override;

    TDbTable& DomainTable() { return *m_domainTable; }
    TDbTable& UrlTable() { return *m_urlTable; }

    // Adds `domain_index` on url_domains(url_domain) when the file lacks it.
    void EnsureDomainIndex();

private:
    std::unique_ptr<TDbTable> m_domainTable;
    std::unique_ptr<TDbTable> m_urlTable;
};
