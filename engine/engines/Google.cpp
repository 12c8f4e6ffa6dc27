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
#include <stdexcept>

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
    bool removeMatches; // so that the later patterns do not find the same ad again
};

const AdPattern kAdPatterns[] = {
    {QStringLiteral("<a id=pa[0-9]+.*?adurl=(.*?)\" >(.*?)</a></h3><span class=ac>(.*?)</span>.*?<cite>(.*?)</cite>"),
     2, 3, 0, 4, 1, true},
    {QStringLiteral("adurl=(.*?)\" id=\"an[0-9]{1,5}\">(.*?)</a></h3>(.*?)<br>(.*?)<br><cite>(.*?)</cite>"),
     2, 3, 4, 5, 1, true},
    {QStringLiteral("<a id=an[0-9]{1,5}.*?adurl=(.*?)\" >(.*?)</a></h3>(.*?)<br>(.*?)<br>.*?<cite>(.*?)</cite>"),
     2, 3, 4, 5, 1, false},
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
constexpr QRegularExpression::PatternOptions kPatternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

const QString kTotalPatterns[] = {
    QStringLiteral("&nbsp;Results <b>[0-9]{1,}</b> - <b>[0-9]{1,}</b> of about <b>([0-9,]{1,})</b> for"),
    QStringLiteral("About (.*?) results"),
};

QString Group(const TDIRegExCustom& re, int index)
{
    return index > 0 ? re.GetSubString(index) : QString();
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
        const QString page = FetchPage(ExpandSearchUrl(start) + QStringLiteral("&sa=N"));
        ++pagesRead;
        // A later page without a readable total keeps the one already read.
        const double defaultTotal = pagesRead == 1 ? 10000 : Results().TotalResults;
        if (!AcceptPage(page)) {
            Results().TotalResults = defaultTotal;
            break;
        }
        const TPageParse parsed = ParsePage(page, start, defaultTotal);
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
    Results().TotalResults =
        ParseTotal(page, defaultTotal,
                   pageChecked ? QRegularExpression::DontCheckSubjectStringMatchOption : QRegularExpression::NoMatchOption);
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
    QRegularExpressionMatchIterator it = m_resultRegex.globalMatch(page);
    pageChecked = false;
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
        AddResult(static_cast<int>(Results().Results.size()) + 1, WithoutEmphasis(link.sliced(close + 1, end - close - 1)),
                  link.sliced(from, amp - from).toString());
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
        const QString page = FetchPage(address);
        if (StopRequested()) {
            NoteFailure(soCancelled);
            break;
        }
        if (IsRefusal(page)) {
            NoteFailure(soBlocked);
            break;
        }
        if (page != TWebStuff::Error) {
            sawPage = true;
            ParseAds(page);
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
                AddAd(Group(re, ad.title), Group(re, ad.headline1), Group(re, ad.headline2),
                      Group(re, ad.displayUrl), Group(re, ad.actualUrl));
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

void TGoogle::AddAd(const QString& title, const QString& headline1, const QString& headline2,
                    const QString& displayUrl, const QString& actualUrl)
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
    result = StrRpl(result, {QStringLiteral("#39;"), QStringLiteral("%3F"), QStringLiteral("%3D"), QStringLiteral("%26")},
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
    const QString page = FetchPage(home + QStringLiteral("/search?q=") + EncodeQueryValue(QStringLiteral("cache:") + url));
    if (!AcceptPage(page)) {
        FinishOperation(0);
        return 0;
    }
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
    const qint64 ms = std::abs(snapshot.msecsTo(Clock::instance().currentDateTime()));
    qint64 days = ms / kMsPerDay;
    if (days == 0 && ms != 0)
        days = 1;
    FinishOperation(1);
    return static_cast<int>(std::min<qint64>(days, std::numeric_limits<int>::max()));
}
