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
    QString FailureReason;
};

using TSearchScript = std::function<ScriptedSearch(int row, const TKeywordRank&)>;

class ScriptedWorker final : public TWorker
{
public:
    ScriptedWorker(TBoss& boss, int row, const TKeywordRank& unit, TSearchScript script)
        : TWorker(boss)
        , m_index(row)
        , m_row(unit)
        , m_script(std::move(script))
    {
    }

protected:
    // The hit list is made here, on the worker's thread, as a real search
    // parses its page there: the boss only stores.
    void Execute() override
    {
        if (m_script)
            m_search = m_script(m_index, m_row);
        DeliverResult();
    }
    void DeliverResult() override
    {
        TSEWorkerResult r;
        r.ID = ID;
        r.Source = static_cast<TSearchEngineSource>(SearchEngineFromName(m_row.SearchEngine));
        r.Keyword = m_row.Keyword;
        r.Results.Results = std::move(m_search.Hits);
        r.Results.Outcome = m_search.Outcome;
        r.FailureReason = m_search.FailureReason;
        Post(std::make_unique<TWorkerPostOf<TSEWorkerResult>>(std::move(r)));
    }

private:
    int m_index;
    TKeywordRank m_row;
    TSearchScript m_script;
    ScriptedSearch m_search;
};

class ScriptedBoss final : public TSearchEngineBoss
{
public:
    using TSearchEngineBoss::TSearchEngineBoss;
    ~ScriptedBoss() override { Shutdown(); }

    // What the search of a row finds; set before the run starts. It runs on
    // the workers' threads, several at once.
    inline static TSearchScript Script;

protected:
    std::unique_ptr<TWorker> CreateWorker(int row) override
    {
        const TKeywordRank& unit = Inputs().Keywords.at(row);
        auto w = std::make_unique<ScriptedWorker>(*this, row, unit, Script);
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
    ScriptedBoss::Script = [hits](int, const TKeywordRank&) { return ScriptedSearch{hits, soHits, {}}; };
}
