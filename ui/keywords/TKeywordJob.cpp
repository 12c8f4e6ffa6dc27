/*
 * Runs one list operation through TOffThread and turns its outcome into signals.
 */
#include "keywords/TKeywordJob.h"

#include "util/ProgramLog.h"

TKeywordJob::TKeywordJob(QObject* parent)
    : QObject(parent)
{
}

bool TKeywordJob::Start(Work work)
{
    return m_run.Start(
        [this, work = std::move(work)] {
            return work(m_run.CancelFlag(), [this](int done, int total) { emit progressed(done, total); });
        },
        [this](TOffThreadResult<bool> result) {
            if (!result.Ok())
                ProgramLog::LogFailure(QStringLiteral("Keyword list"), result.Failure);
            // A cancelled work returns false without a failure, so both conditions are needed for
            // `completed` to mean a full result.
            emit finished(result.Ok() && result.Value, result.Failure);
        });
}
