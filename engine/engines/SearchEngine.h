#pragma once

#include "model/UntSearchEngineResults.h"
#include "net/TWebStuff.h"
#include "regex/DIRegExCustom.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// Base of the search-engine adapters. A task creates one adapter per unit of
// work (a keyword on an engine, a site), sets its inputs, calls one operation
// and frees it; an adapter belongs to one thread and is never shared.
//
// Every operation ends with an outcome (Outcome(), and TSearchResults::Outcome)
// so that the caller can tell "the engine listed nothing" from "we never saw
// the page": a page that could not be fetched, a refusal from the engine, or a
// stop requested through the stop flag.
class TSearchEngine
{
public:
    TSearchEngine();
    virtual ~TSearchEngine();
    TSearchEngine(const TSearchEngine&) = delete;
    TSearchEngine& operator=(const TSearchEngine&) = delete;

    // --- inputs ---------------------------------------------------------------
    const QString& Keyword() const { return m_keyword; }
    void SetKeyword(const QString& keyword) { m_keyword = keyword; }
    const QString& Website() const { return m_website; }
    void SetWebsite(const QString& website) { m_website = website; }
    int MaxResults() const { return m_maxResults; }
    void SetMaxResults(int maxResults) { m_maxResults = maxResults; }
    int PageSize() const { return m_pageSize; }
    void SetPageSize(int pageSize) { m_pageSize = pageSize; }

    // The task's stop flag: honoured between pages and attempts, in every
    // wait and inside the running transfer. May be null.
    void SetStopFlag(const std::atomic_bool* stop);

    // --- state ----------------------------------------------------------------
    // Address templates of a result page and of a suggestion request.
    const QString& Url() const { return m_url; }
    const QString& SuggestUrl() const { return m_suggestUrl; }
    const TSearchResults& SearchResults() const { return m_results; }
    // How the last operation ended.
    TSearchOutcome Outcome() const { return m_outcome; }
    // Why it failed, in a few words for the user ("refused by the engine",
    // "HTTP 500", "timed out"); empty when it did not.
    const QString& FailureReason() const { return m_failureReason; }
    TWebStuff& Http() { return m_http; }
    TDIRegExCustom& Pattern() { return m_pattern; }

    // --- operations -----------------------------------------------------------
    // Pages linking to Website().
    virtual TSearchResults GetBackLinks();
    // Keywords the engine suggests for Keyword().
    virtual TSuggestionResults GetSuggestions();
    // Result pages for Keyword() from `start` on; `clear` empties the hits first.
    virtual TSearchResults Search(int start, bool clear);

    // --- helpers --------------------------------------------------------------
    // Empties the hits and the total when `clear`; the number of hits held.
    int ClearResults(bool clear);
    // Appends a hit with title and address trimmed.
    void AddResult(int rank, const QString& title, const QString& url);
    // Url() with its placeholders filled, each wherever it occurs (ignoring
    // case): "%%query2%%" the keyword in query-text encoding; "%%query%%" and
    // "%%keyword%%" the keyword encoded as a query value (space '+');
    // "%%results%%" the smaller of PageSize() and MaxResults(); "%%start%%" Start.
    QString ExpandSearchUrl(int start) const;
    // SuggestUrl() with "%%query%%" (the keyword as a query value) and
    // "%%results%%" (MaxResults()).
    QString ExpandSuggestUrl() const;

    // Text as one query value: everything but letters, digits, "-", ".", "_"
    // and "?" percent-encoded (UTF-8), spaces as '+', so "AT&T" and "c++"
    // arrive as typed.
    static QString EncodeQueryValue(const QString& text);

    // A count as a page writes it ("2,500"): the digits without their commas
    // as a whole number; 0 when that does not read.
    static qint64 ReadCount(QString text);

    // The browser identity of single look-ups (cached copies, directory pages).
    static const QString& LookupUserAgent();

protected:
    void SetUrl(const QString& url) { m_url = url; }
    void SetSuggestUrl(const QString& url) { m_suggestUrl = url; }
    TSearchResults& Results() { return m_results; }

    // Adds a hit for every match of Pattern in Page (on the adapter's pattern
    // object, compiled with Options): title and address from the given
    // groups, each through its cleaner when one is given, ranks going on from
    // the hits held; no hit once Limit hits are held (-1: no limit). The
    // number added.
    using TTextCleaner = QString (*)(const QString&);
    // One suggestion request: fetches ExpandSuggestUrl() and, when the page
    // can be read, lets Read pick the suggestions out of it; the outcome is set.
    using TSuggestionReader = std::function<void(const QString& page, TSuggestionResults& suggestions)>;
    TSuggestionResults FetchSuggestions(const TSuggestionReader& read);
    int AddPatternResults(const QString& page, const QString& pattern, int titleGroup, int urlGroup,
                          TTextCleaner cleanTitle = nullptr, TTextCleaner cleanUrl = nullptr,
                          unsigned options = TDIRegExCustom::coDefault, qsizetype limit = -1);

    bool StopRequested() const { return m_stop && m_stop->load(); }
    // Waits through the clock; false (and the operation marked cancelled)
    // when the stop flag cut the wait short.
    bool Pause(qint64 ms);

    // Outcome bookkeeping of one operation: BeginOperation, then every page
    // fetched goes through FetchPage (or is checked by AcceptPage), and
    // FinishOperation settles the outcome from what went wrong, if anything,
    // else from the number of items found.
    void BeginOperation();
    // GET through the adapter's client; a failure without a request once stopped.
    TWebReply FetchPage(const QString& address);
    TWebReply FetchPageWithRetries(const QString& address, int count);
    // True when the page can be parsed; otherwise notes why not (stopped,
    // refused, not fetched) for the outcome.
    bool AcceptPage(const TWebReply& reply);
    // True when the reply is the engine's refusal: a failed fetch answered 403,
    // or the refusal page some engines serve with a 200 status.
    bool IsRefusal(const TWebReply& reply);
    void NoteFailure(TSearchOutcome outcome);
    bool HasFailed() const { return m_failure.has_value(); }
    TSearchOutcome FinishOperation(qsizetype itemsFound);
    // FinishOperation for a search: the outcome goes into the results too.
    TSearchResults FinishSearch();

private:
    TWebStuff m_http;
    TDIRegExCustom m_pattern;

    QString m_keyword;
    QString m_website;
    int m_maxResults = 100;
    int m_pageSize = 100;
    QString m_url;
    QString m_suggestUrl;
    TSearchResults m_results;

    const std::atomic_bool* m_stop = nullptr;
    std::optional<TSearchOutcome> m_failure;
    QString m_failureReason;
    TSearchOutcome m_outcome = soNoHits;
};
