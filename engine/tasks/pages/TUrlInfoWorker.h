#pragma once

#include "engines/lookups/TUrlInfo.h"
#include "tasks/TWorker.h"

#include <QString>

// Looks up one page of a URL statistics run (host IP, PageRank, traffic
// rank, in that order) and posts a TUrlInfoResult to its boss.
class TUrlInfoWorker final : public TWorker
{
public:
    explicit TUrlInfoWorker(TBoss& boss);

    QString Url() const { return m_info.Url; }
    void SetUrl(const QString& url) { m_info.Url = url; }

protected:
    void Execute() override;
    void DeliverResult() override;

private:
    TUrlInfo m_info;
};
