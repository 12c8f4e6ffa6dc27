#pragma once

#include <QString>

// Every outside address the engine talks to (engine result pages and APIs, the
// keyword-data service, the maker's endpoints...) is named by a ServiceAddress:
// a stable key and the built-in default. Callers never use the default directly
// but ask ServiceAddresses::get(), which lets the settings group "Services"
// (key = the address key) and tests override any of them.
//
// Built-in keys and tokens that outside services require are kept the same
// way, so they can be changed without a new build.
struct ServiceAddress
{
    const char* key;
    const char* defaultValue;
};

namespace ServiceAddresses {

// Override (tests) > settings "Services/<key>" > built-in default.
QString get(const ServiceAddress& address);

// Test seam: point one address elsewhere for the life of the process or until cleared.
void setOverride(const char* key, const QString& value);
void clearOverrides();

} // namespace ServiceAddresses
