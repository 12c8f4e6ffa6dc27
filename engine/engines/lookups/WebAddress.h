#pragma once

#include <QString>

// True when the address names its scheme and that scheme is http or https
// (any case). Addresses found on outside pages (sitemaps, backlinks, search
// hits) are fetched only when this holds: nothing else is ever asked for.
bool IsWebAddress(const QString& address);
