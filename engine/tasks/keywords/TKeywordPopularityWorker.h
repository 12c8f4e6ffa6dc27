#pragma once

#include "model/UntThreadMessages.h"
#include "net/TWebStuff.h"
#include "tasks/TWorker.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// A batch whose counts call failed or was refused: its keywords and why.
struct TKeywordCountsFailure
{
    QStringList Keywords;
    QString Reason;
};
Q_DECLARE_METATYPE(TKeywordCountsFailure)

// One batch of keywords: one counts call to the keyword-data service, then
// the estimated daily searches of every keyword the answer gives a figure
// for ("false" is none: such a keyword gets no row), posted to
// the boss as a TKeywordPopularityMsg. A refused or failed call, or an
// answer that is not the service's, posts a TKeywordCountsFailure instead;
// a stopped one posts nothing.
class TKeywordPopularityWorker final : public TWorker
{
public:
    static const QString UserAgent;

    explicit TKeywordPopularityWorker(TBoss& boss);

    // The keywords of the batch, as handed over.
    QStringList Keywords;

    const TKeywordPopularityResults& Results() const { return m_results; }

    // The estimates for a raw figure of the service, in whole numbers:
    // Combined = raw × 10 / 213; Google, Msn and Yahoo are 71, 10 and 14 per
    // cent of Combined; every division drops its remainder.
    static TKeywordPopularityResult Estimate(const QString& keyword, qint64 raw);

protected:
    void Execute() override;
    void DeliverResult() override;

private:
    void DeliverFailure(const QString& reason);

    TWebStuff m_http;
    TKeywordPopularityResults m_results;
};
