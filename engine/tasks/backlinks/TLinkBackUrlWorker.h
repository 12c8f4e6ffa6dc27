#pragma once

#include "model/UntThreadMessages.h"
#include "net/TWebReply.h"
#include "tasks/TWorker.h"

#include <QString>

#include <atomic>

// Checks one page for links to the searched site: fetches it (three
// attempts, 10 s time-out), takes the anchor text of the first link to the
// site with a non-empty anchor, marks the result nofollow when any link to
// the site is, counts the page's internal and external links, and posts a
// TLinkBackResult (ID 0) to its boss.
class TLinkBackUrlWorker final : public TWorker
{
public:
    static constexpr int FetchAttempts = 3;
    static constexpr int FetchTimeoutMs = 10000;
    // The pause after each link of a page.
    static constexpr qint64 LinkPauseMs = 10;

    explicit TLinkBackUrlWorker(TBoss& boss);

    QString Url;
    // The searched site's host without "www.".
    QString Search;

    const TLinkBackResult& Result() const { return m_result; }

    // The page (or the failure to fetch it) read for links to `search`.
    // Stops early, with what it has, when `stop` is set.
    static TLinkBackResult CheckPage(const QString& url, const QString& search, const TWebReply& page,
                                     const std::atomic_bool* stop = nullptr);
    // A link element is nofollow when a "rel=" is followed anywhere by "nofollow".
    static bool IsNofollow(const QString& linkElement);
    // The anchor HTML as text: the alt text of a linked image ("Image" when it
    // has none), otherwise without tags, entities of "&" and runs of blanks.
    static QString CleanAnchor(const QString& anchorHtml);

protected:
    void Execute() override;
    void DeliverResult() override;

private:
    TWebReply Fetch() const;

    TLinkBackResult m_result;
};
