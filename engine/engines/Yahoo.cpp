/*
 * Reads Yahoo's search pages, link explorer, XML services and directory into hits, suggestions and
 * counts. The address template decides what is fetched: the constructor sets the search page,
 * while GetBackLinks and the count methods put their own in its place before they run
 * ExplorerSearch or ApiSearch. The keyword has to be set before WebSearchApiUrl is called, because
 * that address takes its host from it. The parsers share the base's one pattern object, so each
 * loads its own options and pattern before matching.
 */
#include "engines/Yahoo.h"

#include "engines/EngineAddresses.h"
#include "regex/UntRegExp.h"
#include "util/Encoding.h"
#include "util/TextHelpers.h"
#include "util/UrlHelpers.h"

namespace {

// The class alternatives form group 1, so the title is group 2 and the address group 3.
const QString kResultPattern = QStringLiteral(
    "<div class=(\"res\"|\"sm-hd\")>.*?<a.*?href=.*?>(.*?)</a>.*?<span class=url>(.*?)</span>");
const QString kExplorerPattern = QStringLiteral(
    "<td class=\"info\">.*?<a href=.*?>(.*?)</a>.*?<span class=\"url\">(.*?)</span>");
// "Inlinks (1,234)" yields "1,234", which ReadCount turns into 1234.
const QString kInlinksPattern = QStringLiteral("Inlinks.*?\\((.*?)\\)");
const QString kSuggestionPattern = QStringLiteral("\\[\"(.+?)\",\"[0-9]{1,8}\"\\]");
const QString kApiResultPattern = QStringLiteral("<Result>[^<]*<Title>([^<]+)</Title>.*?<Url>([^<]+)</Url>");
const QString kDirectoryPattern = QStringLiteral(
    "<div class=yschdircat><em>Category: <a href=\"([^\"]+)\">(.*?)<\\/a><\\/em><\\/div>.*?<em class=yschurl>(.*?)</em>");
const QString kNoDirectoryResults = QStringLiteral("No Directory Search results were found.");

constexpr int kPageStep = 10;
constexpr int kFetchAttempts = 5;
constexpr qint64 kPagePauseMs = 100;

QString Host(const ServiceAddress& address)
{
    return ServiceAddresses::get(address);
}

// The text is taken by value, so the caller's string stays intact. Tags are matched exactly, and
// "<B>" would stay in.
QString RemoveTags(QString text, std::initializer_list<const char*> tags)
{
    for (const char* tag : tags)
        text.remove(QLatin1String(tag), Qt::CaseSensitive);
    return text;
}

} // namespace

TYahoo::TYahoo()
{
    SetUrl(Host(EngineAddresses::YahooSearchHost)
           + QStringLiteral("/search;_ylt=A0oGdSlIvi5Nu2AA9JVXNyoA?p=%%keyword%%&rd=r1&meta=vc%3Dph&fr=yfp-t-892"
                            "&fr2=sb-top&fp_ip=ph&pstart=1&b=%%start%%"));
    SetSuggestUrl(Host(EngineAddresses::YahooSearchHost) + QStringLiteral("/search?p=%%query%%"));
}

QString TYahoo::AppId() const
{
    return ServiceAddresses::get(EngineAddresses::YahooAppId);
}

TSearchResults TYahoo::Search(int start, bool clear)
{
    BeginOperation();
    ClearResults(clear);
    for (bool firstPage = true;; firstPage = false) {
        const TWebReply reply = FetchPageWithRetries(ExpandSearchUrl(start), kFetchAttempts);
        const bool usable = AcceptPage(reply);
        const QString& page = reply.Body();
        const int added = usable ? ParseResults(page) : 0;
        // A later page that failed keeps the total already read.
        if (usable || firstPage)
            Results().TotalResults = ParseTotal(usable ? page : QString(), 1);
        if (!usable)
            break;
        // Pages are counted by position, not by hits parsed: with a total of 12, start 1 gives 11
        // and a second page is read, then 21 ends the loop. A page without a count has the default
        // total of 1, so paging stops there. MaxResults is tested only between pages, so the last
        // page can take the list past it.
        const bool more = start + kPageStep < Results().TotalResults && Results().Results.size() < MaxResults()
                          && added > 0;
        if (!more || !Pause(kPagePauseMs))
            break;
        start += kPageStep;
    }
    return FinishSearch();
}

int TYahoo::ParseResults(const QString& page)
{
    return AddPatternResults(page, kResultPattern, 2, 3, &StripMarkup, &StripMarkup);
}

