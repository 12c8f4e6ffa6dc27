/*
 * Fetches one page, scans its HTML for links with a regular expression and posts what it found to
 * the boss. Execute runs the steps in order: Fetch, CheckPage, DeliverResult, with a stop check
 * between them. CheckPage needs no worker object and takes the page as an argument; it counts each
 * link first and only then asks whether it leads to the searched site.
 */
#include "tasks/backlinks/TLinkBackUrlWorker.h"

#include "engines/lookups/WebAddress.h"
#include "net/TWebStuff.h"
#include "regex/DIRegExCustom.h"
#include "regex/UntRegExp.h"
#include "util/Clock.h"
#include "util/UrlHelpers.h"

namespace {

// CheckPage reads the groups by number: 2 is the target, 4 the HTML between the tags. The pattern
// is in lower case because the page body is lowered before matching.
const QString kLinkPattern = QStringLiteral("<a.*?href=(\"|')(.*?)('|\").*?>(.*?)</a>");
const QString kAltPattern = QStringLiteral("alt=('|\")(.*?)('|\")");

enum : quint8 { StatusFollowed = 0, StatusNofollow = 1, StatusNotFetched = 2 };

// Internal when relative or on the page's own host (as written in its
// address); external otherwise; not counted when it holds neither "." nor "/".
void CountLink(const QString& target, const QString& pageHost, TLinkBackResult& result)
{
    // A target such as "#top" is left out here, while "page.html" has a dot and no "http" and so
    // counts as internal.
    if (!target.contains(u'.') && !target.contains(u'/'))
        return;
    if (!target.contains(QLatin1String("http")) || target.contains(pageHost))
        ++result.InternalLinks;
    else
        ++result.ExternalLinks;
}

} // namespace

TLinkBackUrlWorker::TLinkBackUrlWorker(TBoss& boss)
    : TWorker(boss)
{
}

bool TLinkBackUrlWorker::IsNofollow(const QString& linkElement)
{
    const QString element = linkElement.trimmed();
    for (const char* form : {"rel=\"nofollow\"", "rel='nofollow'", "rel=nofollow"}) {
        if (element.contains(QLatin1String(form), Qt::CaseInsensitive))
            return true;
    }
    // Catches values where nofollow is not the first word, such as rel="external nofollow".
    return RegExMatches(QStringLiteral("rel=.*?nofollow"), element);
}

QString TLinkBackUrlWorker::CleanAnchor(const QString& anchorHtml)
{
    if (anchorHtml.contains(QLatin1String("<img"), Qt::CaseInsensitive)) {
        const QString alt = RegExFirstGroup(kAltPattern, anchorHtml, 2);
        return alt.trimmed().isEmpty() ? QStringLiteral("Image") : alt;
    }
    QString text = RegExReplace(QStringLiteral("&amp;"), QStringLiteral("&"), anchorHtml);
    // A tag becomes a blank rather than nothing, so "one<br>two" reads "one two" and not "onetwo".
    text = RegExReplace(QStringLiteral("<.*?>"), QStringLiteral(" "), text);
    for (QChar c : {QChar(u'\t'), QChar(u'\n'), QChar(u'\r')})
        text.replace(c, u' ');
    text = RegExReplace(QStringLiteral(" \\s"), QStringLiteral(" "), text);
    return text.trimmed();
}

TLinkBackResult TLinkBackUrlWorker::CheckPage(const QString& url, const QString& search, const TWebReply& page,
                                              const std::atomic_bool* stop)
{
    TLinkBackResult result;
    result.Url = url;
    if (!page.Ok())
        result.Status = StatusNotFetched;

    const QString pageHost = GetUrlPart(url, upHost);
    const QString site = search.toLower();
    TDIRegExCustom links(kLinkPattern);
    // Lowering the whole body lets tags and hosts match in any letter case; the anchor texts taken
    // from it are therefore in lower case too.
    links.SetSubjectString(page.Body().toLower());
    if (links.Match() >= 0) {
        do {
            const QString target = links.GetSubString(2);
            CountLink(target, pageHost, result);
            // On a stop the current link is already counted, but it is not compared with the site.
            if (!Clock::instance().sleepMs(LinkPauseMs, stop))
                break;
            // In this do-while, continue still runs MatchNext, so the scan moves on to the next
            // link. An empty search matches no link and leaves only the counts.
            if (site.isEmpty() || GetHostWithoutWww(target, upHost, false) != site)
                continue;
            if (result.Anchor.isEmpty())
                result.Anchor = links.GetSubString(4);
            // One nofollow link is enough to mark the page, and later followed links do not undo
            // it. StatusNotFetched is never overwritten.
            if (result.Status == StatusFollowed && IsNofollow(links.MatchedString()))
                result.Status = StatusNofollow;
        } while (links.MatchNext() >= 0);
    }
    result.Anchor = CleanAnchor(result.Anchor);
    return result;
}

TWebReply TLinkBackUrlWorker::Fetch() const
{
    // Only web pages are fetched; an address without a scheme is a web address.
    const QString address = EnsureScheme(Url.trimmed());
    // The failed reply goes through CheckPage like any other, so the page is still reported, as
    // not fetched.
    if (!IsWebAddress(address))
        return TWebReply::Failed();
    TWebStuff http;
    http.SetStopFlag(StopFlag());
    http.SetTimeOut(FetchTimeoutMs);
    return http.GetWithRetries(address, FetchAttempts);
}

void TLinkBackUrlWorker::Execute()
{
    const TWebReply page = Fetch();
    // A page whose fetch was interrupted by a stop is not reported at all, rather than as not
    // fetched.
    if (Terminated())
        return;
    m_result = CheckPage(Url, Search, page, StopFlag());
    if (Terminated() || BossDestroyed())
        return;
    DeliverResult();
}

void TLinkBackUrlWorker::DeliverResult()
{
    Post(std::make_unique<TWorkerPostOf<TLinkBackResult>>(m_result));
}
