#include "engines/Google.h"

#include "engines/EngineAddresses.h"
#include "regex/PatternCache.h"
#include "regex/UntRegExp.h"
#include "util/Clock.h"
#include "util/TextHelpers.h"
#include "util/ValueText.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

const QString kSearchAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");
const QString kOwnResultMark = QStringLiteral(".google.");
const QString kSuggestionPattern = QStringLiteral("\"([a-z0-9 -_]{1,20})\", \"([0-9,]{1,20}) results\"");
const QString kCachePattern = QStringLiteral(
    "snapshot of the page as it appeared on ([0-9]{1,2}) ([A-z]*) ([0-9]{4}) ([0-9]{1,2}):([0-9]{2}):([0-9]{2}) GMT");

constexpr int kAdAttempts = 5;
constexpr qint64 kAdPauseMs = 5000;
constexpr int kMaxPagePauseMs = 2499;
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

struct AdPattern
{
    QString pattern;
    int title, headline1, headline2, displayUrl, actualUrl; // capture groups; 0 = none
    bool removeMatches;                                     // so that the later patterns do not find the same ad again
};

const AdPattern kAdPatterns[] = {
    {QStringLiteral("<a id=pa[0-9]+.*?adurl=(.*?)\" >(.*?)</a></h3><span class=ac>(.*?)</span>.*?<cite>(.*?)</cite>"),
     2, 3, 0, 4, 1, true},
    {QStringLiteral("adurl=(.*?)\" id=\"an[0-9]{1,5}\">(.*?)</a></h3>(.*?)<br>(.*?)<br><cite>(.*?)</cite>"), 2, 3, 4, 5,
     1, true},
    {QStringLiteral("<a id=an[0-9]{1,5}.*?adurl=(.*?)\" >(.*?)</a></h3>(.*?)<br>(.*?)<br>.*?<cite>(.*?)</cite>"), 2, 3,
     4, 5, 1, false},
};

// A total as the page writes it ("1,230,000"), read by the user's number format.
bool ReadTotal(QString text, double& total)
{
    text.remove(u',');
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (ok)
        total = value;
    return ok;
}

