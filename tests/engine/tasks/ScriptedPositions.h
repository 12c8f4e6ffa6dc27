#pragma once

// A positions boss whose workers post a scripted hit list instead of
// searching, so that what the boss does with hits (rank from the list
// position, previous and best ranks, deleted keywords, store speed) can be
// shown without any engine's page format in the way.

#include "model/UntThreadMessages.h"
#include "tasks/TSearchEngineBoss.h"
#include "tasks/TWorker.h"

#include <functional>
#include <memory>

struct ScriptedSearch
{
    QList<TsearchResult> Hits;
    TSearchOutcome Outcome = soHits;
};

class ScriptedWorker final : public TWorker
{
public:
    ScriptedWorker(TBoss& boss, const TKeywordRank& row, ScriptedSearch search)
        : TWorker(boss), m_row(row), m_search(std::move(search))
    {
    }

protected:
    void Execute() override { DeliverResult(); }
    void DeliverResult() override
    {
        TSEWorkerResult r;
        r.ID = ID;
        r.Source = static_cast<TSearchEngineSource>(SearchEngineFromName(m_row.SearchEngine));
        r.Keyword = m_row.Keyword;
        r.Results.Results = std::move(m_search.Hits);
        r.Results.Outcome = m_search.Outcome;
        Post(std::make_unique<TWorkerPostOf<TSEWorkerResult>>(std::move(r)));
    }

private:
    TKeywordRank m_row;
    ScriptedSearch m_search;
};

class ScriptedBoss final : public TSearchEngineBoss
{
public:
    using TSearchEngineBoss::TSearchEngineBoss;
    ~ScriptedBoss() override { Shutdown(); }

    // What the search of a row finds; set before the run starts.
    inline static std::function<ScriptedSearch(int row, const TKeywordRank&)> Script;

protected:
    std::unique_ptr<TWorker> CreateWorker(int row) override
    {
        const TKeywordRank& unit = Keywords.at(row);
        auto w = std::make_unique<ScriptedWorker>(*this, unit, Script ? Script(row, unit) : ScriptedSearch{});
        w->ID = row;
        return w;
    }
};

inline TsearchResult Hit(int rank, const QString& url)
{
    return TsearchResult{rank, QStringLiteral("t"), url};
}

// Every row finds these hits.
inline void ScriptAll(QList<TsearchResult> hits)
{
    ScriptedBoss::Script = [hits](int, const TKeywordRank&) { return ScriptedSearch{hits, soHits}; };
}
