/*
 * Searches by fetching result pages one after another and picking the hits out with a regular
 * expression. Search builds each address from the number of hits held, and stops at the limit, at
 * the engine's own total or when a page adds nothing. GetBackLinks is the same search with a
 * prefixed keyword.
 */
#include "engines/Altavista.h"

#include "engines/EngineAddresses.h"
#include "regex/UntRegExp.h"

namespace {

const QString kResultPattern = QStringLiteral(
    "class=(\"res\"|\"res sm.*?\"|\"res indent\")>.*?<h3>.*?http%3a//(.*?)\".*?(.*?)</a>");
const QString kCountPattern = QStringLiteral("id=\"resultCount\">(.*?)</strong>");
constexpr qint64 kPagePauseMs = 100;

} // namespace

TAltavista::TAltavista()
{
    SetUrl(ServiceAddresses::get(EngineAddresses::AltavistaHost)
           + QStringLiteral("/yhs/search;_ylt=A0oGdSzKG8ZMKUoA5AsPxQt.?q=%%query%%&fr=altavista&xargs=0&pstart=1"
                            "&b=%%start%%"));
}

TSearchResults TAltavista::GetBackLinks()
{
    SetMaxResults(50);
    SetKeyword(QStringLiteral("link:") + Website());
    return Search(0, true);
}

TSearchResults TAltavista::Search(int start, bool clear)
{
    BeginOperation();
    ClearResults(clear);
    for (;;) {
        const TWebReply reply = FetchPage(ExpandSearchUrl(start));
        const bool usable = AcceptPage(reply);
        const QString& page = reply.Body();
        // An unusable page counts as one that added no hits, which makes `more` false and ends the
        // loop.
        const int added = usable ? ParseResults(page) : 0;
        const qint64 total = usable ? ParseTotal(page) : 0;
        const qsizetype held = Results().Results.size();
        // The next page begins at the hit after those held: with 10 held, the address asks for 11.
        const int next = static_cast<int>(held) + 1;
        const bool more = next < MaxResults() && held < total && added > 0;
        if (!more || !Pause(kPagePauseMs))
            break;
        start = next;
    }
    return FinishSearch();
}

int TAltavista::ParseResults(const QString& page)
{
    // Group 3 holds the link's text and group 2 the address that follows the encoded scheme.
    return AddPatternResults(page, kResultPattern, 3, 2, &CleanText, &CleanText, TDIRegExCustom::coDefault,
                             MaxResults());
}

qint64 TAltavista::ParseTotal(const QString& page)
{
    return ReadCount(RegExFirstGroup(kCountPattern, page, 1));
}

QString TAltavista::CleanText(const QString& text)
{
    QString result = text;
    // Tags first: the lone '>' left of the link's start tag goes last.
    for (const char* piece : {"<b>", "</b>", "<wbr>", "<wbr />", ">"})
        result.remove(QLatin1String(piece), Qt::CaseSensitive);
    return result.trimmed();
}
