/*
 * Maps a stored engine id to a newly created adapter that the caller owns, handing the location
 * name on to Google alone.
 */
#include "engines/SearchEngineFactory.h"

#include "engines/Altavista.h"
#include "engines/Ask.h"
#include "engines/Google.h"
#include "engines/MsnLive.h"
#include "engines/Yahoo.h"

std::unique_ptr<TSearchEngine> CreateSearchEngine(int engineId, const QString& googleLocation)
{
    // The id is checked before it is cast to the enum, so a stray number does not reach the
    // switch.
    if (!IsSearchEngineId(engineId))
        return nullptr;
    switch (static_cast<TSearchEngineSource>(engineId)) {
    case seAltavista:
        return std::make_unique<TAltavista>();
    case seAsk:
        return std::make_unique<TAsk>();
    case seGoogle:
        return std::make_unique<TGoogle>(googleLocation);
    case seMsnLive:
        return std::make_unique<TMsnLive>();
    case seYahoo:
        return std::make_unique<TYahoo>();
    }
    return nullptr;
}
