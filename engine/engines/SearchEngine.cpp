/*
 * Carries one engine request from address template to outcome, for the adapters built on it.
 * Placeholders are filled from the inputs, the page is fetched through the adapter's own client,
 * AcceptPage decides whether it may be parsed, and AddPatternResults turns regex matches into
 * ranked hits. BeginOperation must come first, because the first failure noted after it decides
 * the outcome. FinishOperation or FinishSearch must come last, since until then Outcome() still
 * tells of the previous operation.
 */
#include "engines/SearchEngine.h"

#include "util/Clock.h"
#include "util/Encoding.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace {

// The refusal page some engines serve with a 200 status.
const QString kForbiddenTitle = QStringLiteral("<title>403 Forbidden</title>");

// Fills "%%name%%" placeholders in one pass over the template, so text that
// went in as a value (a keyword holding "%%start%%", say) is never expanded again.
QString ExpandPlaceholders(const QString& tpl, std::initializer_list<std::pair<QLatin1String, QString>> values)
{
    QString out;
    out.reserve(tpl.size() + 64);
    const QChar* data = tpl.constData();
    const qsizetype size = tpl.size();
    qsizetype i = 0;
    while (i < size) {
        if (data[i] == u'%' && i + 1 < size && data[i + 1] == u'%') {
            bool replaced = false;
            for (const auto& [name, value] : values) {
                // The name plus two percent signs on either side: "start" takes 9 characters.
                const qsizetype len = name.size() + 4;
                if (i + len > size)
                    continue;
                const QStringView candidate(data + i, len);
                // The closing signs are checked as well as the name, so "query" does not match
                // inside "%%query2%%": its 9-character candidate is "%%query2%", which ends in
                // "2%".
                if (candidate.endsWith(u"%%")
                    && candidate.mid(2, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                    out += value;
                    i += len;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        // An unknown placeholder is copied through unchanged, which lets an adapter fill its own
        // afterwards, as TMsnLive does with "%%location%%".
        out += data[i];
        ++i;
    }
    return out;
}

} // namespace

TSearchEngine::TSearchEngine()
{
    m_http.RandomUserAgent();
}

TSearchEngine::~TSearchEngine() = default;

void TSearchEngine::SetStopFlag(const std::atomic_bool* stop)
{
    // Only the pointer is kept, here and for the client's transfers, so the flag has to outlive
    // the adapter's operations.
    m_stop = stop;
    m_http.SetStopFlag(stop);
}

TSearchResults TSearchEngine::GetBackLinks()
{
    qWarning("TSearchEngine: this engine offers no backlink search");
    BeginOperation();
    // The noted failure makes FinishSearch report soFailed even if hits of an earlier operation
    // are still held.
    NoteFailure(soFailed);
    return FinishSearch();
}

TSuggestionResults TSearchEngine::GetSuggestions()
{
    qWarning("TSearchEngine: this engine offers no keyword suggestions");
    BeginOperation();
    NoteFailure(soFailed);
    FinishOperation(0);
    return {};
}

TSearchResults TSearchEngine::Search(int /*start*/, bool /*clear*/)
{
    qWarning("TSearchEngine: this engine offers no search");
    BeginOperation();
    NoteFailure(soFailed);
    return FinishSearch();
}

int TSearchEngine::ClearResults(bool clear)
{
    if (clear) {
        m_results.Results.clear();
        m_results.TotalResults = 0;
    }
    return static_cast<int>(m_results.Results.size());
}

void TSearchEngine::AddResult(int rank, const QString& title, const QString& url)
{
    m_results.Results.append(TsearchResult{rank, title.trimmed(), url.trimmed()});
}

int TSearchEngine::AddPatternResults(const QString& page, const QString& pattern, int titleGroup, int urlGroup,
                                     TTextCleaner cleanTitle, TTextCleaner cleanUrl, unsigned options, qsizetype limit)
{
    const auto clean = [](TTextCleaner cleaner, const QString& text) { return cleaner ? cleaner(text) : text; };
    // The limit counts all hits held, not just this page's: with a limit of 10 and 8 held, at most
    // 2 are added.
    const auto full = [this, limit] { return limit >= 0 && m_results.Results.size() >= limit; };
    m_pattern.SetCompileOptions(options);
    m_pattern.SetMatchPatternString(pattern);
    m_pattern.SetSubjectString(page);
    int added = 0;
    // The limit is tested before the first match too, because the loop below adds a hit before it
    // tests anything.
    if (full() || m_pattern.Match() < 0)
        return 0;
    do {
        // The rank comes from the list size before appending, so with 10 hits held the next one
        // gets rank 11.
        AddResult(static_cast<int>(m_results.Results.size()) + 1, clean(cleanTitle, m_pattern.GetSubString(titleGroup)),
                  clean(cleanUrl, m_pattern.GetSubString(urlGroup)));
        ++added;
    } while (!full() && m_pattern.MatchNext() >= 0);
    return added;
}

// The reader runs only on an accepted page. An empty list therefore needs Outcome() to tell a page
// without suggestions from one that could not be read.
TSuggestionResults TSearchEngine::FetchSuggestions(const TSuggestionReader& read)
{
    BeginOperation();
    TSuggestionResults suggestions;
    const TWebReply reply = FetchPage(ExpandSuggestUrl());
    if (AcceptPage(reply))
        read(reply.Body(), suggestions);
    FinishOperation(suggestions.size());
    return suggestions;
}

QString TSearchEngine::EncodeQueryValue(const QString& text)
{
    // The query-text encoding writes spaces as '+' only after a '?', so the
    // value is encoded as if it followed one.
    return UrlEncode(QStringLiteral("?") + text).mid(1);
}

qint64 TSearchEngine::ReadCount(QString text)
{
    // "1,230" reads as 1230, while an empty text or one with words around the number gives 0.
    text.remove(u',');
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

const QString& TSearchEngine::LookupUserAgent()
{
    // The text really ends after ".NET".
    static const QString agent = QStringLiteral(
        "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; InfoPath.2; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; .NET");
    return agent;
}

QString TSearchEngine::ExpandSearchUrl(int start) const
{
    const QString value = EncodeQueryValue(m_keyword);
    // The page size is capped by the maximum, so a caller that wants only a total can set
    // MaxResults to 1 and ask for a single hit.
    return ExpandPlaceholders(m_url,
                              {
                                  {QLatin1String("query2"), UrlEncode(m_keyword)},
                                  {QLatin1String("query"), value},
                                  {QLatin1String("keyword"), value},
                                  {QLatin1String("results"), QString::number(std::min(m_pageSize, m_maxResults))},
                                  {QLatin1String("start"), QString::number(start)},
                              });
}

QString TSearchEngine::ExpandSuggestUrl() const
{
    return ExpandPlaceholders(m_suggestUrl, {
                                                {QLatin1String("query"), EncodeQueryValue(m_keyword)},
                                                {QLatin1String("results"), QString::number(m_maxResults)},
                                            });
}

bool TSearchEngine::Pause(qint64 ms)
{
    // The flag is read again after a completed sleep, so a stop raised at its very end still
    // prevents the next request.
    if (Clock::instance().sleepMs(ms, m_stop) && !StopRequested())
        return true;
    NoteFailure(soCancelled);
    return false;
}

void TSearchEngine::BeginOperation()
{
    // The previous failure must go first, as NoteFailure keeps whatever is already there and would
    // ignore the new operation's reason.
    m_failure.reset();
    m_failureReason.clear();
}

TWebReply TSearchEngine::FetchPage(const QString& address)
{
    // Nothing is noted here; AcceptPage sees the same flag and records the stop.
    if (StopRequested())
        return TWebReply::Failed();
    return m_http.Get(address);
}

TWebReply TSearchEngine::FetchPageWithRetries(const QString& address, int count)
{
    if (StopRequested())
        return TWebReply::Failed();
    return m_http.GetWithRetries(address, count);
}

bool TSearchEngine::AcceptPage(const TWebReply& reply)
{
    // The order of the tests matters. After a stop the reply is a failed one, and a 403 is a
    // failed one too, so testing Ok() first would report both as soFailed.
    if (StopRequested()) {
        NoteFailure(soCancelled);
        return false;
    }
    if (IsRefusal(reply)) {
        NoteFailure(soBlocked);
        return false;
    }
    if (!reply.Ok()) {
        NoteFailure(soFailed);
        return false;
    }
    return true;
}

bool TSearchEngine::IsRefusal(const TWebReply& reply)
{
    // The status code belongs to the client's latest response, so a reply has to be judged before
    // the next request is sent.
    if (!reply.Ok())
        return m_http.Response().Code == 403;
    return reply.Body().contains(kForbiddenTitle, Qt::CaseInsensitive);
}

void TSearchEngine::NoteFailure(TSearchOutcome outcome)
{
    // The first reason sticks: a stop after a refusal is still a refusal.
    if (m_failure)
        return;
    m_failure = outcome;
    switch (outcome) {
    case soBlocked:
        m_failureReason = QStringLiteral("refused by the engine");
        break;
    case soCancelled:
        m_failureReason = QStringLiteral("stopped");
        break;
    default:
        // The client's reason for the request that just failed.
        m_failureReason = m_http.Response().Reason;
        if (m_failureReason.isEmpty())
            m_failureReason = QStringLiteral("no page could be read");
        break;
    }
}

TSearchOutcome TSearchEngine::FinishOperation(qsizetype itemsFound)
{
    // A failure outranks hits: when three pages were read and the fourth was refused, the outcome
    // is soBlocked although the hits remain in the results.
    if (m_failure)
        m_outcome = *m_failure;
    else
        m_outcome = itemsFound > 0 ? soHits : soNoHits;
    return m_outcome;
}

TSearchResults TSearchEngine::FinishSearch()
{
    // The outcome is stored before the return, so the caller's copy carries it.
    m_results.Outcome = FinishOperation(m_results.Results.size());
    return m_results;
}
