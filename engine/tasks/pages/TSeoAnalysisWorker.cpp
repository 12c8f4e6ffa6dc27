/*
 * Gathers the figures for one result address in m_info and posts them as one record. Execute runs
 * the page step and then the directory, archive, cache and backlink lookups in turn, each with its
 * own short-lived object that is given the stop flag. The flag is tested between the steps and
 * before posting, so a stopped worker delivers no half-filled record. SetUrl has to come before
 * the start, as it sets both the address looked up and the one in the record.
 */
#include "tasks/pages/TSeoAnalysisWorker.h"

#include "analysis/TPageAnalysis.h"
#include "engines/Google.h"
#include "engines/Yahoo.h"
#include "engines/lookups/TDmoz.h"
#include "engines/lookups/TWebArchive.h"
#include "engines/lookups/WebAddress.h"
#include "regex/UntRegExp.h"
#include "tasks/TBoss.h"

namespace {

const QString kLastLetters = QStringLiteral("([A-z]*)$");

} // namespace

TSeoAnalysisWorker::TSeoAnalysisWorker(TBoss& boss)
    : TWorker(boss)
{
}

void TSeoAnalysisWorker::SetUrl(const QString& url)
{
    m_url = url;
    m_info.Url = url;
}

QString TSeoAnalysisWorker::CountryDomain(const QString& googleLocation)
{
    const int location = TGoogle::LocationIndex(googleLocation, GoogleDefaultLocation);
    return RegExLastMatch(kLastLetters, QLatin1String(GoogleLocations[location].Suffix));
}

void TSeoAnalysisWorker::RunPageStep()
{
    // What was copied before the error stays; the other lookups still run.
    try {
        AnalysePage();
    } catch (...) {
        // The text has to be taken inside the handler, while the exception is still the current
        // one.
        m_info.Failure = TBoss::CurrentExceptionText();
    }
}

void TSeoAnalysisWorker::AnalysePage()
{
    {
        TPageAnalysis analysis(m_url, Keyword);
        analysis.SetStopFlag(StopFlag());
        // Only web addresses are fetched; anything else reads as a page not fetched.
        if (IsWebAddress(m_url))
            analysis.FetchPage();
        else
            analysis.SetFetched(TWebReply::Failed());
        analysis.ReadTitleAndHeadings();
        analysis.ReadMetaTags();
        analysis.ReadUrlInfo();
        // The page figures are copied only after all three reading steps. An error in ReadMetaTags
        // therefore leaves Page at its defaults, title included, while an error in GetScore leaves
        // Page filled.
        m_info.Page = analysis.Info();
        // The word and link lists are not counted here and die with the analysis.
        m_info.Page.Links.reset();
        m_info.Page.Words.reset();
        analysis.GetScore(m_info.Score);
    }
}

void TSeoAnalysisWorker::Execute()
{
    RunPageStep();
    if (Terminated())
        return;

    {
        TDmoz directory;
        directory.SetStopFlag(StopFlag());
        m_info.InDmoz = directory.IsListed(m_url) ? 1 : 0;
    }
    if (Terminated())
        return;
    {
        TYahoo yahoo;
        yahoo.SetStopFlag(StopFlag());
        // The sense is the reverse of InDmoz: here 0 stands for listed and 1 for not listed.
        m_info.InYahooDirectory = static_cast<quint8>(yahoo.CheckDirectory(m_url));
    }
    if (Terminated())
        return;
    {
        TWebArchive archive;
        archive.SetStopFlag(StopFlag());
        m_info.ArchiveAge = archive.GetArchiveAge(m_url);
    }
    if (Terminated())
        return;
    {
        // The location is fixed here; the run's GoogleLocation only chooses the country filter
        // below.
        TGoogle google(QStringLiteral("United States"));
        google.SetStopFlag(StopFlag());
        m_info.CacheAge = google.GetCacheAge(m_url);
    }
    if (Terminated())
        return;
    const QString country = CountryDomain(GoogleLocation);
    {
        TYahoo yahoo;
        yahoo.SetStopFlag(StopFlag());
        // The counting calls below for the page and the site take no address, so it must be set
        // first.
        yahoo.SetWebsite(m_url);
        m_info.Inlinks = yahoo.PageBacklinkCount();
        m_info.SiteInlinks = yahoo.SiteBacklinkCount();
        m_info.EduGovBacklinks = yahoo.BacklinkCountFromSites({QStringLiteral("edu"), QStringLiteral("gov")});
        m_info.CountryBacklinks = yahoo.BacklinkCountFromSites({country});
    }
    // Also catches a stop that came during the four backlink counts.
    if (!Terminated() && !BossDestroyed())
        DeliverResult();
}

void TSeoAnalysisWorker::DeliverResult()
{
    Post(std::make_unique<TWorkerPostOf<TSeoAnalysisInfo>>(m_info));
}
