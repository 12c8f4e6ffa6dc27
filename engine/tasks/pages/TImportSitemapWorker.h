#pragma once

#include "tasks/TWorker.h"

#include <QString>

// One page address of a sitemap: when asked, fetches the page for the first
// keyword of its keywords meta tag, then posts {address, keyword} to its boss.
class TImportSitemapWorker final : public TWorker
{
public:
    explicit TImportSitemapWorker(TBoss& boss);

    QString Url;
    bool ScanMeta = false;
    // The keyword found; empty at creation.
    QString Keyword;

    // The first keyword of the page's keywords tag; empty when the page
    // cannot be had, is not an http or https address, or has no such tag.
    QString FetchFirstKeyword();
    // The tag's content without quotes, a trailing "/" and what follows the first comma.
    static QString ProcessKeyword(const QString& text);

protected:
    void Execute() override;
    void DeliverResult() override;
};
