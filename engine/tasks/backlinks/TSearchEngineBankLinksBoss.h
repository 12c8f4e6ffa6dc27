#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"

#include <QString>

// Pages that link to one web site: one worker per chosen engine runs that
// engine's backlink query, all at once (five engines at most). Each engine's
// hit list goes to the window, without the hits on the site itself when
// FilterBackLinks asks for it.
//
// Reports: "Starting up", "Still processing..." (every 15th), then "Update
// completed", also after a stop; resultFound (kind 2) per engine.
class TSearchEngineBankLinksBoss : public TBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 5;

    explicit TSearchEngineBankLinksBoss(QObject* parent = nullptr);
    ~TSearchEngineBankLinksBoss() override;

    // --- inputs, set before Start() ---------------------------------------------
    // Kept with one trailing "/" removed; otherwise as given.
    void SetWebsite(const QString& website);
    const QString& Website() const { return m_website; }
    // Adding an engine twice changes nothing.
    void AddSearchEngine(TSearchEngineSource engine) { m_searchEngines.insert(engine); }
    const TSearchEngines& SearchEngines() const { return m_searchEngines; }
    // Drop the hits whose address contains Website (plain, case-sensitive).
    bool FilterBackLinks = false;

    // The record being handled; OnHasResult (used only when nobody listens to
    // resultFound) reads it inside its call.
    const TSEWorkerResult& Result() const { return m_result; }

signals:
    // Kind 2: one engine's hits (Source and the hit addresses are what counts).
    void resultFound(const TSEWorkerResult& result);

protected:
    void Execute() override;
    void HandleResult(TWorkerPost& record) override;

private:
    void StartWorker(TSearchEngineSource engine);

    QString m_website;
    TSearchEngines m_searchEngines;
    TSEWorkerResult m_result;
};
