#pragma once

#include "model/UntThreadMessages.h"

#include <QString>

#include <atomic>

// Keywords related to a seed keyword, from the keyword-data service. All the
// work happens in the constructor, on the caller's thread; afterwards the
// object only carries Result until the caller frees it.
class TKeywordSuggest
{
public:
    // The agent the service expects from this module.
    static const QString UserAgent;

    // `stop` (may be null) cuts the service call short when the caller's task is stopped.
    TKeywordSuggest(const QString& keyword, int limit, const std::atomic_bool* stop = nullptr);

    // One exchange with the service; true when at least one suggestion was collected.
    bool Fetch();
    // Appends a suggestion unless it is the seed keyword itself (exact comparison).
    void AddSuggestion(const QString& text);

    int Count = 0;
    QString Keyword;
    int Limit = 0;
    // Source "Cache", the seed, and exactly Count suggestions in the service's order.
    TKeywordFinderResult Result;
    // Why the service gave no answer to read ("HTTP 500", "the service
    // refused the request"); empty when it answered, with suggestions or not.
    QString Failure;

private:
    const std::atomic_bool* m_stop = nullptr;
};
