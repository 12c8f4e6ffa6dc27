#pragma once

#include <QString>

// Dotted version numbers ("3.3.12.2262") compared component by component as
// whole numbers; a missing component counts as 0 ("3.4" equals "3.4.0.0").
// A text that is not such a number (letters, empty components) reads as 0.
namespace VersionNumber {

// <0, 0, >0 as a is older than, equal to or newer than b.
int Compare(const QString& a, const QString& b);

inline bool IsNewer(const QString& candidate, const QString& current)
{
    return Compare(candidate, current) > 0;
}

} // namespace VersionNumber
