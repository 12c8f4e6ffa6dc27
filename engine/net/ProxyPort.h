#pragma once

#include <QSettings>

// The proxy port as the settings hold it ("ProxyPort"). Every reader of the
// settings file takes it through here, so that a value the settings page
// could never have stored (a hand edit, a damaged file) is refused alike
// everywhere rather than handed to the HTTP client.
namespace ProxyPort {

inline constexpr int Lowest = 1;
inline constexpr int Highest = 65535;
// The port when none is stored, and in place of a refused one.
inline constexpr int Default = 3128;

bool IsValid(int port);

// The stored port; Default when none is stored. A stored value that is not
// a whole number from Lowest to Highest is refused: Default is given and
// `refused` (when given) is set.
int Read(const QSettings& settings, bool* refused = nullptr);

} // namespace ProxyPort
