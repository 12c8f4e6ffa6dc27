/*
 * Detects the phrase in a list by comparing texts with their highlighted forms.
 */
#include "analysis/TPageInfo.h"

bool TReportLists::AnyContainsPhrase() const
{
    for (qsizetype i = 0; i < Text.size() && i < Highlighted.size(); ++i) {
        if (Highlighted.at(i) != Text.at(i))
            return true;
    }
    return false;
}
