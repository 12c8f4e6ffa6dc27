#pragma once

#include "engines/SearchEngine.h"

// Base of the adapters that the tasks treat as interface-based engines: the
// positions and backlink workers send their requests without the configured
// pause when the adapter is one of these. It adds nothing else.
class TSearchEngineApi : public TSearchEngine
{
public:
    using TSearchEngine::TSearchEngine;
};

// True when the adapter is interface-based (no pause before its requests).
inline bool IsSearchEngineApi(const TSearchEngine* engine)
{
    return dynamic_cast<const TSearchEngineApi*>(engine) != nullptr;
}
