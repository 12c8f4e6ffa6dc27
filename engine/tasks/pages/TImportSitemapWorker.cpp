/*
 * Handles one sitemap address: reads the page's first keyword when ScanMeta is set, then posts
 * address and keyword together. An empty keyword does not hold the record back.
 */
#include "tasks/pages/TImportSitemapWorker.h"

#include "engines/lookups/WebAddress.h"
#include "model/UntThreadMessages.h"
#include "net/TWebStuff.h"
#include "regex/UntRegExp.h"
#include "util/Clock.h"
#include "util/TextHelpers.h"

namespace {

// The group takes everything up to the closing bracket, quotes and slash included; ProcessKeyword
// strips them.
const QString kKeywordsTag = QStringLiteral("<meta name=\"keywords\" content=([^>]*)>");
constexpr qint64 kPauseAfterDeliveryMs = 500;

} // namespace

TImportSitemapWorker::TImportSitemapWorker(TBoss& boss)
    : TWorker(boss)
{
}

void TImportSitemapWorker::Execute()
{
    if (Terminated())
        return;
    if (ScanMeta)
        Keyword = FetchFirstKeyword();
    if (!Terminated() && !BossDestroyed())
        DeliverResult();
    // The pause follows the post, so it delays the end of this worker but not its result.
    Clock::instance().sleepMs(kPauseAfterDeliveryMs, StopFlag());
}

void TImportSitemapWorker::DeliverResult()
{
    Post(std::make_unique<TWorkerPostOf<TImportSitemapXmlResult>>(TImportSitemapXmlResult{Url, Keyword}));
}

QString TImportSitemapWorker::FetchFirstKeyword()
{
    if (!IsWebAddress(Url))
        return QString();
    TWebStuff client;
    client.SetStopFlag(StopFlag());
    client.RandomUserAgent();
    const QString page = client.Get(Url).Body();
    return ProcessKeyword(RegExFirstGroup(kKeywordsTag, page, 1));
}

QString TImportSitemapWorker::ProcessKeyword(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QString();
    QString keyword = text;
    keyword.remove(u'"');
    // The quotes go first so that a closing slash is last: "red shoes, boots" / becomes red shoes,
    // boots / and then red shoes, boots, which the comma cut shortens to red shoes.
    keyword = RemoveTrailingChar(u'/', keyword.trimmed()).trimmed();
    const qsizetype comma = keyword.indexOf(u',');
    if (comma >= 0)
        keyword = keyword.left(comma);
    return keyword;
}
