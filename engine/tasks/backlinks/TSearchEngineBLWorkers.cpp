#include "tasks/backlinks/TSearchEngineBLWorkers.h"

#include "engines/Altavista.h"
#include "engines/Google.h"
#include "engines/SearchEngineApi.h"
#include "engines/Yahoo.h"
#include "model/UntThreadMessages.h"
#include "util/Clock.h"

TSearchEngineBLWorkers::TSearchEngineBLWorkers(TBoss& boss)
    : TWorker(boss)
{
}

std::unique_ptr<TSearchEngine> TSearchEngineBLWorkers::CreateBackLinkEngine(TSearchEngineSource source)
{
    switch (source) {
    case seAltavista:
        return std::make_unique<TAltavista>();
    case seGoogle:
        return std::make_unique<TGoogle>();
    case seYahoo:
        return std::make_unique<TYahoo>();
    case seAsk:
    case seMsnLive:
        break;
    }
    return nullptr;
}

void TSearchEngineBLWorkers::Execute()
{
    std::unique_ptr<TSearchEngine> engine = CreateBackLinkEngine(Source);
    if (!engine)
        return;
    if (IsSearchEngineApi(engine.get()))
        SearchDelay = 0;
    if (SearchDelay > 0) {
        const int wait = Clock::instance().randomInt(0, SearchDelay * 1000 - 1);
        if (!Clock::instance().sleepMs(wait, StopFlag()))
            return;
    }
    engine->SetStopFlag(StopFlag());
    engine->SetWebsite(Website);
    m_results = engine->GetBackLinks();
    engine.reset();

    if (!BossDestroyed() && !Terminated())
        DeliverResult();
}

void TSearchEngineBLWorkers::DeliverResult()
{
    TSEWorkerResult record;
    record.ID = 0;
    record.Source = Source;
    record.Keyword = Website;
    record.Results = m_results;
    Post(std::make_unique<TWorkerPostOf<TSEWorkerResult>>(std::move(record)));
}
