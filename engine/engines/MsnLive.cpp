/*
 * Collects Bing hits page by page into the result list held by the base class. Search fills the
 * address template, fetches a page, lets AcceptPage judge it and only then parses hits and the
 * engine's count. The number of hits held decides both where the next page starts and whether
 * there is one. FinishSearch turns hits or a noted failure into the outcome.
 */
#include "engines/MsnLive.h"

#include "engines/EngineAddresses.h"
#include "regex/UntRegExp.h"

namespace {

const QString kResultPattern = QStringLiteral("<div class=\"sb_tlst\"><h3><a href=\"(.*?)\".*?>(.*?)</a></h3>");
// A one-digit range ("1-9 of 9 results") is a count too.
const QString kCountPattern = QStringLiteral("id=\"count\">[0-9]+-[0-9]+ of (.*?) results</span>");
// The market is always the United States, whatever the project's Google location.
const QString kMarket = QStringLiteral("us");
constexpr qint64 kPagePauseMs = 100;
constexpr qsizetype kShortestPage = 20;

} // namespace

TMsnLive::TMsnLive()
{
    SetUrl(ServiceAddresses::get(EngineAddresses::BingHost)
           + QStringLiteral("/search?q=%%keyword%%&go=&form=QBRE&filt=all&qs=n&sk=&sc=8-4&cc=%%location%%"
                            "&first=%%start%%"));
}

TSearchResults TMsnLive::Search(int start, bool clear)
{
    BeginOperation();
    ClearResults(clear);
    for (;;) {
        // The keyword went in encoded, so no "%%" of its own is left to replace.
        const QString address = ExpandSearchUrl(start).replace(QStringLiteral("%%location%%"), kMarket);
        const TWebReply reply = FetchPage(address);
        const bool usable = AcceptPage(reply);
        const QString& page = reply.Body();
        const int added = usable ? ParseNaturalSearchResults(page) : 0;
        Results().TotalResults = usable ? ParseNaturalSearchResultsTotal(page) : 0;
        // Hits held from earlier calls count as well when the list was not cleared; with 10 held
        // the next request asks for first=11.
        const int next = static_cast<int>(Results().Results.size()) + 1;
        // With a count of 1230 and a maximum of 100, 10 held hits give next = 11 and paging goes
        // on; 99 held give 100 and it ends. A page that added nothing must end the loop, since
        // next would not move and the same page would be requested again.
        const bool more = usable && next < Results().TotalResults && next < MaxResults() && page.size() > kShortestPage
                          && added > 0;
        if (!more || !Pause(kPagePauseMs))
            break;
        start = next;
    }
    return FinishSearch();
}

int TMsnLive::ParseNaturalSearchResults(const QString& page)
{
    return AddPatternResults(page, kResultPattern, 2, 1, &StripStrong);
}

double TMsnLive::ParseNaturalSearchResultsTotal(const QString& page)
{
    return static_cast<double>(ReadCount(RegExFirstGroup(kCountPattern, page, 1)));
}

QString TMsnLive::StripStrong(const QString& text)
{
    QString result = text;
    result.remove(QStringLiteral("<strong>"), Qt::CaseSensitive);
    result.remove(QStringLiteral("</strong>"), Qt::CaseSensitive);
    return result;
}