// Position of an ASCII needle whose first character is not a letter,
// ignoring the case of ASCII letters, from `from` on; -1 when absent. Only
// ASCII letters fold onto the letters of such needles, so this finds what a
// case-insensitive pattern of the same text finds, at a fraction of the cost.
qsizetype IndexOfCaseless(QStringView haystack, QLatin1StringView needle, qsizetype from)
{
    const QChar first = QLatin1Char(needle.front());
    const QLatin1StringView rest = needle.sliced(1);
    for (qsizetype at = haystack.indexOf(first, from); at >= 0; at = haystack.indexOf(first, at + 1)) {
        if (haystack.size() - at - 1 < rest.size())
            return -1;
        if (haystack.sliced(at + 1, rest.size()).compare(rest, Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

// Text without the tags "<em>", "</em>", "<b>" and "</b>" (case-sensitive),
// in one pass.
QString WithoutEmphasis(QStringView text)
{
    static constexpr QLatin1StringView tags[] = {QLatin1StringView("<em>"), QLatin1StringView("</em>"),
                                                 QLatin1StringView("<b>"), QLatin1StringView("</b>")};
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at)) {
        qsizetype tagLength = 0;
        for (QLatin1StringView tag : tags) {
            if (text.sliced(at).startsWith(tag, Qt::CaseSensitive)) {
                tagLength = tag.size();
                break;
            }
        }
        if (tagLength == 0) {
            ++at;
            continue;
        }
        out += text.sliced(copied, at - copied);
        at += tagLength;
        copied = at;
    }
    out += text.sliced(copied);
    return out;
}

// The options of the program's pattern object: case-insensitive, dot-all.
constexpr QRegularExpression::PatternOptions kPatternOptions = QRegularExpression::CaseInsensitiveOption
                                                               | QRegularExpression::DotMatchesEverythingOption;

const QString kTotalPatterns[] = {
    QStringLiteral("&nbsp;Results <b>[0-9]{1,}</b> - <b>[0-9]{1,}</b> of about <b>([0-9,]{1,})</b> for"),
    QStringLiteral("About (.*?) results"),
};

QString Group(const TDIRegExCustom& re, int index)
{
    return index > 0 ? re.GetSubString(index) : QString();
}

// Whether `c` is what a case-insensitive pattern of the ASCII character `p`
// (a letter given in lower case) matches: the letter in either case, and the
// two signs outside ASCII that fold onto ASCII letters.
bool SameCaseless(char16_t c, char16_t p)
{
    if (c == p)
        return true;
    if (p < u'a' || p > u'z')
        return false;
    return c == p - 32 || (p == u's' && c == u'\u017F') || (p == u'k' && c == u'\u212A');
}

// Whether `text` holds, at `at`, the ASCII `needle` (letters in lower case),
// ignoring case as the pattern does.
bool MatchesAt(QStringView text, qsizetype at, QLatin1StringView needle)
{
    if (at < 0 || text.size() - at < needle.size())
        return false;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        if (!SameCaseless(text[at + i].unicode(), char16_t(needle[i].unicode())))
            return false;
    }
    return true;
}

// The first place at or after `from` where `needle` (it starts with '<') is.
qsizetype FindTag(QStringView text, QLatin1StringView needle, qsizetype from, qsizetype to)
{
    for (qsizetype at = text.indexOf(u'<', from); at >= 0 && at < to; at = text.indexOf(u'<', at + 1)) {
        if (MatchesAt(text, at, needle))
            return at;
    }
    return -1;
}

// The adapter's hit pattern (ResultPattern, case-insensitive, dot-all) found
// by hand: a result page is read for every keyword on every engine, and the
// general pattern engine spends most of its time trying each place in turn.
// It finds exactly the matches the compiled pattern finds, one after the
// other as a global match does, and answers each match's link (group 5):
//   ((<h3 class=("r"|r)>)|(HOST.*?))<a href="/url?q=(.*?)((</h3>)|(Uploaded by))
// HOST is the quoted thumbnail host whose dots match any character. A host
// with anything but ASCII in it is left to the pattern engine.
class HitScanner
{
public:
    // False when `pattern` is not the hit pattern of a host this scanner reads.
    bool Load(const QString& pattern)
    {
        static const QLatin1StringView head("((<h3 class=(\"r\"|r)>)|(");
        static const QLatin1StringView tail(".*?))<a href=\\\"\\/url\\?q\\=(.*?)((</h3>)|(Uploaded by))");
        if (!pattern.startsWith(head) || !pattern.endsWith(tail))
            return false;
        const QStringView host = QStringView(pattern).sliced(head.size(), pattern.size() - head.size() - tail.size());
        m_host.clear();
        for (qsizetype i = 0; i < host.size(); ++i) {
            char16_t c = host[i].unicode();
            if (c == u'.') {
                m_host.push_back(kAny);
                continue;
            }
            if (c == u'\\') {
                if (++i >= host.size())
                    return false;
                c = host[i].unicode();
                if (c >= 0x80 || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                    return false; // an escape with a meaning of its own
            } else if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                         || c == u' ')) {
                return false;
            }
            m_host.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        }
        // A host must open with a plain sign, so that its matches never
        // start where a heading's do.
        if (m_host.empty() || m_host.front() == kAny || m_host.front() == u'<')
            return false;
        const char16_t first = m_host.front();
        m_starts = 0;
        m_start[m_starts++] = u'<';
        m_start[m_starts++] = first;
        if (first >= u'a' && first <= u'z')
            m_start[m_starts++] = char16_t(first - 32);
        if (first == u's' || first == u'k')
            m_start[m_starts++] = first == u's' ? u'\u017F' : u'\u212A';
        return true;
    }

    // The link of the next match at or after `from`; `from` moves past it.
    // `from` only grows from one call to the next on one page.
    bool Next(QStringView page, qsizetype& from, QStringView& link)
    {
        // The places a match can start at: a '<', or the host's first sign in
        // any of its cases, each found by the library's fast search and kept
        // until passed (a sign the page lacks is looked for once).
        const qsizetype n = page.size();
        qsizetype* next = m_next;
        if (from == 0)
            std::fill(std::begin(m_next), std::end(m_next), qsizetype(-1));
        for (int v = 0; v < m_starts; ++v) {
            if (next[v] < from)
                next[v] = Find(page, m_start[v], from);
        }
        for (;;) {
            int v = 0;
            for (int w = 1; w < m_starts; ++w) {
                if (next[w] < next[v])
                    v = w;
            }
            const qsizetype s = next[v];
            if (s >= n)
                break;
            next[v] = Find(page, m_start[v], s + 1);
            qsizetype linkAt = -1;
            if (v == 0) {
                linkAt = AfterHeading(page, s);
            } else {
                const qsizetype afterHost = AfterHost(page, s);
                if (afterHost >= 0) {
                    const qsizetype at = FindTag(page, kLinkOpen, afterHost, n);
                    if (at < 0)
                        return false; // no later place can match either
                    linkAt = at + kLinkOpen.size();
                }
            }
            if (linkAt < 0)
                continue;
            qsizetype endLength = 0;
            const qsizetype end = LinkEnd(page, linkAt, endLength);
            if (end < 0)
                return false; // nor any later place
            link = page.sliced(linkAt, end - linkAt);
            from = end + endLength;
            return true;
        }
        from = n;
        return false;
    }

private:
    static constexpr char16_t kAny = 0xFFFF; // a host's dot: any one character
    static constexpr int kStarts = 4;        // '<' and the host's first sign: lower, upper, the sign folding onto it

    static qsizetype Find(QStringView page, char16_t c, qsizetype from)
    {
        const qsizetype at = page.indexOf(QChar(c), from);
        return at < 0 ? page.size() : at;
    }
    static constexpr QLatin1StringView kLinkOpen{"<a href=\"/url?q="};

    // Where the link starts when a heading opens at `s`; -1 when none does.
    static qsizetype AfterHeading(QStringView page, qsizetype s)
    {
        static constexpr QLatin1StringView heading("<h3 class=");
        if (!MatchesAt(page, s, heading))
            return -1;
        qsizetype at = s + heading.size();
        if (MatchesAt(page, at, QLatin1StringView("\"r\">")))
            at += 4;
        else if (MatchesAt(page, at, QLatin1StringView("r>")))
            at += 2;
        else
            return -1;
        return MatchesAt(page, at, kLinkOpen) ? at + kLinkOpen.size() : -1;
    }

    // Where the host ends when it starts at `s`; -1 when it does not.
    qsizetype AfterHost(QStringView page, qsizetype s) const
    {
        qsizetype at = s;
        for (const char16_t h : m_host) {
            if (at >= page.size())
                return -1;
            if (h == kAny) {
                // One character: both halves of a pair outside the basic plane.
                at += page[at].isHighSurrogate() && at + 1 < page.size() && page[at + 1].isLowSurrogate() ? 2 : 1;
                continue;
            }
            if (!SameCaseless(page[at].unicode(), h))
                return -1;
            ++at;
        }
        return at;
    }

    // The first "</h3>" or "Uploaded by" at or after `from`.
    static qsizetype LinkEnd(QStringView page, qsizetype from, qsizetype& length)
    {
        static constexpr QLatin1StringView close("</h3>");
        static constexpr QLatin1StringView uploaded("uploaded by");
        const qsizetype closeAt = FindTag(page, close, from, page.size());
        const qsizetype limit = closeAt >= 0 ? closeAt : page.size();
        for (qsizetype at = from; at < limit; ++at) {
            if ((page[at].unicode() | 0x20) == u'u' && MatchesAt(page, at, uploaded)) {
                length = uploaded.size();
                return at;
            }
        }
        length = close.size();
        return closeAt;
    }

    std::vector<char16_t> m_host;
    char16_t m_start[kStarts] = {};
    int m_starts = 0;
    qsizetype m_next[kStarts] = {};
};

