/*
 * Reads search hits and suggestions out of result pages with regular expressions. Search fetches
 * page after page and lets ParseResults add the hits, until enough are held, the last page is
 * reached, a page is not accepted or the pause is cut short. GetSuggestions collects the matching
 * blocks of a page and strips their tags.
 */
#include "engines/Ask.h"

#include "engines/EngineAddresses.h"
#include "regex/UntRegExp.h"

namespace {

const QString kResultPatterns[] = {
    QStringLiteral("<a id=\"r[0-9]{1,2}?_t\" href=\"(.+?)\"(.+?)>(.+?)</a>"),
    QStringLiteral("<a id=\"r[0-9]{1,2}?_t\" class=\"L[0-9]\" href=\"(.+?)\"(.+?)>(.+?)</a>"),
};
const QString kSuggestionPattern = QStringLiteral("<div class=\"zm\"\\s*>.+?</a></div>");
const QString kTagPattern = QStringLiteral("<[^>]*>");
constexpr int kLastPage = 20;
constexpr qint64 kPagePauseMs = 100;

} // namespace

TAsk::TAsk()
{
    const QString host = ServiceAddresses::get(EngineAddresses::AskHost);
    SetUrl(host + QStringLiteral("/web?q=%%query%%&page=%%start%%"));
    SetSuggestUrl(host + QStringLiteral("/web?q=%%query%%"));
}

TSearchResults TAsk::Search(int start, bool clear)
{
    BeginOperation();
    ClearResults(clear);
    for (;;) {
        // A missing page would shift the ranks of every later hit, so a
        // failure ends the paging with the hits read so far.
        const TWebReply reply = FetchPage(ExpandSearchUrl(start + 1));
        if (!AcceptPage(reply))
            break;
        ParseResults(reply.Body());
        // `start` counts from 0 and the address from 1, so the last round has start = 19 and
        // fetches page 20.
        const bool more = Results().Results.size() < MaxResults() && start + 1 < kLastPage;
        if (!more || !Pause(kPagePauseMs))
            break;
        ++start;
    }
    return FinishSearch();
}

int TAsk::ParseResults(const QString& page)
{
    for (const QString& pattern : kResultPatterns) {
        // The second pattern is tried only when the first added nothing, so the hits of one page
        // come from one form of the markup.
        if (const int added = AddPatternResults(page, pattern, 3, 1))
            return added;
    }
    return 0;
}

TSuggestionResults TAsk::GetSuggestions()
{
    return FetchSuggestions([this](const QString& page, TSuggestionResults& suggestions) {
        QStringList items;
        RegExAllMatches(kSuggestionPattern, page, 0, items);
        if (items.isEmpty())
            return;
        TDIRegExCustom& tags = Pattern();
        tags.SetMatchPatternString(kTagPattern);
        for (const QString& item : std::as_const(items)) {
            tags.SetSubjectString(item);
            const QString text = tags.Replace(QString());
            // A block that held nothing but tags is empty by now and gives no suggestion.
            if (!text.isEmpty())
                suggestions.append(TSuggestionResult{text});
        }
    });
}
