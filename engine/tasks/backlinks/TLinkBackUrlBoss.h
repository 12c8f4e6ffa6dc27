#pragma once

#include "analysis/TItemsList.h"
#include "model/UntThreadMessages.h"
#include "tasks/TUrlQueueBoss.h"

#include <QString>

// Visits each page a backlink search reported (four at a time) and finds out
// how it links to the searched site: the anchor text, nofollow, and the
// page's internal and external link counts. It also counts how often each
// anchor text occurs over all pages checked.
//
// The window refills the queue from OnGetNewUrls (run on the main thread
// while the boss waits) until it sets MasterDone. Reports: linkBackFound
// (kind 5) per page, and assignStats with every anchor text and its count,
// highest first, when the run ends however it ends. No status reports.
class TLinkBackUrlBoss : public TUrlQueueBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 4;

    explicit TLinkBackUrlBoss(QObject* parent = nullptr);
    ~TLinkBackUrlBoss() override;

    // Kept as the bare host of the given site (or the text itself when it is
    // no address), with every "www." removed.
    void SetSearch(const QString& site);
    const QString& Search() const { return m_search; }

    // The record being handled; OnHasResult (used only when nobody listens to
    // linkBackFound) reads it inside its call.
    const TLinkBackResult& Result() const { return m_result; }
    // Read by the boss thread only while it runs.
    const TItemsList& AnchorTexts() const { return m_anchorTexts; }

signals:
    // Kind 5: one page checked.
    void linkBackFound(const TLinkBackResult& result);
    // Every anchor text reported with its count, highest first, when the run ends.
    void assignStats(const TAItems& anchorTexts);

protected:
    void Execute() override;
    void StartWorker(const QString& url) override;
    void HandleResult(TWorkerPost& record) override;

private:
    QString m_search;
    TItemsList m_anchorTexts;
    TLinkBackResult m_result;
};