// Whether `text` is valid UTF-16 (the pattern engine matches nothing in a
// text that is not). Pages seldom hold a surrogate at all, so a pass that
// only asks whether any is there (one the compiler can widen) comes first.
bool IsValidText(QStringView text)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.utf16());
    char16_t any = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        any |= char16_t((data[i] & 0xF800) == 0xD800);
    return !any || text.isValidUtf16();
}

} // namespace

TGoogle::TGoogle(const QString& locationName)
    : m_location(LocationIndex(locationName, GoogleDefaultLocation))
{
    SetPageSize(10);
    SetMaxResults(10);
    SetUrl(HostFor(GoogleLocations[m_location].Suffix)
           + QStringLiteral("/search?q=%%query%%&start=%%start%%&num=%%results%%"));
    SetSuggestUrl(HostFor("com") + QStringLiteral("/complete/search?hl=en&client=suggest&js=true&q=%%query%%"));
    m_resultRegex = CachedPattern(ResultPattern(), kPatternOptions);
}

int TGoogle::LocationIndex(const QString& name, int defaultRow)
{
    for (int i = 0; i < GoogleLocationCount; ++i) {
        if (name == QLatin1String(GoogleLocations[i].Name))
            return i;
    }
    return defaultRow;
}

QString TGoogle::HostFor(const char* suffix)
{
    QString host = ServiceAddresses::get(EngineAddresses::GoogleHost);
    host.replace(QStringLiteral("%%suffix%%"), QLatin1String(suffix), Qt::CaseInsensitive);
    return host;
}