double TYahoo::ParseTotal(const QString& page, double defaultTotal)
{
    // The result page's own count is tried first, then the attribute found in the services' XML. A
    // count of 0 is treated like a missing one and gives the default.
    qint64 total = ReadCount(RegExFirstGroup(QStringLiteral("<strong id=\"resultCount\">(.*?)</strong>"), page, 1));
    if (total > 0)
        return static_cast<double>(total);
    total = ReadCount(RegExFirstGroup(QStringLiteral("totalResultsAvailable=\"([0-9]*?)\""), page, 1));
    if (total > 0)
        return static_cast<double>(total);
    return defaultTotal;
}

QString TYahoo::StripMarkup(const QString& text)
{
    return RemoveTags(text, {"<b>", "</b>", "<wbr />", "<wbr>"});
}

TSearchResults TYahoo::GetBackLinks()
{
    // These setters overwrite the caller's maximum, keyword and address template, and a later
    // Search on the same adapter would use them.
    SetMaxResults(1000);
    SetKeyword(AddHttp(Website()));
    SetUrl(Host(EngineAddresses::YahooSiteExplorerHost)
           + QStringLiteral("/search?p=%%query2%%&bwm=i&bwmf=s&bwmo=d&fr=yfp-t-701&fr2=seo-rd-se&b=%%start%%"));
    return ExplorerSearch(1, true);
}

TSearchResults TYahoo::ExplorerSearch(int start, bool clear)
{
    BeginOperation();
    // Ranks go on from the hits already held when the list is not cleared.
    int held = ClearResults(clear);
    TDIRegExCustom& re = Pattern();
    // The explorer's markup is matched as written (case-sensitive).
    re.SetCompileOptions(TDIRegExCustom::coDotAll);
    // Options and pattern are loaded once for all pages; only the subject changes inside the loop.
    re.SetMatchPatternString(kExplorerPattern);
    for (;;) {
        const TWebReply reply = FetchPage(ExpandSearchUrl(start));
        const bool usable = AcceptPage(reply);
        const QString& page = reply.Body();
        re.SetSubjectString(usable ? page : QString());
        const bool matched = usable && re.Match() >= 0;
        // The total starts from 0 on each page. If the page has hits but no readable count, none
        // of them passes the test against it and paging ends.
        qint64 total = 0;
        if (matched) {
            total = ReadCount(RegExFirstGroup(kInlinksPattern, page, 1));
            Results().TotalResults = static_cast<double>(total);
            do {
                // Matches are counted even when they are not stored. With a total of 5 and 10
                // matches, 5 hits are added, held reaches 10, and next = 11 ends the loop.
                ++held;
                if (held <= total && held <= MaxResults()) {
                    const QString address = RemoveTags(re.GetSubString(2), {"<br />", "<b>", "</b>", "<wbr>"});
                    // The tags are removed before the scheme is checked, as markup at the front
                    // would hide it.
                    AddResult(held, re.GetSubString(1), EnsureScheme(address));
                }
            } while (re.MatchNext() >= 0);
        }
        const int next = held + 1;
        // Without a match held does not move, and the same page would be requested again.
        const bool more = matched && next < total && next < MaxResults() && page.size() > 20;
        if (!more || !Pause(kPagePauseMs))
            break;
        start = next;
    }
    return FinishSearch();
}

TSuggestionResults TYahoo::GetSuggestions()
{
    // The reader is called before FetchSuggestions returns, so capturing this is enough; the base
    // handles the fetch and the outcome.
    return FetchSuggestions([this](const QString& page, TSuggestionResults& suggestions) {
        TDIRegExCustom& re = Pattern();
        re.SetCompileOptions(TDIRegExCustom::coDotAll);
        re.SetMatchPatternString(kSuggestionPattern);
        re.SetSubjectString(page);
        if (re.Match() >= 0) {
            do
                suggestions.append(TSuggestionResult{re.GetSubString(1)});
            while (re.MatchNext() >= 0);
        }
    });
}

TSearchResults TYahoo::ApiSearch(int start, bool clear)
{
    BeginOperation();
    ClearResults(clear);
    // One request without paging, as the count methods need the total rather than the hits.
    const TWebReply reply = FetchPageWithRetries(ExpandSearchUrl(start), kFetchAttempts);
    const QString& page = reply.Body();
    // Without a single result the total stays as it was (0 after a clear).
    if (AcceptPage(reply)
        && AddPatternResults(page, kApiResultPattern, 1, 2, nullptr, nullptr, TDIRegExCustom::coDotAll) > 0)
        Results().TotalResults = ParseTotal(page, 1);
    return FinishSearch();
}

QString TYahoo::InlinkApiUrl(const QString& options) const
{
    // The placeholders stay in the returned text, and ExpandSearchUrl fills them when the request
    // is made. The options are appended as they are, so they must already be encoded and begin
    // with "&".
    return Host(EngineAddresses::YahooInlinkApiHost) + QStringLiteral("/SiteExplorerService/V1/inlinkData?appid=")
           + UrlEncode(AppId()) + QStringLiteral("&query=%%query%%&results=%%results%%&start=%%start%%") + options;
}

