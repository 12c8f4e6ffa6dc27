#pragma once

// A clean data folder with the search-engine catalogue open, as the main
// window has it, for the project and query tests.

#include "model/TSearchEngineProject.h"
#include "storage/TDBClass.h"
#include "storage/TdbSEProject.h"
#include "storage/TdbSEProjects.h"
#include "util/UntGlobal.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>

class ProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitDataFolders();
        QDir(DatabasesFolder()).removeRecursively();
        InitDataFolders();
        m_catalog = std::make_unique<TdbSEProjects>();
    }
    void TearDown() override { m_catalog.reset(); }

    TDBClass Catalog() const { return TDBClass(TdbSEProjects::DatabaseName); }

    // A saved project with the given engines and keywords.
    std::unique_ptr<TSearchEngineProject> NewProject(const QString& domain, TSearchEngines engines,
                                                     const QStringList& keywords, bool urlStartsWith = false,
                                                     int maxResults = TSearchEngineProject::DefaultMaxResults)
    {
        auto p = std::make_unique<TSearchEngineProject>(-1);
        p->SetName(QStringLiteral("Test project"));
        p->SetDomain(domain);
        p->SetUrlStartsWith(urlStartsWith);
        p->SetMaxResults(maxResults);
        for (TSearchEngineSource e : engines.toList())
            p->IncludeSearchEngine(e);
        for (const QString& k : keywords)
            p->AddKeyword(k);
        p->Save();
        return p;
    }

    std::unique_ptr<TdbSEProjects> m_catalog;
};
