/*
 * Reads the proxy port from the settings and replaces an unusable value with the default.
 */
#include "net/ProxyPort.h"

namespace ProxyPort {

namespace {
const QString kName = QStringLiteral("ProxyPort");
}

bool IsValid(int port)
{
    return port >= Lowest && port <= Highest;
}

int Read(const QSettings& settings, bool* refused)
{
    // Cleared first, so a missing port does not count as refused.
    if (refused)
        *refused = false;
    if (!settings.contains(kName))
        return Default;
    bool number = false;
    const int port = settings.value(kName).toInt(&number);
    if (number && IsValid(port))
        return port;
    if (refused)
        *refused = true;
    return Default;
}

} // namespace ProxyPort
