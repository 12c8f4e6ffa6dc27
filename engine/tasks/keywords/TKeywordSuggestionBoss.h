#pragma once

#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"
#include "tasks/keywords/CaselessStringList.h"
#include "tasks/keywords/TKeywordSourceFailures.h"

#include <QString>

// What the suggestion boss is asked.
struct TKeywordSuggestionInput
{
    QString Keyword;
    // The most entries Listed may reach, the seed included.
    int TotalKeywords = 0;
};

// The first stage of keyword finding: one call to the keyword-data service for
// keywords related to the seed, of which the new ones (up to TotalKeywords
// entries with the seed) are handed to the window. It has no workers.
//
// Reports: one forced status "Fetching keywords...", then resultReady with
// the suggestions taken (also when there are none), unless stopped first;
// before it sourceFailed (logged too) when the service gave no answer.
class TKeywordSuggestionBoss : public TBoss
{
    Q_OBJECT

public:
    // The service as the user knows it, in a failure.
    static const QString SourceName;

    explicit TKeywordSuggestionBoss(TKeywordSuggestionInput input, QObject* parent = nullptr);
    ~TKeywordSuggestionBoss() override;

    const QString& Keyword() const { return m_input.Keyword; }
    // The suggestions taken; complete once resultReady has been emitted.
    const TKeywordFinderResult& Result() const { return m_result; }
    // The seed and every suggestion taken.
    const QStringList& Listed() const { return m_listed.items(); }

signals:
    // The window's OnResult: the suggestions taken, in the service's order.
    void resultReady(const TKeywordFinderResult& result);
    // The service could not be asked, and why; resultReady follows with no suggestions.
    void sourceFailed(const TKeywordSourceFailure& failure);

protected:
    void Execute() override;

private:
    void MergeSuggestions(const TKeywordFinderResult& fetched);

    const TKeywordSuggestionInput m_input;
    CaselessStringList m_listed;
    TKeywordFinderResult m_result;
};
