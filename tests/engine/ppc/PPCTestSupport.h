#pragma once

// What the pay-per-click tests share: a clean data folder with the PPC
// catalogue open, a fake clock, saved projects, and a way to lay down the
// rows an ad check writes without running one.

#include "FakeClock.h"

#include "model/UntSearchEngineResults.h"
#include "model/ppc/TPPCProject.h"
#include "storage/TDBClass.h"
#include "storage/TdbPPCProject.h"
#include "storage/TdbPPCProjects.h"
#include "util/UntGlobal.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>
#include <type_traits>

// One field of every record, in the list's order.
template <typename Records, typename Field>
auto Column(const Records& records, Field field)
{
    QList<std::decay_t<decltype(records.first().*field)>> values;
    for (const auto& r : records)
        values << r.*field;
    return values;
}

class PPCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitDataFolders();
        QDir(DatabasesFolder()).removeRecursively();
        InitDataFolders();
        m_catalog = std::make_unique<TdbPPCProjects>();
    }
    void TearDown() override { m_catalog.reset(); }

    static TDBClass Catalog() { return TDBClass(TdbPPCProjects::DatabaseName); }

    // A saved project with these keywords, loaded again as the navigator has it.
    std::unique_ptr<TPPCProject> NewProject(const QStringList& keywords, const QString& name = "Ads")
    {
        TPPCProject p(-1);
        p.SetName(name);
        for (const QString& k : keywords)
            p.AddKeyword(k);
        p.Save();
        return std::make_unique<TPPCProject>(p.Id());
    }

    // A check at the fake clock's time, an hour after the previous one.
    int NewCheck(TPPCProject& p)
    {
        clock.setNow(clock.currentDateTime().addSecs(3600));
        return p.AddCheckDate(clock.currentDateTime());
    }

    static int KeywordId(TPPCProject& p, const QString& keyword)
    {
        return p.ProjectDatabase()->GetInteger("SELECT id FROM keywords WHERE keyword=:S0", {keyword});
    }

    static int DomainId(TPPCProject& p, const QString& domain)
    {
        return p.ProjectDatabase()->GetOrInsertId("url_domains", "url_domain", domain);
    }

    // One ad row as an ad check stores it: the domain's ad at `position` on
    // the keyword's page at that check.
    static void StoreAd(TPPCProject& p, int kwId, const QString& domain, int dateId, int position, int adId = 1)
    {
        p.ProjectDatabase()->Execute(
            "INSERT into result_index (kw_id,ad_id,url_domain_id,url_id,rank,rankweight,date_id) "
            "VALUES (:S0,:S1,:S2,0,:S3,:S4,:S5)",
            {kwId, adId, DomainId(p, domain), position, RankWeight(position), dateId});
    }

    // The keyword's page at that check showed these advertisers, in this order.
    static void StorePage(TPPCProject& p, int kwId, int dateId, const QStringList& domains)
    {
        for (int i = 0; i < domains.size(); ++i)
            StoreAd(p, kwId, domains[i], dateId, i + 1);
    }

    static int Count(TPPCProject& p, const QString& sql, const TDbParams& params = {})
    {
        return p.ProjectDatabase()->GetInteger(sql, params);
    }

    FakeClock clock;
    std::unique_ptr<TdbPPCProjects> m_catalog;
};
