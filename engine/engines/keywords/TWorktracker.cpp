#include "engines/keywords/TWorktracker.h"

#include "engines/keywords/KeywordSourceAddresses.h"

namespace {

// One table row: number, link target, link text. Every part is kept inside
// its own row, so a row whose link text is empty matches on its own (and is
// skipped) instead of swallowing the rows after it.
const QString kRowPattern = QStringLiteral(
    "<tr><td>([0-9]{1,6})</td><td><a href((?:(?!</tr>).)+?)\">((?:(?!</tr>).)*?)</a></td></tr>");

} // namespace

TWorktracker::TWorktracker()
{
    SetUrl(QString());
    SetSuggestUrl(ServiceAddresses::get(KeywordSourceAddresses::WordTrackerHost)
                  + QStringLiteral("/?seed=%%query%%&adult_filter=remove_dubious"));
}

TSuggestionResults TWorktracker::GetSuggestions()
{
    return FetchSuggestions([this](const QString& page, TSuggestionResults& suggestions) {
        suggestions = ParseSuggestions(page, Pattern());
    });
}

TSearchResults TWorktracker::Search(int /*start*/, bool /*clear*/)
{
    BeginOperation();
    return FinishSearch();
}

TSuggestionResults TWorktracker::ParseSuggestions(const QString& page, TDIRegExCustom& pattern)
{
    TSuggestionResults suggestions;
    pattern.SetCompileOptions(TDIRegExCustom::coDefault);
    pattern.SetMatchPatternString(kRowPattern);
    pattern.SetSubjectString(page);
    if (pattern.Match() < 0)
        return suggestions;
    do {
        const QString text = pattern.GetSubString(3);
        if (!text.isEmpty())
            suggestions.append(TSuggestionResult{text});
    } while (pattern.MatchNext() >= 0);
    return suggestions;
}