QString TGoogle::ResultPattern()
{
    // The thumbnail host comes from the settings: quoted, except that its
    // dots stay "any character".
    QString thumbnailHost = RegExQuote(ServiceAddresses::get(EngineAddresses::GoogleVideoThumbnailHost));
    thumbnailHost.replace(QStringLiteral("\\."), QStringLiteral("."));
    return QStringLiteral("((<h3 class=(\"r\"|r)>)|(") + thumbnailHost
           + QStringLiteral(".*?))<a href=\\\"\\/url\\?q\\=(.*?)((</h3>)|(Uploaded by))");
}

TSearchResults TGoogle::Search(int start, bool clear)
{
    BeginOperation();
    ClearResults(clear);
    const QString referer = HostFor("com") + u'/';
    const int pageSize = std::max(1, PageSize());
    // As many pages as MaxResults needs, plus one for the own results filtered out.
    const int pageLimit = (std::max(0, MaxResults()) + pageSize - 1) / pageSize + 1;

    for (int pagesRead = 0;;) {
        Http().SetUserAgent(kSearchAgent);
        Http().SetReferer(referer);
        const TWebReply reply = FetchPage(ExpandSearchUrl(start) + QStringLiteral("&sa=N"));
        ++pagesRead;
        // A later page without a readable total keeps the one already read.
        const double defaultTotal = pagesRead == 1 ? 10000 : Results().TotalResults;
        if (!AcceptPage(reply)) {
            Results().TotalResults = defaultTotal;
            break;
        }
        const TPageParse parsed = ParsePage(reply.Body(), start, defaultTotal);
        if (!parsed.hasNextPage || parsed.added == 0 || pagesRead >= pageLimit)
            break;
        const int next = start + pageSize;
        const int held = static_cast<int>(Results().Results.size());
        const bool wanted = (next < Results().TotalResults && next < MaxResults()) || held < MaxResults();
        if (!wanted)
            break;
        if (!Pause(Clock::instance().randomInt(0, kMaxPagePauseMs)))
            break;
        start = next;
    }
    return FinishSearch();
}

TGoogle::TPageParse TGoogle::ParsePage(const QString& page, int start, double defaultTotal)
{
    TPageParse parsed;
    bool pageChecked = false;
    parsed.added = ParseResults(page, pageChecked);
    // A page the hit pattern has gone through whole needs no second check of its text.
    Results().TotalResults = ParseTotal(page, defaultTotal,
                                        pageChecked ? QRegularExpression::DontCheckSubjectStringMatchOption
                                                    : QRegularExpression::NoMatchOption);
    parsed.hasNextPage = page.contains(QStringLiteral("&amp;start=%1&amp;").arg(start + std::max(1, PageSize())));
    FilterOwnResults();
    return parsed;
}

int TGoogle::ParseResults(const QString& page)
{
    bool pageChecked = false;
    return ParseResults(page, pageChecked);
}

int TGoogle::ParseResults(const QString& page, bool& pageChecked)
{
    // Straight on the compiled pattern: a result page is parsed once per
    // keyword and page, and the views spare a copy of every capture.
    int added = 0;
    pageChecked = false;
    HitScanner scanner;
    if (scanner.Load(m_resultRegex.pattern())) {
        // The pattern engine finds nothing in a text that is not valid UTF-16.
        if (!IsValidText(page))
            return 0;
        pageChecked = true;
        QStringView link;
        for (qsizetype from = 0; scanner.Next(page, from, link);)
            added += AddHitsOfLink(link);
        return added;
    }
    QRegularExpressionMatchIterator it = m_resultRegex.globalMatch(page);
    while (it.hasNext()) {
        pageChecked = true;
        added += AddHitsOfLink(it.next().capturedView(5));
    }
    return added;
}

