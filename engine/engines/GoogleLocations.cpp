/*
 * Copies the names out of the constexpr location table, so list index and table row agree.
 */
#include "engines/GoogleLocations.h"

QStringList GoogleLocationNames()
{
    QStringList names;
    names.reserve(GoogleLocationCount);
    for (const TGoogleLocation& location : GoogleLocations)
        names.append(QString::fromLatin1(location.Name));
    return names;
}
