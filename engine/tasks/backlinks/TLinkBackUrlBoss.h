#pragma once

#include "analysis/TItemsList.h"
#include "model/UntThreadMessages.h"
#include "tasks/TUrlQueueBoss.h"

#include <QString>

// What the link-back check is asked.
struct TLinkBackInput
{
    // The site whose links are looked for (an address or a bare host).
    QString Site;
    // The feed of the pages to check.
    TUrlFeed GetNewUrls = {};
};

// Visits each page a backlink search reported (four at a time) and finds out
// how it links to the searched site: the anchor text, nofollow, and the
// page's internal and external link counts. It also counts how often each
// anchor text occurs over all pages checked.
//
// The owner refills the queue from the input's feed (run on the main thread
// while the boss waits) until it sets MasterDone. Reports: linkBackFound
// per page, and assignStats with every anchor text and its count,
// highest first, when the run ends however it ends. No status reports.
class TLinkBackUrlBoss : public TUrlQueueBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 4;

    explicit TLinkBackUrlBoss(TLinkBackInput input, QObject* parent = nullptr);
    ~TLinkBackUrlBoss() override;

    // The bare host of the input's site (or the text itself when it is no
    // address), with every "www." removed.
    const QString& Search() const { return m_search; }

    // The record last handled; read by the boss thread only while it runs.
    const TLinkBackResult& Result() const { return m_result; }
    // Read by the boss thread only while it runs.
    const TItemsList& AnchorTexts() const { return m_anchorTexts; }

signals:
    // One page checked.
    void linkBackFound(const TLinkBackResult& result);
    // Every anchor text reported with its count, highest first, when the run ends.
    void assignStats(const TAItems& anchorTexts);

protected:
    void Execute() override;
    void StartWorker(const QString& url) override;
    void HandleResult(TWorkerPost& record) override;

private:
    static QString SearchOf(const QString& site);

    const QString m_search;
    TItemsList m_anchorTexts;
    TLinkBackResult m_result;
};
