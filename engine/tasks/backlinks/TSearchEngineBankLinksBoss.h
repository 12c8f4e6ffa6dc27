#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"

#include <QList>
#include <QString>

// What a backlink search is asked.
struct TBacklinkSearchInput
{
    // Kept with one trailing "/" removed; otherwise as given.
    QString Website;
    // A repeat changes nothing.
    QList<TSearchEngineSource> Engines;
    // Drop the hits whose address contains Website (plain, case-sensitive).
    bool FilterBackLinks = false;
};

// Pages that link to one web site: one worker per chosen engine runs that
// engine's backlink query, all at once (five engines at most). Each engine's
// hit list goes to the window, without the hits on the site itself when
// the input asks for it.
//
// Reports: "Starting up", "Still processing..." (every 15th), then "Update
// completed", also after a stop; resultFound per engine.
class TSearchEngineBankLinksBoss : public TBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 5;

    explicit TSearchEngineBankLinksBoss(const TBacklinkSearchInput& input, QObject* parent = nullptr);
    ~TSearchEngineBankLinksBoss() override;

    const QString& Website() const { return m_website; }
    const TSearchEngines& SearchEngines() const { return m_searchEngines; }
    bool FilterBackLinks() const { return m_filterBackLinks; }

    // The record last handled, filtered; read by the boss thread only while it runs.
    const TSEWorkerResult& Result() const { return m_result; }

signals:
    // One engine's hits (Source and the hit addresses are what counts).
    void resultFound(const TSEWorkerResult& result);

protected:
    void Execute() override;
    void HandleResult(TWorkerPost& record) override;

private:
    void StartWorker(TSearchEngineSource engine);

    const QString m_website;
    TSearchEngines m_searchEngines;
    const bool m_filterBackLinks;
    TSEWorkerResult m_result;
};
