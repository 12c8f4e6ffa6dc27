#pragma once

#include "util/ServiceAddresses.h"

// The free keyword-list page that lists keywords containing a seed keyword
// (scheme and host; the adapter appends its query).
namespace KeywordSourceAddresses {

inline constexpr ServiceAddress WordTrackerHost{"wordtracker/host", "http://freekeywords.wordtracker.com"};

} // namespace KeywordSourceAddresses