int TGoogle::AddHitsOfLink(QStringView link)
{
    // Every match of "(.*?)&amp.*?>(.*?)</a>" (case-insensitive, dot-all):
    // with lazy groups, a match from a place exists exactly when "&amp", a
    // later '>' and a later "</a>" follow it, and it is made of the first of
    // each; the next match starts after its "</a>".
    int added = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype amp = IndexOfCaseless(link, QLatin1StringView("&amp"), from);
        if (amp < 0)
            break;
        const qsizetype close = link.indexOf(u'>', amp + 4);
        if (close < 0)
            break;
        const qsizetype end = IndexOfCaseless(link, QLatin1StringView("</a>"), close + 1);
        if (end < 0)
            break;
        AddResult(static_cast<int>(Results().Results.size()) + 1,
                  WithoutEmphasis(link.sliced(close + 1, end - close - 1)), link.sliced(from, amp - from).toString());
        ++added;
        from = end + 4;
    }
    return added;
}

double TGoogle::ParseTotal(const QString& page, double defaultTotal)
{
    return ParseTotal(page, defaultTotal, QRegularExpression::NoMatchOption);
}

double TGoogle::ParseTotal(const QString& page, double defaultTotal, QRegularExpression::MatchOptions options)
{
    for (const QString& pattern : kTotalPatterns) {
        const QRegularExpressionMatch match =
            CachedPattern(pattern, kPatternOptions).match(page, 0, QRegularExpression::NormalMatch, options);
        if (match.hasMatch()) {
            double total = defaultTotal;
            ReadTotal(match.captured(1), total);
            return total;
        }
    }
    return defaultTotal;
}

void TGoogle::FilterOwnResults()
{
    QList<TsearchResult>& hits = Results().Results;
    const qsizetype considered = std::min<qsizetype>(hits.size(), std::max(0, MaxResults()));
    qsizetype kept = 0;
    for (qsizetype i = 0; i < considered; ++i) {
        if (hits[i].Url.contains(kOwnResultMark, Qt::CaseSensitive))
            continue;
        if (kept != i)
            hits[kept] = std::move(hits[i]);
        hits[kept].Rank = static_cast<int>(kept + 1);
        ++kept;
    }
    hits.resize(kept);
}

TSearchResults TGoogle::GetBackLinks()
{
    SetPageSize(100);
    SetMaxResults(500);
    SetKeyword(QStringLiteral("link:") + Website());
    return Search(0, true);
}

TSuggestionResults TGoogle::GetSuggestions()
{
    return FetchSuggestions([](const QString& page, TSuggestionResults& suggestions) {
        QStringList items;
        RegExAllMatches(kSuggestionPattern, page, 1, items);
        for (QString item : std::as_const(items)) {
            // A capture that began at an earlier quote carries the separators along.
            item = item.trimmed().remove(QStringLiteral(", \""));
            if (!item.isEmpty())
                suggestions.append(TSuggestionResult{item});
        }
    });
}

TPPCAds TGoogle::GetAds()
{
    BeginOperation();
    m_ads.clear();
    SetMaxResults(10);
    const QString address = ExpandSearchUrl(0) + QLatin1String(GoogleLocations[m_location].Parameter);
    bool sawPage = false;
    for (int attempt = 0; attempt < kAdAttempts && m_ads.isEmpty(); ++attempt) {
        if (StopRequested()) {
            NoteFailure(soCancelled);
            break;
        }
        Http().RandomUserAgent();
        const TWebReply reply = FetchPage(address);
        if (StopRequested()) {
            NoteFailure(soCancelled);
            break;
        }
        if (IsRefusal(reply)) {
            NoteFailure(soBlocked);
            break;
        }
        if (reply.Ok()) {
            sawPage = true;
            ParseAds(reply.Body());
        }
        if (m_ads.isEmpty() && !Pause(kAdPauseMs))
            break;
    }
    if (m_ads.isEmpty() && !sawPage)
        NoteFailure(soFailed);
    FinishOperation(m_ads.size());
    return m_ads;
}

