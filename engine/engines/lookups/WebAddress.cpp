/*
 * Compares only the opening of the trimmed text; what follows the scheme is not examined.
 */
#include "engines/lookups/WebAddress.h"

bool IsWebAddress(const QString& address)
{
    const QString text = address.trimmed();
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
