#include "tasks/keywords/TKeywordPopularityWorker.h"

#include "engines/keywords/KeywordDataService.h"

namespace {

// a × num / den without the overflow of a × num, remainder dropped (a >= 0).
qint64 Scale(qint64 a, qint64 num, qint64 den)
{
    return a / den * num + a % den * num / den;
}

} // namespace

const QString TKeywordPopularityWorker::UserAgent = QStringLiteral("Mozilla/3.0 (compatible; QVv3)");

TKeywordPopularityWorker::TKeywordPopularityWorker(TBoss& boss)
    : TWorker(boss)
{
    m_http.SetUserAgent(UserAgent);
    m_http.SetStopFlag(StopFlag());
}

TKeywordPopularityResult TKeywordPopularityWorker::Estimate(const QString& keyword, qint64 raw)
{
    // The service counts a month of searches across engines, of which the
    // first engine has 71 per cent: raw × 100 / 71 / 30 per day, which is raw
    // × 10 / 213 in whole numbers.
    const qint64 combined = raw > 0 ? Scale(raw, 10, 213) : 0;
    TKeywordPopularityResult row;
    row.Keyword = keyword;
    row.Combined = QString::number(combined);
    row.Google = QString::number(Scale(combined, 71, 100));
    row.Msn = QString::number(combined / 10);
    row.Yahoo = QString::number(Scale(combined, 14, 100));
    return row;
}

void TKeywordPopularityWorker::Execute()
{
    QString batch;
    for (const QString& k : std::as_const(Keywords))
        batch += KeywordDataService::CountsBatchItem(k);
    const TWebReply reply = KeywordDataService::Call(m_http, KeywordDataService::CountsModule(batch));
    const QString answer = reply.Body().toLower();
    if (Terminated())
        return;
    // A refusal page is no answer, not a batch without figures.
    const QString refused = KeywordDataService::AnswerFailure(answer, reply.Failure());
    if (!refused.isEmpty())
        return DeliverFailure(refused);
    for (const TKeywordDataPair& pair : KeywordDataService::ReadPairs(answer)) {
        if (Terminated())
            return;
        // A keyword the service has no figure for gets no row, like one it
        // leaves out: the window shows it as without figures, not as 0.
        const std::optional<qint64> figure = KeywordDataService::FigureValue(pair.Figure);
        if (!figure)
            continue;
        m_results.append(Estimate(pair.Keyword, *figure));
    }
    if (!BossDestroyed())
        DeliverResult();
}

void TKeywordPopularityWorker::DeliverFailure(const QString& reason)
{
    if (BossDestroyed())
        return;
    TKeywordCountsFailure record{Keywords, reason.isEmpty() ? QStringLiteral("no answer") : reason};
    Post(std::make_unique<TWorkerPostOf<TKeywordCountsFailure>>(std::move(record)));
}

void TKeywordPopularityWorker::DeliverResult()
{
    TKeywordPopularityMsg record;
    record.Results = m_results;
    Post(std::make_unique<TWorkerPostOf<TKeywordPopularityMsg>>(std::move(record)));
}