int TGoogle::ParseAds(const QString& page)
{
    QString work = page;
    TDIRegExCustom& re = Pattern();
    re.SetCompileOptions(TDIRegExCustom::coDefault);
    for (const AdPattern& ad : kAdPatterns) {
        re.SetMatchPatternString(ad.pattern);
        re.SetSubjectString(work);
        QStringList found;
        if (re.Match() >= 0) {
            do {
                AddAd(Group(re, ad.title), Group(re, ad.headline1), Group(re, ad.headline2), Group(re, ad.displayUrl),
                      Group(re, ad.actualUrl));
                if (ad.removeMatches)
                    found.append(re.MatchedString());
            } while (re.MatchNext() >= 0);
        }
        for (const QString& text : std::as_const(found)) {
            if (!text.isEmpty())
                work.remove(text, Qt::CaseSensitive);
        }
    }
    return static_cast<int>(m_ads.size());
}

void TGoogle::AddAd(const QString& title, const QString& headline1, const QString& headline2, const QString& displayUrl,
                    const QString& actualUrl)
{
    const auto spaceIfEmpty = [](const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; };
    m_ads.append(TPPCAd{spaceIfEmpty(CleanAdText(title)), spaceIfEmpty(CleanAdText(headline1)),
                        spaceIfEmpty(CleanAdText(headline2)), CleanAdText(displayUrl), CleanAdText(actualUrl)});
}

QString TGoogle::CleanAdText(const QString& text)
{
    // Pages arrive decoded, so a no-break space is simply U+00A0 and stays;
    // only markup and the few escapes ads carry are undone. The text is not trimmed.
    QString result = RegExReplace(QStringLiteral("<[^>]+>"), QString(), text);
    result = StrRpl(result,
                    {QStringLiteral("#39;"), QStringLiteral("%3F"), QStringLiteral("%3D"), QStringLiteral("%26")},
                    {QStringLiteral("'"), QStringLiteral("?"), QStringLiteral("="), QStringLiteral("&")});
    // The markup pass above leaves no tag behind.
    return RemoveText(QStringLiteral("&nbsp;"), result);
}

int TGoogle::GetCacheAge(const QString& url)
{
    BeginOperation();
    const QString home = HostFor("com");
    Http().SetReferer(home + QStringLiteral("/search?q=") + EncodeQueryValue(url));
    Http().SetUserAgent(LookupUserAgent());
    const TWebReply reply = FetchPage(home + QStringLiteral("/search?q=")
                                      + EncodeQueryValue(QStringLiteral("cache:") + url));
    if (!AcceptPage(reply)) {
        FinishOperation(0);
        return 0;
    }
    const QString& page = reply.Body();
    TDIRegExCustom& re = Pattern();
    re.SetCompileOptions(TDIRegExCustom::coDefault);
    re.SetMatchPatternString(kCachePattern);
    re.SetSubjectString(page);
    if (re.Match() < 0) {
        FinishOperation(0);
        return 0;
    }
    const QDate date(re.GetSubString(3).toInt(), MonthFromName(re.GetSubString(2)), re.GetSubString(1).toInt());
    const QTime time(re.GetSubString(4).toInt(), re.GetSubString(5).toInt(), re.GetSubString(6).toInt());
    const QDateTime snapshotUtc(date, time, QTimeZone::utc());
    if (!date.isValid() || !time.isValid() || !snapshotUtc.isValid()) {
        FinishOperation(0);
        return 0;
    }
    QDateTime snapshot;
    try {
        snapshot = UtcToLocal(snapshotUtc);
    } catch (const std::exception&) {
        FinishOperation(0);
        return 0;
    }
    // The current local time is turned into a moment by the C library too.
    const qint64 ms = [&] {
        std::lock_guard guard(LocalTimeLock());
        return std::abs(snapshot.msecsTo(Clock::instance().currentDateTime()));
    }();
    qint64 days = ms / kMsPerDay;
    if (days == 0 && ms != 0)
        days = 1;
    FinishOperation(1);
    return static_cast<int>(std::min<qint64>(days, std::numeric_limits<int>::max()));
}