QString TYahoo::WebSearchApiUrl(const QString& siteFilter) const
{
    // Asks for pages linking to the keyword but not on its own host. In "%%query%%%20" the first
    // two percent signs after the name close the placeholder and the third begins the encoded
    // space.
    return Host(EngineAddresses::YahooWebSearchApiHost) + QStringLiteral("/WebSearchService/V1/webSearch?appid=")
           + UrlEncode(AppId()) + QStringLiteral("&query=link%3A%%query%%%20-site%3Ahttp://")
           + UrlEncode(GetUrlPart(Keyword(), upHost)) + siteFilter
           + QStringLiteral("&results=%%results%%&start=%%start%%");
}

double TYahoo::InlinkCount(const QString& inlinkOptions)
{
    // Only the total is wanted, so one hit per request is enough.
    SetMaxResults(1);
    SetUrl(InlinkApiUrl(inlinkOptions));
    ApiSearch(1, true);
    // A total of 0 means the first service failed or listed nothing, and the web search is asked
    // instead. Both calls clear the results, so an old total cannot pass for a new one. After the
    // second call Outcome() speaks for that call alone.
    if (SearchResults().TotalResults != 0)
        return SearchResults().TotalResults;
    SetUrl(WebSearchApiUrl(QString()));
    ApiSearch(1, true);
    return SearchResults().TotalResults;
}

double TYahoo::PageBacklinkCount()
{
    // Set before InlinkCount, whose fallback address takes the host from the keyword.
    SetKeyword(AddHttp(Website()));
    return InlinkCount(QStringLiteral("&omit_inlinks=domain"));
}

double TYahoo::SiteBacklinkCount()
{
    // Only the host is kept, so a path in the website does not narrow the count to one page.
    SetKeyword(QStringLiteral("http://") + GetUrlPart(AddHttp(Website()), upHost));
    return InlinkCount(QStringLiteral("&omit_inlinks=domain&entire_site=1"));
}

double TYahoo::BacklinkCountFromSites(const QStringList& sites)
{
    SetMaxResults(1);
    SetKeyword(AddHttp(Website()));
    // The filter narrows the linking pages to the given sites, and there is no second service to
    // fall back on.
    SetUrl(WebSearchApiUrl(BuildSiteFilter(sites)));
    ApiSearch(1, true);
    return SearchResults().TotalResults;
}

QString TYahoo::BuildSiteFilter(const QStringList& sites)
{
    QStringList parts;
    parts.reserve(sites.size());
    for (const QString& site : sites)
        parts.append(QStringLiteral("site%3A") + UrlEncode(site));
    // For the sites a and b this gives "%20(site%3Aa%20OR%20site%3Ab)"; an empty list leaves
    // "%20()".
    return QStringLiteral("%20(") + parts.join(QStringLiteral("%20OR%20")) + u')';
}

// Returns 0 when the host is listed, 1 when it is not and 2 when the page could not be used. A
// page passed in replaces the request, but is still checked for a stop and a refusal.
int TYahoo::CheckDirectory(const QString& url, QString page)
{
    BeginOperation();
    const QString host = GetUrlPart(url, upHost);
    const QString searchHost = Host(EngineAddresses::YahooSearchHost);
    Http().SetReferer(searchHost + u'/');
    Http().SetUserAgent(LookupUserAgent());
    const TWebReply reply = page.isEmpty() ? FetchPage(searchHost + QStringLiteral("/search/dir?h=c&p=")
                                                       + EncodeQueryValue(host) + QStringLiteral("&n=100"))
                                           : TWebReply::Page(page);
    if (!AcceptPage(reply)) {
        FinishOperation(0);
        return 2;
    }
    page = reply.Body();
    // Bold tags go first, since one inside the "no results" sentence would keep the test below
    // from finding it.
    page = RemoveText(QStringLiteral("<b>"), page);
    page = RemoveText(QStringLiteral("</b>"), page);
    int result = 1;
    if (!page.contains(kNoDirectoryResults)) {
        TDIRegExCustom& re = Pattern();
        re.SetCompileOptions(TDIRegExCustom::coDotAll);
        re.SetMatchPatternString(kDirectoryPattern);
        re.SetSubjectString(page);
        if (re.Match() >= 0) {
            do {
                // The displayed address must equal the host exactly, so an entry with a path or a
                // different prefix does not count. The category title must not be empty either.
                if (RemoveTags(re.GetSubString(3), {"<b>", "</b>"}) == host && !re.GetSubString(2).isEmpty())
                    result = 0;
            } while (re.MatchNext() >= 0);
        }
    }
    // A listing counts as one item, so the outcome becomes soHits or soNoHits in step with the
    // return value.
    FinishOperation(result == 0 ? 1 : 0);
    return result;
}
