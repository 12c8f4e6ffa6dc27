#pragma once

// Points every search engine's address at one local server, so that no
// test or benchmark of a task ever reaches an outside service.

#include "engines/EngineAddresses.h"
#include "util/ServiceAddresses.h"

#include <QString>

inline void PointEnginesAt(const QString& baseUrl)
{
    for (const ServiceAddress& a :
         {EngineAddresses::GoogleHost, EngineAddresses::BingHost, EngineAddresses::AskHost,
          EngineAddresses::AltavistaHost, EngineAddresses::YahooSearchHost, EngineAddresses::YahooSiteExplorerHost,
          EngineAddresses::YahooInlinkApiHost, EngineAddresses::YahooWebSearchApiHost})
        ServiceAddresses::setOverride(a.key, baseUrl);
}
